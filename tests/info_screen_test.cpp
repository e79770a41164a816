// The information screen against its layout, the values it shows, its colours, the wipe that
// opens it and the display it puts back.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "console/cells.hpp"
#include "console/console.hpp"
#include "console/key_waits.hpp"
#include "fake/program_run.hpp"
#include "screen/colors.hpp"
#include "screen/frame.hpp"
#include "screen/info_screen.hpp"

namespace {

// Runs the information screen and the wipe on a recording fake machine and compares the presented
// cells with rows built by hand. A key is scripted before each call of show_info_screen, since its
// wait would otherwise find no key and throw. After the call the fake still holds the information
// screen as last presented, while the console's own cells are already the caller's again. The
// tests use that difference to check both what was shown and what was put back.
char glyph_at(const kz::cell_grid& cells, int row, int column) {
  return static_cast<char>(cells[static_cast<std::size_t>(row * 80 + column)].ch);
}

// Box-drawing bytes of code page 437: the double side line, and a rule of 1 + 78 + 1 = 80 cells
// that joins both sides.
const std::string box_side = "\xBA";
const std::string separator = "\xCC" + std::string(78, '\xCD') + "\xB9";

class InfoScreen : public ::testing::Test {
 protected:
  // The wipe tests draw straight away and rely on this start; the other tests start the program
  // again themselves.
  void SetUp() override { kz_test::start_program(fake); }
  // Shows the screen and ends it with a key; the fake keeps what was shown at the wait.
  void show() {
    // Starts afresh after the test has set its variables, so each test must set them before
    // calling show().
    kz_test::start_program(fake);
    fake.key('q');
    kz::show_info_screen();
  }
  std::string row(int r, int column, int length) { return fake.row_text(r, column, length); }
  kz_test::recording_platform fake;
};

TEST_F(InfoScreen, Layout) {
  std::string path;
  // Adds numbered directories until there are at least 100 characters, then cuts to exactly 100.
  // Distinct names make a shifted or repeated piece visible. From column 4, 76 characters fill row
  // 12 to its last cell, over the right border, and the other 24 start row 13.
  for (int i = 0; path.size() < 100; ++i) {
    path += "C:\\DIR" + std::to_string(i) + ";";
  }
  path.resize(100);
  fake.set_env("PATH", path);
  fake.set_env("KZP", "0520");
  fake.set_env("KZH", "Accounts");
  fake.set_env("KZSAV", "Back soon");
  fake.set_env("KZID", "ID7");
  fake.set_env("WPUSER", "USER1");
  fake.set_env("LANUSER", "NODE12");
  show();

  // Each row starts as an empty boxed line, and the entries are then laid over it.
  std::vector<std::string> expected(25, box_side + std::string(78, ' ') + box_side);
  expected[0] = "\xC9" + std::string(78, '\xCD') + "\xBB";
  expected[24] = "\xC8" + std::string(78, '\xCD') + "\xBC";
  expected[20] = separator;
  struct entry {
    int row;
    int column;
    std::string t;
  };
  const entry entries[] = {
      {1, 28, "\x04 KZCHOOSE HELP SCREEN \x04"},
      {3, 2, "System Date: Friday - March 5, 1993"},
      {3, 50, "System Time: 10:00:00 AM"},
      {5, 2, "Space Remaining on Drive C:"},
      {5, 30, " 12,345,678"},
      {5, 42, "Bytes"},
      {7, 2, "Default Dir: C:\\home\\user"},
      {9, 2, "DOS Version: 6.01"},
      {9, 40, "KZCHOOSE Version: 2.2"},
      {11, 2, "Current Path:"},
      {12, 4, path.substr(0, 76)},
      {13, 0, path.substr(76)},  // over the box's left border
      {14, 2, "Environment Variables Used by KZCHOOSE:"},
      {16, 4, "KZP    =0520"},
      {17, 4, "KZDR   ="},
      {18, 4, "KZID   =ID7"},
      {19, 4, "WPUSER =USER1"},
      {16, 21, "KZH     =Accounts"},
      {17, 21, "KZSAV   =Back soon"},
      {18, 21, "KZCLR   ="},
      {19, 21, "LANUSER =NODE12"},
      {24, 33, "Press Any Key"},
  };
  for (const auto& e : entries) {
    // Replaces as many characters as the text has, so the row stays 80 wide and the borders stay
    // in place unless an entry covers them.
    expected[static_cast<std::size_t>(e.row)].replace(static_cast<std::size_t>(e.column),
                                                      e.t.size(), e.t);
  }
  for (int r = 0; r < 25; ++r) {
    // The wording of these rows is not compared; the loop below checks their position and borders.
    if (r >= 21 && r <= 23) {
      continue;
    }
    EXPECT_EQ(fake.row_text(r), expected[static_cast<std::size_t>(r)]) << "row " << r;
  }
  // The credits: three centred lines of text inside the box.
  for (int r = 21; r <= 23; ++r) {
    const std::string line = row(r, 1, 78);
    const auto first = line.find_first_not_of(' ');
    ASSERT_NE(first, std::string::npos) << "row " << r;
    const auto length = line.find_last_not_of(' ') - first + 1;
    // The inner text starts at screen column 1, hence first + 1. The division rounds down, so a
    // line of 21 characters has to start at column 29.
    EXPECT_EQ(first + 1, (80 - length) / 2) << "row " << r;
    EXPECT_EQ(row(r, 0, 1), box_side);
    EXPECT_EQ(row(r, 79, 1), box_side);
  }
}

TEST_F(InfoScreen, ValuesShown) {
  // One value to show: the machine's state, an optional variable (an empty name sets none), and
  // the text expected from the given row and column. Blanks at the end of the expected text
  // matter, as they show that the value stops there.
  struct value_case {
    const char* name;
    const char* cwd;
    std::uint64_t free;
    const char* variable;
    std::string value;
    int row;
    int column;
    std::string shown;
  };
  // 61 characters, long enough to be cut: "C:\" and 45 letters make the 48 that are shown.
  const std::string deep = "/" + std::string(60, 'd');
  // Values in the left column start at column 12 and the right column's names at 21, leaving nine
  // cells. ABCDEFGHIJKL therefore loses JKL under KZH, while 123456789 just fits.
  const value_case cases[] = {
      {"root directory", "/", 0, "", "", 7, 2, "Default Dir: C:\\ "},
      {"directory cut to 48", deep.c_str(), 0, "", "", 7, 2,
       "Default Dir: C:\\" + std::string(45, 'd') + " "},
      {"unreadable drive", "/", 0, "", "", 5, 30, "          0 Bytes"},
      {"wide number", "/", 1'234'567'890'123, "", "", 5, 30, "1,234,567,890,123 Bytes "},
      {"twelve characters covered", "/", 0, "KZP", "ABCDEFGHIJKL", 16, 4,
       "KZP    =ABCDEFGHIKZH     = "},
      {"nine characters touch the right column", "/", 0, "KZDR", "123456789", 17, 4,
       "KZDR   =123456789KZSAV   = "},
      {"unset variable", "/", 0, "", "", 18, 4, "KZID   =         KZCLR   = "},
      {"unset path", "/", 0, "", "", 12, 0, box_side + std::string(78, ' ') + box_side},
  };
  for (const auto& c : cases) {
    // A new machine for each case, so that no variable or directory carries over from the one
    // before.
    kz_test::recording_platform machine;
    machine.cwd = c.cwd;
    machine.free = c.free;
    if (*c.variable != '\0') {
      machine.set_env(c.variable, c.value);
    }
    kz_test::start_program(machine);
    machine.key('q');
    kz::show_info_screen();
    EXPECT_EQ(machine.row_text(c.row, c.column, static_cast<int>(c.shown.size())), c.shown)
        << c.name;
  }
}

TEST_F(InfoScreen, DrawsInTheCallersColours) {
  kz_test::start_program(fake);
  kz::console().current_attribute = 0x4E;
  // Differs from the current attribute, so colours left exchanged would fail the checks after the
  // call.
  kz::console().alternate_attribute = 0x21;
  fake.key('q');
  kz::show_info_screen();
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      ASSERT_EQ(fake.attr_at(r, c), 0x4E) << r << "," << c;
    }
  }
  EXPECT_EQ(kz::console().current_attribute, 0x4E);
  EXPECT_EQ(kz::console().alternate_attribute, 0x21);
}

