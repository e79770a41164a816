// The menu frame and its menu box, cell for cell, and the centring helpers.
#include <gtest/gtest.h>

#include <array>

#include "console/cells.hpp"
#include "console/console.hpp"
#include "fake/program_run.hpp"
#include "screen/colors.hpp"
#include "screen/frame.hpp"

namespace {

// Golden rows are written with the Unicode glyphs of the screen; this turns them into the code
// page 437 bytes the cells hold.
std::string cp437(std::string_view utf8) {
  struct glyph {
    char32_t unicode;
    char byte;
  };
  // One byte for each glyph makes the index in a converted row equal to its screen column; taking
  // substr(25, 30) of a golden row depends on that.
  static constexpr std::array<glyph, 12> glyphs{{{U'╔', '\xC9'},
                                                 {U'╗', '\xBB'},
                                                 {U'╚', '\xC8'},
                                                 {U'╝', '\xBC'},
                                                 {U'═', '\xCD'},
                                                 {U'║', '\xBA'},
                                                 {U'╠', '\xCC'},
                                                 {U'╣', '\xB9'},
                                                 {U'▒', '\xB1'},
                                                 {U'▲', '\x1E'},
                                                 {U'▼', '\x1F'},
                                                 {U'▓', '\xB2'}}};
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out += utf8[i++];
      continue;
    }
    // Only three-byte sequences are used in the golden rows.
    const char32_t code = (char32_t{b & 0x0Fu} << 12) |
                          (char32_t{static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu} << 6) |
                          char32_t{static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu};
    // The lead byte gives four bits and the two others six each: E2 95 94 yields 0x2000 + 0x540 +
    // 0x14 = 0x2554, which the table turns into C9.
    i += 3;
    // A glyph that the table lacks comes out as a question mark, so the comparison fails visibly
    // while the row keeps its length.
    char byte = '?';
    for (const auto& g : glyphs) {
      if (g.unicode == code) {
        byte = g.byte;
      }
    }
    out += byte;
  }
  return out;
}

// The screen for the fake's defaults: no KZH, 12,345,678 bytes free, the clock at 10:00:00 on 5
// March 1993, and an empty box at main_box. Row 24 includes the time, so it matches only when the
// clock runs. Changing a default in the fake changes what these rows must say.
const std::array<const char*, 25> golden_frame{{
    "╔══════════════════════════════════════════════════════════════════════════════╗",
    "║                                KZ MENU SYSTEM                                ║",
    "║                            Friday - March 5, 1993                            ║",
    "╠══════════════════════════════════════════════════════════════════════════════╣",
    "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║",
    "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║",
    "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒╔════════════════════════════╗▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║",
    "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║         Main Menu          ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║",
    "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒╠════════════════════════════╣▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║",
    "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║                            ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║",
    "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║                            ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║",
    "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║                            ║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║",
    "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒╚════════════════════════════╝▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║",
    "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║",
    "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║",
    "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║",
    "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║",
    "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║",
    "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║",
    "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║",
    "║▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║",
    "╠══════════════════════════════════════════════════════════════════════════════╣",
    "║             Select With Arrows and Press Enter, or Press Letter              ║",
    "║                Space Remaining on Drive C:  12,345,678 Bytes                 ║",
    "╚═ F1 = Info ════════════════════════════════════════════════════ 10:00:00 AM ═╝",
}};

// Top, left, bottom, right, with both ends included: rows 6 to 12 and columns 25 to 54, so 30
// columns wide with rows 9 to 11 free for entries.
const kz::rect main_box{6, 25, 12, 54};

