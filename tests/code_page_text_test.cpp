// Code page 437 at the edges: the glyph table, round trips through UTF-8, the ASCII stand-ins,
// text decoding with its two fallbacks and the standard-output encoding.
#include "console/code_page_text.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Cp437, GlyphsOfTheTable) {
  struct glyph_case {
    const char* name;
    std::uint8_t byte;
    char32_t unicode;
  };
  const glyph_case cases[] = {
      {"NUL, a character with no form, shows as a question mark", 0x00, U'?'},
      {"smiling face", 0x01, U'☺'},
      {"bell's glyph", 0x07, U'•'},
      {"carriage return's glyph", 0x0D, U'♪'},
      {"escape's glyph", 0x1B, U'←'},
      {"down triangle", 0x1F, U'▼'},
      {"letter", 'A', U'A'},
      {"house", 0x7F, U'⌂'},
      {"C cedilla", 0x80, U'Ç'},
      {"peseta", 0x9E, U'₧'},
      {"light shade", 0xB0, U'░'},
      {"double top-left", 0xC9, U'╔'},
      {"double horizontal", 0xCD, U'═'},
      {"double vertical", 0xBA, U'║'},
      {"full block", 0xDB, U'█'},
      {"sharp s", 0xE1, U'ß'},
      {"square", 0xFE, U'■'},
      {"no-break space", 0xFF, U'\u00A0'},
  };
  for (const glyph_case& c : cases) {
    EXPECT_EQ(kz::code_page_to_unicode(kz::console_code_page(), c.byte), c.unicode) << c.name;
  }
}

TEST(Cp437, EveryByteRoundTripsThroughUtf8) {
  std::set<char32_t> seen;
  for (int b = 1; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const std::string utf8(kz::code_page_glyph(kz::console_code_page(), byte, true));
    EXPECT_EQ(kz::utf8_to_code_page(kz::console_code_page(), utf8),
              std::string(1, static_cast<char>(byte)))
        << b;
    EXPECT_TRUE(seen.insert(kz::code_page_to_unicode(kz::console_code_page(), byte)).second)
        << "glyph used twice: " << b;
    // A glyph is never a control code.
    EXPECT_GE(kz::code_page_to_unicode(kz::console_code_page(), byte), 0x20u) << b;
    EXPECT_NE(kz::code_page_to_unicode(kz::console_code_page(), byte), 0x7Fu) << b;
  }
}

TEST(Cp437, AsciiStandInsArePrintable) {
  for (int b = 0; b < 256; ++b) {
    const std::string_view s =
        kz::code_page_glyph(kz::console_code_page(), static_cast<std::uint8_t>(b), false);
    ASSERT_EQ(s.size(), 1u) << b;
    EXPECT_GE(static_cast<unsigned char>(s[0]), 0x20) << b;
    EXPECT_LT(static_cast<unsigned char>(s[0]), 0x7F) << b;
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(s[0], static_cast<char>(b)) << "ASCII stands for itself";
    }
  }
  struct stand_in_case {
    const char* name;
    std::uint8_t byte;
    char ascii;
  };
  const stand_in_case cases[] = {
      {"single vertical", 0xB3, '|'},   {"double vertical", 0xBA, '|'},
      {"single horizontal", 0xC4, '-'}, {"double horizontal", 0xCD, '-'},
      {"double corner", 0xC9, '+'},     {"cross", 0xC5, '+'},
      {"light shade", 0xB0, '#'},       {"dark shade", 0xB2, '#'},
      {"full block", 0xDB, '#'},        {"upper half block", 0xDF, '#'},
      {"e acute", 0x82, 'e'},           {"NUL", 0x00, '?'},
  };
  for (const stand_in_case& c : cases) {
    EXPECT_EQ(kz::code_page_glyph(kz::console_code_page(), c.byte, false), std::string(1, c.ascii))
        << c.name;
  }
}

TEST(Cp437, Utf8TextDecoding) {
  struct decode_case {
    const char* name;
    std::string in;
    std::string out;
  };
  const decode_case cases[] = {
      {"ASCII unchanged, controls included", "a\tb\r\n", "a\tb\r\n"},
      {"accented letters", "Caf\xc3\xa9 \xc3\xbc", "Caf\x82 \x81"},
      {"box drawing", "\xe2\x95\x94\xe2\x95\x90", "\xc9\xcd"},
      {"no code page form", "\xe2\x82\xac 5", std::string("\0 5", 3)},
      {"emoji has no form", "\xf0\x9f\x98\x80!", std::string("\0!", 2)},
      {"look-alike beta for sharp s", "\xce\xb2", "\xe1"},
      {"invalid byte kept",
       "a\xff"
       "b",
       "a\xff"
       "b"},
      {"lone continuation kept", "\x80", "\x80"},
      {"overlong form kept byte by byte", "\xc0\xaf", "\xc0\xaf"},
      {"surrogate kept byte by byte", "\xed\xa0\x80", "\xed\xa0\x80"},
      {"cut at the end kept", "x\xe2\x95", "x\xe2\x95"},
      {"Latin-1 text kept", "M\xfcller", "M\xfcller"},
  };
  for (const decode_case& c : cases) {
    EXPECT_EQ(kz::utf8_to_code_page(kz::console_code_page(), c.in), c.out) << c.name;
    // In its own storage too, as the command tail is converted.
    std::string in_place = c.in;
    kz::decode_terminal_text_in_place(kz::console_code_page(), in_place, true);
    EXPECT_EQ(in_place, c.out) << c.name << " in place";
  }
}