TEST_F(InfoScreen, PutsTheDisplayBackAfterAnyKey) {
  // Enter, F1 and Esc must all do the same: close the screen, be kept as the last key and leave
  // nothing queued.
  for (const std::uint16_t key : {kz::keys::enter, kz::keys::f1, kz::keys::esc}) {
    kz_test::start_program(fake);
    fake.set_env("KZCLR", "MONO");
    kz::draw_menu_frame(true, "Main Menu", kz::rect{6, 25, 12, 54}, false, true);
    // A bar in the exchanged colours, as the pick list draws it.
    kz::exchange_attributes();
    kz::set_position(9, 27);
    kz::show_text("  A. Editor                 ");
    kz::exchange_attributes();
    // Copied after the bar is drawn, so the comparison covers the exchanged colours as well as the
    // characters.
    const kz::cell_grid before = kz::console().cells;

    fake.key(key);
    kz::show_info_screen();
    // The information screen is still on view here: the console's cells are back, but they reach
    // the machine only with present_screen below.
    EXPECT_NE(fake.shown, before);
    EXPECT_EQ(kz::console().cells, before) << key;
    EXPECT_EQ(kz::last_key(), key);
    EXPECT_TRUE(kz::key_waits().queue.empty());
    kz::present_screen();
    EXPECT_EQ(fake.shown, before) << key;
  }
}