// The tests change the fake or the two flags, call draw, and compare what was presented. start()
// clears the flags but keeps the fake's environment and free space, so a test may set those before
// it but must set the flags after it.
class Frame : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  // A fresh run on the fake, whose clock stands at 10:00:00 on Friday, 5 March 1993.
  void start() {
    kz_test::start_program(fake);
    clock_runs = false;
    box_overflow = false;
  }
  void draw(bool full_frame = true, std::string_view title = "Main Menu", kz::rect box = main_box) {
    kz::draw_menu_frame(full_frame, title, box, box_overflow, clock_runs);
    // row and attr_at read the cells last presented, not the console's own, so without this call
    // the checks would look at the previous screen.
    kz::present_screen();
  }
  std::string row(int r) { return fake.row_text(r); }
  std::string row(int r, int column, int length) { return fake.row_text(r, column, length); }
  kz_test::fake_platform fake;
  // What the menu loop hands over: the clock runs when KZSAV holds a text.
  bool clock_runs = false;
  bool box_overflow = false;
};

TEST_F(Frame, WholeScreenAsDesigned) {
  clock_runs = true;
  draw();
  for (int r = 0; r < 25; ++r) {
    EXPECT_EQ(row(r), cp437(golden_frame[static_cast<std::size_t>(r)])) << "row " << r;
  }
  // Colour scheme: "normal" and "picklist" are both bright white on blue.
  for (const auto& [r, c] : {std::pair{0, 0}, {4, 1}, {23, 57}, {24, 70}, {7, 35}, {9, 30}}) {
    // The high half of an attribute is the background and the low half the text colour: 1 is blue
    // and F bright white.
    EXPECT_EQ(fake.attr_at(r, c), 0x1F) << r << "," << c;
  }
}

// Runs the same drawing with and without the clock, since the box takes on whichever colours are
// selected once the frame is finished. The frame stays 0x0F both times, while the box changes from
// 0x0F to 0x70.
TEST_F(Frame, MonochromeFrameAndBoxColours) {
  fake.set_env("KZCLR", "mono");
  struct mono_case {
    const char* saver;
    std::uint8_t box;
  };
  // Without the clock the box comes out in "normal"; the clock ends by selecting "picklist".
  for (const auto& [saver, box] : {mono_case{"", 0x0F}, mono_case{"Back soon", 0x70}}) {
    start();
    // Has to follow start(), which would set the flag back to false.
    clock_runs = !kz::is_blank(saver);
    draw();
    // The frame, its texts and its clock in "normal".
    for (const auto& [r, c] : {std::pair{0, 0}, {1, 33}, {4, 1}, {23, 45}, {24, 2}, {24, 78}}) {
      EXPECT_EQ(fake.attr_at(r, c), 0x0F) << saver << " " << r << "," << c;
    }
    for (const auto& [r, c] : {std::pair{6, 25}, {7, 35}, {8, 40}, {10, 30}, {12, 54}}) {
      EXPECT_EQ(fake.attr_at(r, c), box) << saver << " " << r << "," << c;
    }
    // The colours used for the box also stay selected after the drawing, so whatever is written
    // next comes out in them.
    EXPECT_EQ(kz::console().current_attribute, box) << saver;
  }
}

// A title is cut to 80 characters, then trimmed, then centred, with an odd spare column going to
// the right. Five blanks and eighty H are cut to five blanks and 75 H, and the 75 left after
// trimming start at (80 - 75) / 2 = 2. An empty or blank value gives the built-in title.
TEST_F(Frame, TitleFromKzh) {
  struct title_case {
    const char* name;
    std::string kzh;
    bool set;
    std::string shown;
    int column;
  };
  const std::string eighty(80, 'H');
  const title_case cases[] = {
      {"unset", "", false, "KZ MENU SYSTEM", 33},
      {"empty", "", true, "KZ MENU SYSTEM", 33},
      {"blanks only", "      ", true, "KZ MENU SYSTEM", 33},
      {"trimmed", "   Accounts   ", true, "Accounts", 36},
      {"leading tab", " \tSales", true, "Sales", 37},
      {"eighty characters", eighty, true, eighty, 0},
      {"cut to eighty before trimming", "     " + eighty, true, std::string(75, 'H'), 2},
  };
  for (const auto& c : cases) {
    // set_env cannot remove a variable and start() keeps the environment, so the unset case has to
    // come first in the table.
    if (c.set) {
      fake.set_env("KZH", c.kzh);
    }
    start();
    draw();
    const int length = static_cast<int>(c.shown.size());
    EXPECT_EQ(row(1, c.column, length), c.shown) << c.name;
    // Beside the title the row is blank between the box's vertical lines.
    if (c.column > 0) {
      EXPECT_EQ(row(1, 0, c.column),
                cp437("║") + std::string(static_cast<std::size_t>(c.column - 1), ' '))
          << c.name;
      EXPECT_EQ(row(1, c.column + length, 80 - c.column - length),
                std::string(static_cast<std::size_t>(79 - c.column - length), ' ') + cp437("║"))
          << c.name;
    }
  }
}

