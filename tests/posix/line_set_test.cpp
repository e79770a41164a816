// The terminal's line-drawing set outside UTF-8: when the entry's set is used, and which glyph
// goes out as which of its characters.
#include "platform/posix/line_set.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/code_page_text.hpp"

namespace kz {
namespace {

// VT100's set as its entry gives it: no arrows, no block.
constexpr const char* vt100_pairs = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

// Builds a complete entry, so that each test can spoil just one part of it and know that this part
// alone decided the result. The default pairs map each VT100 letter to itself.
terminfo_facts entry_with_set(std::string pairs = vt100_pairs) {
  terminfo_facts facts;
  facts.found = true;
  facts.strings.enter_lines = "\x0e";
  facts.strings.exit_lines = "\x0f";
  // ESC ( B puts ASCII in G0 and ESC ) 0 puts line drawing in G1. The shift bytes 0x0E and 0x0F
  // above then switch between the two, so they draw lines only after this string has been sent.
  facts.strings.enable_lines = "\x1b(B\x1b)0";
  facts.strings.line_pairs = std::move(pairs);
  return facts;
}

TEST(LineSet, UsedOnlyOutsideUtf8WhereTheEntryHasOne) {
  terminfo_facts always_utf8 = entry_with_set();
  always_utf8.always_utf8 = true;
  terminfo_facts no_exit = entry_with_set();
  no_exit.strings.exit_lines.clear();
  terminfo_facts no_enter = entry_with_set();
  no_enter.strings.enter_lines.clear();
  // Every row but the first must be refused. In the last one both pairs have a control byte as
  // their form, 0x18 for q and 0x9B for x, which leaves no character to draw with, and the whole
  // set goes unused even though its enter and exit strings are there.
  const struct {
    const char* what;
    terminfo_facts entry;
    bool utf8;
    bool used;
  } cases[] = {
      {"the entry's set in the C locale", entry_with_set(), false, true},
      {"a UTF-8 locale draws the Unicode glyphs", entry_with_set(), true, false},
      {"a terminal that may be in UTF-8 mode (U8#1)", always_utf8, false, false},
      {"no rmacs", no_exit, false, false},
      {"no smacs", no_enter, false, false},
      {"no acsc", entry_with_set(""), false, false},
      {"no entry: the ANSI terminal keeps the stand-ins", terminfo_facts{}, false, false},
      {"only control bytes in acsc", entry_with_set("q\x18x\x9b"), false, false},
  };
  for (const auto& c : cases) {
    const line_set set = line_set_of_entry(c.entry, c.utf8);
    EXPECT_EQ(!set.enter.empty(), c.used) << c.what;
    EXPECT_EQ(line_set_char(set, console_code_page(), 0xCD) != 0, c.used) << c.what;
  }
  // The exit and enable strings must come through from the entry unchanged.
  const line_set set = line_set_of_entry(entry_with_set(), false);
  EXPECT_EQ(set.exit, "\x0f");
  EXPECT_EQ(set.enable, "\x1b(B\x1b)0");
}

TEST(LineSet, TheCodePagesGlyphsInTheSet) {
  // The pair string below is split into adjacent literals because a hex escape takes every hex
  // digit after it: "\x19" followed directly by "0" would be read as one escape, and so would
  // "\x04" followed by "a".
  const line_set vt100 = line_set_of_entry(entry_with_set(), false);
  // The Linux console's set has arrows and a block; an ANSI.SYS-like one shows code page bytes.
  const line_set with_arrows = line_set_of_entry(entry_with_set("+\x10,\x11-\x18.\x19"
                                                                "0\xdb`\x04"
                                                                "a\xb1q\xc4x\xb3l\xda"),
                                                 false);
  // An expected 0 means the set has no character for the byte. Single, double and mixed lines
  // share one form: 0xC9 and 0xDA both look up l, which gives 'l' in the first set and 0xDA in the
  // second. The second set has no pair for k, m or j, so those corners give 0, and its diamond
  // gives 0 because its form is the control byte 0x04.
  const struct {
    std::uint8_t byte;
    const char* what;
    char vt100;
    char with_arrows;
  } cases[] = {
      {0xC9, "double upper-left corner", 'l', '\xda'},
      {0xDA, "single upper-left corner", 'l', '\xda'},
      {0xBB, "double upper-right corner", 'k', 0},
      {0xC8, "double lower-left corner", 'm', 0},
      {0xBC, "double lower-right corner", 'j', 0},
      {0xCD, "double horizontal line", 'q', '\xc4'},
      {0xC4, "single horizontal line", 'q', '\xc4'},
      {0xBA, "double vertical line", 'x', '\xb3'},
      {0xCC, "double left tee", 't', 0},
      {0xB9, "double right tee", 'u', 0},
      {0xCB, "double top tee", 'w', 0},
      {0xCA, "double bottom tee", 'v', 0},
      {0xCE, "double cross", 'n', 0},
      {0xD8, "mixed cross", 'n', 0},
      {0xB0, "light shade", 'a', '\xb1'},
      {0xB1, "medium shade", 'a', '\xb1'},
      {0xB2, "dark shade", 'a', '\xb1'},
      {0xDB, "full block", 0, '\xdb'},
      {0x04, "diamond", '`', 0},
      {0x18, "up arrow", 0, 0},  // its form in the set is a control byte
      {0x1B, "left arrow", 0, 0},
      {0x1A, "right arrow", 0, 0},
      {0xDF, "upper half block: no form", 0, 0},
      {0x1E, "up triangle: no form", 0, 0},
      {'q', "a letter", 0, 0},
      {' ', "a blank", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(line_set_char(vt100, console_code_page(), c.byte), c.vt100) << c.what;
    EXPECT_EQ(line_set_char(with_arrows, console_code_page(), c.byte), c.with_arrows) << c.what;
  }
  // Here the arrows have printable forms, so they can be used: up is looked up under '-', which
  // this entry pairs with '^'.
  const line_set arrows = line_set_of_entry(entry_with_set("+>,<-^.v"), false);
  EXPECT_EQ(line_set_char(arrows, console_code_page(), 0x18), '^');
  EXPECT_EQ(line_set_char(arrows, console_code_page(), 0x19), 'v');
  EXPECT_EQ(line_set_char(arrows, console_code_page(), 0x1A), '>');
  EXPECT_EQ(line_set_char(arrows, console_code_page(), 0x1B), '<');
}

// Another code page's drawing characters find the set by their glyphs, not by their bytes.
TEST(LineSet, AnotherCodePage) {
  // The set is built once and used under both code pages, since the page is handed to each lookup.
  const line_set vt100 = line_set_of_entry(entry_with_set(), false);
  ASSERT_TRUE(select_code_page(850));
  const code_page_view page = console_code_page();
  const char corner = line_set_char(vt100, page, 0xC9);  // still the double corner
  const char accent = line_set_char(vt100, page, 0xB5);  // 850's capital A acute, 437's tee
  // The selected page is shared state, so 437 is put back for the last lookup here and for later
  // tests. The two results for 850 were taken before this.
  select_code_page(437);
  EXPECT_EQ(corner, 'l');
  EXPECT_EQ(accent, 0);
  // The same byte 0xB5 is a right tee in 437, hence 'u', where 850 gave 0.
  EXPECT_EQ(line_set_char(vt100, console_code_page(), 0xB5), 'u');
}

}  // namespace
}  // namespace kz