TEST_F(InfoScreen, WipeClosesInTwelveShownSteps) {
  // Fills every cell with a visible character, so that each blank found later must come from the
  // wipe.
  for (int r = 0; r < 25; ++r) {
    kz::set_position(r, 0);
    kz::show_text(std::string(80, 'x'));
  }
  // Counts from here, so that presents made earlier cannot shift the step numbers.
  const int presents_before = static_cast<int>(fake.presented.size());
  kz::wipe_screen(35);
  ASSERT_EQ(static_cast<int>(fake.presented.size()) - presents_before, 12);
  EXPECT_GT(fake.slept_ns, 0);
  EXPECT_LT(fake.slept_ns, 250'000'000);
  // Each step blanks one more row at the top and bottom and moves the sides in by three columns.
  // In row 12, step 0 is blank through column 3 and from 76; step 11 is blank through 36 and from
  // 43, with 'x' still at 37 and 42.
  for (int k = 0; k < 12; ++k) {
    const auto& step = fake.presented[static_cast<std::size_t>(presents_before + k)].cells;
    // Top and bottom rows of this step, then the side strips four columns wide.
    EXPECT_EQ(glyph_at(step, k, 3 * k), ' ') << k;
    EXPECT_EQ(glyph_at(step, 24 - k, 79 - 3 * k), ' ') << k;
    EXPECT_EQ(glyph_at(step, 12, 3 * k + 3), ' ') << k;
    EXPECT_EQ(glyph_at(step, 12, 3 * k + 4), 'x') << k;
    EXPECT_EQ(glyph_at(step, 12, 76 - 3 * k), ' ') << k;
    EXPECT_EQ(glyph_at(step, 12, 75 - 3 * k), 'x') << k;
    // The next row inwards must still be filled in the middle, so a step may not run ahead of its
    // turn.
    if (k < 11) {
      EXPECT_EQ(glyph_at(step, k + 1, 40), 'x') << k;
    }
  }
  // The last presented step still held 'x' in row 12, so the rest is cleared in the console's
  // cells without another present.
  for (const auto& c : kz::console().cells) {
    ASSERT_EQ(c.ch, ' ');
  }
  EXPECT_EQ(kz::current_row(), 0);
  EXPECT_EQ(kz::current_column(), 0);
}

TEST_F(InfoScreen, WipeWithoutPauseShowsNothingOnTheWay) {
  kz::set_position(5, 5);
  kz::show_text("left over");
  // With no pause there are no presented steps and no sleep; the blank screen appears only when
  // the caller presents it.
  kz::wipe_screen(0);
  EXPECT_TRUE(fake.presented.empty());
  EXPECT_EQ(fake.slept_ns, 0);
  kz::present_screen();
  EXPECT_EQ(fake.row_text(5), std::string(80, ' '));
}

}  // namespace