// The number is right-aligned in 11 columns from column 45, which 999,999,999 fills exactly. A
// longer one keeps its start and pushes the word Bytes to the right: 1,234,567,890,123 takes 17
// columns, and the border at column 79 must still stand.
TEST_F(Frame, FreeSpaceAndBytes) {
  struct free_case {
    const char* name;
    std::uint64_t bytes;
    std::string shown;  // from column 45
  };
  const free_case cases[] = {
      {"twelve million", 12'345'678, " 12,345,678 Bytes"},
      {"unreadable drive", 0, "          0 Bytes"},
      {"fills the picture", 999'999'999, "999,999,999 Bytes"},
      {"one more group", 1'000'000'000, "1,000,000,000 Bytes"},
      {"today's disks", 1'234'567'890'123, "1,234,567,890,123 Bytes"},
  };
  for (const auto& c : cases) {
    fake.free = c.bytes;
    start();
    draw();
    EXPECT_EQ(row(23, 17, 27), "Space Remaining on Drive C:") << c.name;
    const int length = static_cast<int>(c.shown.size());
    EXPECT_EQ(row(23, 44, length + 2), " " + c.shown + " ") << c.name;
    EXPECT_EQ(row(23, 79, 1), cp437("║")) << c.name;
  }
}

// A saver text of blanks counts as none, and the line glyphs then run on to the corner: 13 cells
// of F1 text, 66 of line and the corner make 80.
TEST_F(Frame, ClockOnlyWithSaverText) {
  for (const char* saver : {"", "   "}) {
    start();
    clock_runs = !kz::is_blank(saver);
    draw();
    EXPECT_EQ(row(24), cp437("╚═ F1 = Info ") + std::string(66, '\xCD') + cp437("╝"))
        << "\"" << saver << "\"";
  }
  start();
  clock_runs = true;
  // The hour is shown without a leading zero. The time still starts at column 66, as 10:00:00 AM
  // does, so this shorter one leaves one more line glyph before the corner.
  fake.set_time(1993, 3, 5, 13, 5, 9);
  draw();
  EXPECT_EQ(row(24, 60, 20), cp437("═════ 1:05:09 PM ══╝"));
}

// With overflow set, the arrows replace the two right-hand corners and nothing else. A title that
// cannot be centred exactly leans left: Tools in columns 30 to 45 starts at 35, with four blanks
// before it and five after. Blank and empty titles look the same.
TEST_F(Frame, MenuBox) {
  struct box_case {
    const char* name;
    bool overflow;
    const char* title;
    kz::rect box;
    std::array<const char*, 5> rows;  // the box's first three and last two rows
  };
  const box_case cases[] = {
      {"overflow marks",
       true,
       "Tools",
       {4, 30, 20, 45},
       {"╔══════════════▲", "║    Tools     ║", "╠══════════════╣", "║              ║",
        "╚══════════════▼"}},
      {"empty title",
       false,
       "",
       {5, 10, 9, 19},
       {"╔════════╗", "║        ║", "╠════════╣", "║        ║", "╚════════╝"}},
      {"blank title",
       false,
       "   ",
       {5, 10, 9, 19},
       {"╔════════╗", "║        ║", "╠════════╣", "║        ║", "╚════════╝"}},
      {"odd width",
       false,
       "Menu",
       {5, 10, 9, 20},
       {"╔═════════╗", "║  Menu   ║", "╠═════════╣", "║         ║", "╚═════════╝"}},
  };
  for (const auto& c : cases) {
    start();
    box_overflow = c.overflow;
    draw(true, c.title, c.box);
    const int width = c.box.right - c.box.left + 1;
    // In a box over rows 5 to 9 these five picks are the whole box; in the one over rows 4 to 20
    // they are rows 4, 5, 6, 19 and 20.
    const int rows[] = {c.box.top, c.box.top + 1, c.box.top + 2, c.box.bottom - 1, c.box.bottom};
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(row(rows[i], c.box.left, width), cp437(c.rows[i])) << c.name << " row " << i;
    }
    // The background pattern stands beside the box.
    EXPECT_EQ(row(c.box.top, c.box.left - 1, 1), cp437("▒")) << c.name;
    EXPECT_EQ(row(c.box.bottom, c.box.right + 1, 1), cp437("▒")) << c.name;
  }
}

