// The script's own texts: the walk that finds a code page character's bytes in the text it was
// decoded from, in step with the decoder, and the form a terminal gets, where no character of
// the text can act.
#include "console/source_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/code_page_text.hpp"

namespace {

using namespace std::string_literals;

// Texts that the decoder and the walk must cut alike: ASCII, whole sequences of each length,
// sequences cut short or broken, bytes that begin none, overlong forms and surrogates.
const std::vector<std::string> mixed_texts = {
    "",
    "plain ASCII, with a tab\t",
    "Caf\xC3\xA9 \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
    "\xFF\xFE lone bytes \x80\xBF",
    "cut \xE2\x82",
    "cut then ASCII \xE2\x82x \xF0\x9F\x98",
    "overlong \xC0\xAF and surrogate \xED\xA0\x80",
    "\xC3",
};

// The walk counts as many characters as the decoder makes, and each character's bytes are what
// the decoder turned into that one byte.
TEST(SourceText, WalkAgreesWithTheDecoder) {
  for (const bool utf8 : {true, false}) {
    for (const std::string& bytes : mixed_texts) {
      const std::string decoded = kz::decode_terminal_text(kz::console_code_page(), bytes, utf8);
      kz::source_walker walker(kz::source_text{bytes, utf8});
      std::string joined;
      for (std::size_t i = 0; i < decoded.size(); ++i) {
        const std::string one(walker.characters(i, i + 1));
        ASSERT_FALSE(one.empty()) << bytes << " character " << i;
        EXPECT_EQ(kz::decode_terminal_text(kz::console_code_page(), one, utf8),
                  decoded.substr(i, 1))
            << bytes << " " << i;
        joined += one;
      }
      EXPECT_EQ(joined, bytes) << "every byte belongs to one character";
      EXPECT_EQ(walker.characters(decoded.size(), decoded.size() + 3), "");
    }
  }
}

TEST(SourceText, RunsOfCharacters) {
  const std::string bytes = " MENU \"Caf\xC3\xA9 \xE2\x9C\x93\" \xE6\x97\xA5,x";
  kz::source_walker walker(kz::source_text{bytes, true});
  struct run_case {
    std::size_t from;
    std::size_t to;
    std::string bytes;
  };
  // In increasing order, then back to the start, then an empty run and one past the end.
  const std::vector<run_case> cases = {
      {1, 5, "MENU"},
      {7, 13, "Caf\xC3\xA9 \xE2\x9C\x93"},
      {15, 16, "\xE6\x97\xA5"},
      {17, 18, "x"},
      {0, 1, " "},
      {9, 9, ""},
      {17, 40, "x"},
  };
  for (const run_case& c : cases) {
    EXPECT_EQ(walker.characters(c.from, c.to), c.bytes) << c.from << " to " << c.to;
  }
}

TEST(SourceText, ForATerminalNoCharacterActs) {
  struct terminal_case {
    const char* name;
    std::string bytes;
    bool utf8;
    std::string shown;
  };
  const std::vector<terminal_case> cases = {
      {"plain text as it is", "Paint Shop", true, "Paint Shop"},
      {"what the code page lacks as it is", "Caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80", true,
       "Caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80"},
      {"an escape sequence shows its escape", "\x1B[2J", true, "\xE2\x86\x90[2J"},
      {"CR, LF, tab and bell show as glyphs", "a\r\n\t\a", true,
       "a\xE2\x99\xAA\xE2\x97\x99\xE2\x97\x8B\xE2\x80\xA2"},
      {"delete as the house", "\x7F", true, "\xE2\x8C\x82"},
      {"an 8-bit control as UTF-8 (CSI)",
       "\xC2\x9B"
       "2J",
       true, "?2J"},
      {"a lone byte as its glyph in the code page", "\x9B", true, "\xC2\xA2"},
      {"a cut sequence as its bytes' glyphs", "\xE2\x82", true, "\xCE\x93\xC3\xA9"},
      {"outside UTF-8 an escape as its stand-in", "\x1B[m", false, "<[m"},
      {"outside UTF-8 CSI as a stand-in",
       "\x9B"
       "2J",
       false, "c2J"},
      {"outside UTF-8 a Latin-1 letter as it is", "Caf\xE9", false, "Caf\xE9"},
  };
  for (const terminal_case& c : cases) {
    EXPECT_EQ(kz::source_for_terminal(c.bytes, c.utf8), c.shown) << c.name;
  }
  // No control byte at all comes out, whatever goes in.
  for (const bool utf8 : {true, false}) {
    std::string every;
    for (int b = 1; b < 256; ++b) {
      every += static_cast<char>(b);
    }
    const std::string shown = kz::source_for_terminal(every, utf8);
    for (const char c : shown) {
      const auto b = static_cast<unsigned char>(c);
      EXPECT_FALSE(b < 0x20 || b == 0x7F || (!utf8 && b >= 0x80 && b <= 0x9F)) << int{b};
    }
  }
}

}  // namespace
