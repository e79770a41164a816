// The generated code page tables against the C library's iconv, asked here and now (not the
// table the build made): every byte both ways, the drawing characters at their codes in every
// code page, and what a character outside the code page becomes.
#include <iconv.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/code_page.hpp"
#include "console/code_page_text.hpp"
#include "console/utf8.hpp"
#include "platform/posix/key_decoder.hpp"

namespace {

// iconv's character for one byte of the code page; nullopt where it has none.
std::optional<char32_t> iconv_character(const char* code_page, unsigned char byte) {
  iconv_t cd = iconv_open("UTF-32LE", code_page);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv does not know " << code_page;
    return std::nullopt;
  }
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[8] = {};
  char* in_at = in;
  char* out_at = reinterpret_cast<char*>(out);
  std::size_t in_left = 1;
  std::size_t out_left = sizeof out;
  const std::size_t done = iconv(cd, &in_at, &in_left, &out_at, &out_left);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1) || sizeof out - out_left != 4) {
    return std::nullopt;
  }
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

// Leaves the console on code page 437 whatever a test selects.
struct CodePage : ::testing::Test {
  void TearDown() override {
    kz::select_code_page(437);
    kz::select_latin1_terminal(false);
  }
};

TEST_F(CodePage, EveryByteAsIconvHasItBothWays) {
  for (const kz::code_page_table& t : kz::code_page_tables) {
    SCOPED_TRACE(t.number);
    ASSERT_TRUE(kz::select_code_page(t.number));
    EXPECT_EQ(kz::selected_code_page(), t.number);
    for (int byte = 0x20; byte < 0x100; ++byte) {
      if (byte == 0x7F) {
        continue;
      }
      SCOPED_TRACE(byte);
      const auto b = static_cast<std::uint8_t>(byte);
      const std::optional<char32_t> c = iconv_character(t.iconv_name, b);
      if (!c) {
        // A byte the code page leaves undefined shows as '?' and no character becomes it.
        EXPECT_EQ(kz::code_page_to_unicode(kz::console_code_page(), b), U'?');
        continue;
      }
      EXPECT_EQ(kz::code_page_to_unicode(kz::console_code_page(), b), *c);
      EXPECT_EQ(kz::unicode_to_code_page(kz::console_code_page(), *c), b);
      // And through UTF-8 as the terminal sends it.
      std::string utf8;
      kz::append_utf8(utf8, *c);
      EXPECT_EQ(kz::utf8_to_code_page(kz::console_code_page(), utf8),
                std::string(1, static_cast<char>(b)));
      EXPECT_EQ(kz::code_page_glyph(kz::console_code_page(), b, true), utf8);
    }
  }
}

TEST_F(CodePage, DrawingCharactersAndControlGlyphsAreTheSameInEvery) {
  // The frame, its tees, the shades, and the PC font's glyphs below 0x20 and at 0x7F.
  const struct {
    std::uint8_t byte;
    char32_t glyph;
  } drawn[] = {{0xB1, U'▒'}, {0xB2, U'▓'}, {0xB9, U'╣'}, {0xBA, U'║'}, {0xBB, U'╗'}, {0xBC, U'╝'},
               {0xC8, U'╚'}, {0xC9, U'╔'}, {0xCC, U'╠'}, {0xCD, U'═'}, {0x01, U'☺'}, {0x0D, U'♪'},
               {0x18, U'↑'}, {0x19, U'↓'}, {0x1B, U'←'}, {0x1F, U'▼'}, {0x7F, U'⌂'}, {0x00, U'?'}};
  for (const kz::code_page_table& t : kz::code_page_tables) {
    SCOPED_TRACE(t.number);
    ASSERT_TRUE(kz::select_code_page(t.number));
    for (const auto& d : drawn) {
      EXPECT_EQ(kz::code_page_to_unicode(kz::console_code_page(), d.byte), d.glyph) << int{d.byte};
      if (d.byte >= 0x80) {
        EXPECT_EQ(kz::unicode_to_code_page(kz::console_code_page(), d.glyph), d.byte);
      }
    }
    // Outside UTF-8 the lines are ASCII stand-ins in every code page.
    EXPECT_EQ(kz::code_page_glyph(kz::console_code_page(), 0xC9, false), "+");
    EXPECT_EQ(kz::code_page_glyph(kz::console_code_page(), 0xCD, false), "-");
    EXPECT_EQ(kz::code_page_glyph(kz::console_code_page(), 0xBA, false), "|");
    EXPECT_EQ(kz::code_page_glyph(kz::console_code_page(), 0xB1, false), "#");
    for (int byte = 0; byte < 0x100; ++byte) {
      const std::string_view g =
          kz::code_page_glyph(kz::console_code_page(), static_cast<std::uint8_t>(byte), false);
      ASSERT_EQ(g.size(), 1u);
      EXPECT_TRUE(g[0] >= 0x20 && g[0] < 0x7F) << byte;
    }
  }
}