// The screen is filled with x first, so a stray write outside the box shows up as a changed cell.
TEST_F(Frame, WithoutFullFrameOnlyTheBox) {
  for (int r = 0; r < 25; ++r) {
    kz::set_position(r, 0);
    kz::show_text(std::string(80, 'x'));
  }
  // Set although row 24 is expected to stay x: without the full frame the clock must not be drawn
  // either.
  clock_runs = true;
  draw(false, "Main Menu", main_box);
  for (int r = 0; r < 25; ++r) {
    if (r >= main_box.top && r <= main_box.bottom) {
      EXPECT_EQ(row(r, 0, 25), std::string(25, 'x')) << r;
      EXPECT_EQ(row(r, 55, 25), std::string(25, 'x')) << r;
      EXPECT_EQ(row(r, 25, 30), cp437(golden_frame[static_cast<std::size_t>(r)]).substr(25, 30))
          << r;
    } else {
      EXPECT_EQ(row(r), std::string(80, 'x')) << r;
    }
  }
}

// The text is written at once and the cursor ends behind it, so the start is checked as end minus
// length. The expected columns fit (left + right + 1 - length) / 2: 25, 54 and nine characters
// give 71 / 2 = 35. A text wider than its box starts left of it, here at 27 for a box from 30.
TEST(FrameHelpers, Centring) {
  kz_test::fake_platform fake;
  kz_test::start_program(fake);
  struct centre_case {
    const char* name;
    int left, right;
    const char* t;
    int column;
  };
  const centre_case cases[] = {
      {"even box, odd text", 25, 54, "Main Menu", 35},
      {"odd box, even text", 10, 20, "Menu", 13},
      {"text wider than the box", 30, 34, "Accounting", 27},
  };
  for (const auto& c : cases) {
    kz::center_between(3, c.left, c.right, c.t);
    EXPECT_EQ(kz::current_column(), c.column + static_cast<int>(std::string_view(c.t).size()))
        << c.name;
  }
  kz::center_on_row(4, "abc");
  EXPECT_EQ(kz::current_column(), 38 + 3);
  kz::center_on_row(4, std::string(80, 'a'));
  // Eighty characters start at column 0 and fill the row, which takes the cursor to the start of
  // the next one.
  EXPECT_EQ(kz::current_row(), 5);
  EXPECT_EQ(kz::current_column(), 0);
}

// Drive numbers count from 0 for A, so 25 is the last letter.
TEST(FrameHelpers, DriveLabel) {
  EXPECT_EQ(kz::drive_label(0), "A:");
  EXPECT_EQ(kz::drive_label(2), "C:");
  EXPECT_EQ(kz::drive_label(25), "Z:");
}

}  // namespace