// In place, the code page form falls behind the UTF-8 it is read from by a byte at each
// two-byte character: every ASCII run after one moves back over bytes not read before.
TEST(Cp437, LongTextConvertedInPlace) {
  std::string text;
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    text += "\xc3\xa9" +
            std::string(static_cast<std::size_t>(i % 13), static_cast<char>('a' + i % 26)) +
            "\xe2\x95\x94\xff";
    expected += "\x82" +
                std::string(static_cast<std::size_t>(i % 13), static_cast<char>('a' + i % 26)) +
                "\xc9\xff";
  }
  kz::decode_terminal_text_in_place(kz::console_code_page(), text, true);
  EXPECT_EQ(text, expected);
}

// ASCII runs are copied in blocks: a character outside ASCII is found wherever it stands.
TEST(Cp437, CharacterAfterAnyLengthOfAscii) {
  for (std::size_t before = 0; before < 20; ++before) {
    const std::string ascii(before, 'a');
    EXPECT_EQ(
        kz::utf8_to_code_page(kz::console_code_page(), ascii + "\xc3\xa9" + "bcdefghij" + "\xff"),
        ascii + "\x82" + "bcdefghij" + "\xff")
        << before;
  }
  std::string tail = " MENU";
  kz::append_utf8_to_code_page(kz::console_code_page(), tail, " Caf\xc3\xa9");
  EXPECT_EQ(tail, " MENU Caf\x82");
}

TEST(Cp437, StandardOutputEncoding) {
  const std::string text = "Go\x07\r\n\x1b[1m\x82\xcd";
  EXPECT_EQ(kz::encode_for_stdout(kz::console_code_page(), text, false), text);
  EXPECT_EQ(kz::encode_for_stdout(kz::console_code_page(), text, true),
            "Go\x07\r\n\x1b[1m\xc3\xa9\xe2\x95\x90");
}

TEST(Cp437, TerminalEncodingSendsNoControlSequence) {
  // CR, LF, tab, backspace and bell act; every other control byte shows as its glyph.
  struct terminal_case {
    const char* name;
    std::string text;
    std::string utf8;
    std::string ascii;
  };
  const std::vector<terminal_case> cases = {
      {"the codes the console device acts on", "a\r\n\t\b\a", "a\r\n\t\b\a", "a\r\n\t\b\a"},
      {"a title and clear in a file name", "\x1b]0;X\a\x1b[2J", "\xe2\x86\x90]0;X\a\xe2\x86\x90[2J",
       "<]0;X\a<[2J"},
      {"other C0 codes and DEL", "\x01\x0e\x1f\x7f",
       "\xe2\x98\xba\xe2\x99\xab\xe2\x96\xbc\xe2\x8c\x82", "o*v^"},
      {"8-bit CSI",
       "\x9b"
       "2J",
       "\xc2\xa2"
       "2J",
       "c2J"},
      {"the other 8-bit controls", "\x80\x90\x9d\x9f", "\xc3\x87\xc3\x89\xc2\xa5\xc6\x92", "CEYf"},
      {"letters and lines above 0x9F", "\xa0\xcd", "\xc3\xa1\xe2\x95\x90", "\xa0\xcd"},
  };
  for (const terminal_case& c : cases) {
    EXPECT_EQ(kz::encode_for_terminal(kz::console_code_page(), c.text, true), c.utf8) << c.name;
    EXPECT_EQ(kz::encode_for_terminal(kz::console_code_page(), c.text, false), c.ascii) << c.name;
    // Into a file or a pipe the bytes stay as the program writes them.
    EXPECT_EQ(kz::encode_for_stdout(kz::console_code_page(), c.text, false), c.text) << c.name;
  }
  // A character with no form in the code page is '?' everywhere, never a NUL byte.
  const std::string no_form("A\0B", 3);
  for (const bool utf8 : {true, false}) {
    EXPECT_EQ(kz::encode_for_terminal(kz::console_code_page(), no_form, utf8), "A?B");
    EXPECT_EQ(kz::encode_for_stdout(kz::console_code_page(), no_form, utf8), "A?B");
  }
}

// The conversions take the code page they are given, whatever the console's is: one table's
// forms never show for another's, and each terminal kind keeps its own bytes.
TEST(CodePageView, ConversionsUseTheCodePageGiven) {
  kz::code_page_text_reset();
  const kz::code_page_table* cp866 = nullptr;
  for (const kz::code_page_table& t : kz::code_page_tables) {
    if (t.number == 866) {
      cp866 = &t;
    }
  }
  ASSERT_NE(cp866, nullptr);
  const kz::code_page_view ascii{cp866, false};
  const kz::code_page_view latin1{cp866, true};
  EXPECT_EQ(kz::code_page_glyph(ascii, 0x80, true), "\xd0\x90");                    // А
  EXPECT_EQ(kz::code_page_glyph(kz::console_code_page(), 0x80, true), "\xc3\x87");  // Ç
  EXPECT_EQ(kz::utf8_to_code_page(ascii, "\xd0\x90"), "\x80");
  EXPECT_EQ(kz::utf8_to_code_page(kz::console_code_page(), "\xd0\x90"), std::string(1, '\0'));
  // 866's 0xF8 is the degree sign: Latin-1 has it, ASCII shows its stand-in.
  EXPECT_EQ(kz::code_page_glyph(latin1, 0xF8, false), "\xb0");
  EXPECT_EQ(kz::code_page_glyph(ascii, 0xF8, false), "o");
  EXPECT_EQ(kz::encode_for_terminal(latin1, "\xf8", false), "\xb0");
  EXPECT_EQ(kz::key_of_terminal_byte(latin1, 0xB0), 0xF8);
  EXPECT_EQ(kz::key_of_terminal_byte(ascii, 0xB0), 0xB0);
  EXPECT_EQ(kz::selected_code_page(), 437) << "the console's code page is left alone";
}

}  // namespace