TEST_F(CodePage, LettersOfEachLanguageAndWhatTheOthersBecome) {
  const struct {
    int code_page;
    const char* utf8;      // typed or given
    std::string expected;  // in the code page
  } cases[] = {
      {866, "ДН", "\x84\x8D"},
      {866, "Привет", "\x8F\xE0\xA8\xA2\xA5\xE2"},
      {737, "Καλημέρα", "\x89\x98\xA2\x9E\xA3\xE2\xA8\x98"},
      {862, "שלום", "\x99\x8C\x85\x8D"},
      {852, "Łódź",
       "\x9D\xA2"
       "d\xAB"},
      {850, "Größe",
       "Gr\x94\xE1"
       "e"},
      // Not in the code page: the character no key types, never '?'.
      {437, "ДН", std::string("\0\0", 2)},
      {437, "い?", std::string("\0?", 2)},
      {866, "Καλη", std::string(4, '\0')},
      // Look-alikes of the PC font's Greek glyphs still reach them in 437.
      {437, "β", "\xE1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    ASSERT_TRUE(kz::select_code_page(c.code_page));
    EXPECT_EQ(kz::utf8_to_code_page(kz::console_code_page(), c.utf8), c.expected);
  }
}

TEST_F(CodePage, TypedCharactersOutsideTheCodePageAreKeysThatAnswerNothing) {
  const kz::key_decoder_options utf8{true, true};
  const struct {
    int code_page;
    const char* bytes;
    std::uint16_t key;
  } cases[] = {
      {437, "Н", kz::no_form_key},
      {866, "Н", 0x8D},
      {437, "Ж", kz::no_form_key},
      {437, "い", kz::no_form_key},
      {737, "Ω", 0x97},
      {862, "ש", 0x99},
      {852, "Ł", 0x9D},
      {850, "Ö", 0x99},
      {437, "?", '?'},
      {866, "€", kz::no_form_key},
      {858, "€", 0xD5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    ASSERT_TRUE(kz::select_code_page(c.code_page));
    const kz::key_decode d = kz::decode_key(c.bytes, utf8);
    EXPECT_EQ(d.answer, kz::key_answer::key);
    EXPECT_EQ(d.key_code, c.key);
    EXPECT_EQ(d.length, std::string_view(c.bytes).size());
  }
}

TEST_F(CodePage, Latin1TerminalShowsAndTypesItsOwnLetters) {
  kz::select_latin1_terminal(true);
  // Shown: the letters Latin-1 has, stand-ins for the lines and for what it lacks.
  EXPECT_EQ(kz::code_page_glyph(kz::console_code_page(), 0x82, false), "\xE9");  // é
  EXPECT_EQ(kz::code_page_glyph(kz::console_code_page(), 0xE1, false), "\xDF");  // ß
  EXPECT_EQ(kz::code_page_glyph(kz::console_code_page(), 0xC9, false), "+");
  EXPECT_EQ(kz::code_page_glyph(kz::console_code_page(), 0xE0, false), "a");  // α
  EXPECT_EQ(kz::code_page_glyph(kz::console_code_page(), 0x14, false),
            "\xB6");  // the pilcrow of 0x14
  // 0x9B, the 8-bit CSI to a terminal, is 437's cent sign: Latin-1's, never the control.
  EXPECT_EQ(kz::encode_for_terminal(kz::console_code_page(), "Caf\x82 \xC9\x9B", false),
            "Caf\xE9 +\xA2");
  // Given and typed: Latin-1 to the code page; what the code page lacks is no key.
  EXPECT_EQ(kz::decode_terminal_text(kz::console_code_page(), "Caf\xE9", false), "Caf\x82");
  EXPECT_EQ(kz::decode_terminal_text(kz::console_code_page(), "\xA4", false),
            std::string(1, '\0'));  // ¤
  EXPECT_EQ(kz::key_of_terminal_byte(kz::console_code_page(), 0xE9), 0x82);
  EXPECT_EQ(kz::key_of_terminal_byte(kz::console_code_page(), 0xA4), kz::no_form_key);
  EXPECT_EQ(kz::key_of_terminal_byte(kz::console_code_page(), 0xA7),
            kz::no_form_key);  // §, 0x15's glyph: not Ctrl-U
  EXPECT_EQ(kz::key_of_terminal_byte(kz::console_code_page(), 'a'), 'a');
  ASSERT_TRUE(kz::select_code_page(850));
  EXPECT_EQ(kz::key_of_terminal_byte(kz::console_code_page(), 0xA4), 0xCF);
  EXPECT_EQ(kz::code_page_glyph(kz::console_code_page(), 0xCF, false), "\xA4");
  // Outside Latin-1 (an ASCII terminal, the C locale) the bytes pass as they are.
  kz::select_latin1_terminal(false);
  EXPECT_EQ(kz::decode_terminal_text(kz::console_code_page(), "Caf\xE9", false), "Caf\xE9");
  EXPECT_EQ(kz::key_of_terminal_byte(kz::console_code_page(), 0xE9), 0xE9);
  EXPECT_EQ(kz::code_page_glyph(kz::console_code_page(), 0x82, false), "e");
}

TEST(CodePageSetting, NamesAndValues) {
  const struct {
    const char* value;
    int code_page;
  } cases[] = {
      {"437", 437},  {"866", 866},  {"737", 737}, {"862", 862}, {"852", 852}, {"850", 850},
      {"858", 858},  {"869", 869},  {"775", 775}, {"1252", 0},  {"65001", 0}, {"CP866", 0},
      {"866 ", 866}, {" 852", 852}, {"8 66", 0},  {"-437", 0},  {"", 0},      {"abc", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kz::code_page_of_setting(c.value), c.code_page) << c.value;
  }
  EXPECT_EQ(kz::known_code_pages_text(),
            "437 737 775 850 852 855 857 858 860 861 862 863 865 866 869");
}

TEST_F(CodePage, StartUpChoiceFromTheSettingAndTheSystem) {
  const struct {
    const char* setting;
    int system;
    int chosen;
  } cases[] = {
      {nullptr, 437, 437},  {"866", 437, 866}, {nullptr, 866, 866}, {"850", 866, 850},
      {nullptr, 1252, 437}, {"xyz", 852, 852}, {"", 737, 737},
  };
  for (const auto& c : cases) {
    kz::choose_code_page(c.setting, c.system);
    EXPECT_EQ(kz::selected_code_page(), c.chosen) << (c.setting ? c.setting : "unset");
  }
}

}  // namespace
