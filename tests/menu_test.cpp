// MENU mode on the fake machine: the item words, the box placement, the key loop with its
// letters, and whole runs from the command tail to the errorlevel and the "Executing: " line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/periodic.hpp"
#include "console/services.hpp"
#include "core/exit.hpp"
#include "core/words.hpp"
#include "fake/program_run.hpp"
#include "menu/menu_items.hpp"
#include "menu/menu_loop.hpp"
#include "screen/frame.hpp"
#include "screen/screen_saver.hpp"

namespace {

using kz::keys::down;
using kz::keys::enter;
using kz::keys::esc;

// This and the next constant are the double-line corners of the PC code page, the byte a screen
// cell holds, so they are compared with ch_at and not with UTF-8 text.
constexpr std::uint8_t top_left_corner = 0xC9;
constexpr std::uint8_t bottom_right_corner = 0xBC;
constexpr std::uint8_t bar_attr = 0x71;  // "picklist" exchanged, colour scheme
constexpr std::uint8_t highlight_attr = 0x31;

// The longest display text is "  B. Paint Shop  ", 17 characters, so without KZP these three items
// get the box of rows 5 to 11 and columns 30 to 50 that the placement tables call the default.
const char* const tools_tail = " MENU T:Tools Editor \"Paint Shop\" Quit";

std::string item_name(int n) { return "Item " + std::to_string(n); }

// The list's entries, first to last.
std::vector<std::string> entries_of(const kz::string_list& list) {
  // Items are counted from 1 here, as list_get takes them, while the vector returned counts from
  // 0: entry 0 is item 1.
  std::vector<std::string> entries;
  for (int n = 1; n <= kz::list_count(list); ++n) {
    entries.push_back(kz::list_get(list, n));
  }
  return entries;
}

// " MENU" followed by n items named Item 1, Item 2 and so on.
std::string numbered_tail(int n) {
  std::string tail = " MENU";
  for (int i = 1; i <= n; ++i) {
    // The quotes keep "Item 1" one word. Without them its blank would make two items of each name.
    tail += " \"" + item_name(i) + "\"";
  }
  return tail;
}

// The full-screen menu clears the screen before it draws: it never asks where the cursor is.
TEST(MenuStart, FullScreenMenuNeverAsksForTheTerminalCursor) {
  kz_test::fake_platform fake;
  fake.key(kz::keys::esc);
  EXPECT_EQ(kz_test::run_program(fake, tools_tail), 0);
  EXPECT_EQ(fake.cursor_queries, 0);
}

// Gives columns 1 to 78 of the row, without the two frame columns, as row_text(23, 1, 78) reads
// them. The text starts at screen column (80 - length) / 2, one less within this string: the 17
// characters of "Executing: Editor" start at column 31, index 30. The text may have at most 78
// characters; with 79 the start would be -1 and replace would throw.
std::string centred_on_row_23(const std::string& t) {
  std::string row(78, ' ');
  row.replace(static_cast<std::size_t>((80 - static_cast<int>(t.size())) / 2 - 1), t.size(), t);
  return row;
}

// Holds the fake machine and two ways into the code: run() takes a whole command tail and gives
// the errorlevel, while read_items() stops once the items are read, so that a test can look at
// them or call run_menu itself. The items live in the program's own state, reached through
// kz::menu_items(), and not in the fixture.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  // A new run's state.
  void fresh() { kz_test::start_program(fake); }
  int run(const std::string& tail) { return kz_test::run_program(fake, tail); }
  // The items of a tail (the words after MENU), read as menu_mode reads them.
  void read_items(const std::string& words) {
    // The order matters: the new run's state comes first, then the tail is stored, and then the
    // items are read from it. The words are given without " MENU".
    fresh();
    kz::store_command_tail(words);
    kz::read_menu_items(false);
  }
  // Cells are stored row by row, 80 to a row, so row 20, column 40 is cell 1640. Neither argument
  // is checked: a column of 80 would read the next row's first cell.
  std::uint8_t ch_at(int row, int column) const {
    return fake.shown[static_cast<std::size_t>(row * 80 + column)].ch;
  }
  // Rows whose cells from left to right all bear the bar's attribute.
  std::vector<int> bar_rows(int left, int right) const {
    std::vector<int> rows;
    for (int r = 0; r < 25; ++r) {
      // A range with left past right has no cells to fail the test, so all 25 rows would be
      // returned. Windows without width must therefore be checked cell by cell, as the narrow KZP
      // test does.
      bool all = true;
      for (int c = left; c <= right; ++c) {
        all = all && fake.attr_at(r, c) == bar_attr;
      }
      if (all) {
        rows.push_back(r);
      }
    }
    return rows;
  }
  // googletest builds a new fixture for each test, but the cases of one table share this member.
  // Tables that need an empty machine for every case assign a new one at the top of their loop.
  kz_test::fake_platform fake;
};

// ---- items from the command line

class MenuItems : public MenuTest {};

TEST_F(MenuItems, WordsBecomeItemsTitleAndFrame) {
  // Items are given as display texts: two blanks, the letter, a full stop, a blank, the text and
  // two blanks. Words taken as titles or options leave no gap in the letters: in "Editor Debugger
  // T:Default Quit" the item Quit is B.
  struct words_case {
    const char* name;
    std::string words;
    std::vector<std::string> items;
    std::string title;
    bool full_frame;
    bool debug;
  };
  const words_case cases[] = {
      {"plain and quoted items",
       " Editor \"Paint Shop\" Quit",
       {"  A. Editor  ", "  B. Paint Shop  ", "  C. Quit  "},
       "",
       true,
       false},
      {"option keywords inside item texts are options",
       " Editor Debugger T:Default Quit",
       {"  A. Editor  ", "  B. Quit  "},
       "",
       true,
       true},
      {"a later title wins, trimmed",
       " T:Tools \"t:  My Menu  \" Editor",
       {"  A. Editor  "},
       "My Menu",
       true,
       false},
      {"title cut to 35",
       " T:" + std::string(40, 'x') + " Editor",
       {"  A. Editor  "},
       std::string(35, 'x'),
       true,
       false},
      {"NC, NC twice, NCR and nc-off all drop the frame",
       " NC nc NCR nc-off Editor",
       {"  A. Editor  "},
       "",
       false,
       false},
      {"E: items from the environment",
       " E:PAINTER e:dbg Quit",
       {"  A. Paint Shop  ", "  B. Debugger  ", "  C. Quit  "},
       "",
       true,
       false},
      {"an E: value is never a directive", " E:TITLED", {"  A. T:Not a title  "}, "", true, false},
      {"E: value cut to 35", " E:LONG", {"  A. " + std::string(35, 'L') + "  "}, "", true, false},
      {"a quoted word of blanks ends the items",
       " Editor \"   \" Quit NC",
       {"  A. Editor  "},
       "",
       true,
       false},
      {"prefixes need their first two characters",
       " T NCx EX Nap",
       {"  A. T  ", "  B. EX  ", "  C. Nap  "},
       "",
       false,
       false},
  };
  for (const auto& c : cases) {
    fresh();
    // The variables are set for every case, though few use them. The word e:dbg has to find DBG,
    // and TITLED holds a text that would be a title if it stood on the command line itself.
    fake.set_env("PAINTER", "Paint Shop");
    fake.set_env("DBG", "Debugger");
    fake.set_env("TITLED", "T:Not a title");
    fake.set_env("LONG", std::string(50, 'L'));
    kz::store_command_tail(c.words);
    kz::read_menu_items(false);
    const auto& m = kz::menu_items();
    EXPECT_EQ(entries_of(m.items), c.items) << c.name;
    // The count is kept apart from the list, so both are checked; key loop and placement are
    // handed the count.
    EXPECT_EQ(m.item_count, static_cast<int>(c.items.size())) << c.name;
    EXPECT_EQ(m.menu_title, c.title) << c.name;
    EXPECT_EQ(m.full_frame, c.full_frame) << c.name;
    EXPECT_EQ(kz::debug_mode(), c.debug) << c.name;
  }
}

TEST_F(MenuItems, DisplayTextLengthsAndWidth) {
  // The letter part takes 5 characters and the closing blanks 2, and a display text is cut at 76.
  // So 69 characters just fit (5 + 69 + 2 = 76), while 74 and 90 are both cut to 71 and lose their
  // closing blanks.
  read_items(" " + std::string(69, 'a') + " " + std::string(74, 'b') + " " + std::string(90, 'c'));
  const auto& m = kz::menu_items();
  ASSERT_EQ(m.item_count, 3);
  const std::vector<std::string> entries = entries_of(m.items);
  EXPECT_EQ(entries[0], "  A. " + std::string(69, 'a') + "  ");
  EXPECT_EQ(entries[1], "  B. " + std::string(71, 'b'));
  EXPECT_EQ(entries[2], "  C. " + std::string(71, 'c'));
  // With the box's two columns on either side, 76 is the widest text that fits 80 columns.
  EXPECT_EQ(m.max_width, 76);

  read_items("");
  EXPECT_EQ(kz::menu_items().max_width, 2) << "the width starts at 2";
  EXPECT_EQ(kz::menu_items().item_count, 0);
}

TEST_F(MenuItems, LettersRunToZAndStayThere) {
  EXPECT_EQ(kz::item_letter(1), "A");
  EXPECT_EQ(kz::item_letter(25), "Y");
  EXPECT_EQ(kz::item_letter(26), "Z");
  EXPECT_EQ(kz::item_letter(27), "Z");
  EXPECT_EQ(kz::item_letter(300), "Z");

  std::string words;
  for (int i = 1; i <= 30; ++i) {
    words += " x" + std::to_string(i);
  }
  read_items(words);
  const std::vector<std::string> items = entries_of(kz::menu_items().items);
  ASSERT_EQ(items.size(), 30U);
  // Index 24 is item 25 and gives Y; from index 25 on, all items bear Z. The first four
  // characters, such as "  A.", are enough to tell the letter.
  for (int i = 0; i < 30; ++i) {
    const char letter = i < 25 ? static_cast<char>('A' + i) : 'Z';
    EXPECT_EQ(items[static_cast<std::size_t>(i)].substr(0, 4), std::string("  ") + letter + ".")
        << "item " << i + 1;
  }
}

TEST_F(MenuItems, MissingVariablesAreFatal) {
  struct missing_case {
    const char* name;
    std::string tail;
    std::string message;
  };
  // A variable that holds nothing but blanks counts as missing, and so does an E: without a name.
  // The message repeats the word in the script's own case.
  const missing_case cases[] = {
      {"unset, word shown as typed", " MENU Editor e:Nothing",
       "KZCHOOSE ERROR: Environment Variable for e:Nothing Not Found!"},
      {"set to blanks", " MENU E:BLANKS", "Environment Variable for E:BLANKS Not Found!"},
      {"no name", " MENU E:", "Environment Variable for E: Not Found!"},
  };
  for (const auto& c : cases) {
    // A new machine for each case, so that a message or key left from the case before cannot make
    // this one pass.
    fake = kz_test::fake_platform{};
    fake.set_env("BLANKS", "   ");
    fake.key(' ');
    EXPECT_EQ(run(c.tail), 0) << c.name;
    EXPECT_TRUE(kz_test::screen_contains(fake, c.message)) << c.name;
    EXPECT_NE(ch_at(0, 0), top_left_corner) << c.name << ": no menu drawn";
  }
}

TEST_F(MenuItems, NoItemsIsAFatalErrorBeforeDrawing) {
  // Three ways to have words but no items: none after MENU, a title with NC, and an option alone.
  // Each has to be told from a menu whose items were merely few.
  for (const char* tail : {" MENU", " MENU T:Tools NC", " MENU Debug"}) {
    fake = kz_test::fake_platform{};
    fake.key(' ');
    EXPECT_EQ(run(tail), 0) << tail;
    EXPECT_TRUE(kz_test::screen_contains(fake, "KZCHOOSE ERROR: No menu items given!")) << tail;
    EXPECT_EQ(fake.out.find("308"), std::string::npos) << tail;
    // 0xCD is the double horizontal line of boxes and frame. Rows 0 to 20 must not hold one, which
    // shows that the error came before any drawing there; the rows below are not looked at.
    for (int row = 0; row < 21; ++row) {
      EXPECT_EQ(fake.row_text(row).find('\xCD'), std::string::npos) << tail << ", row " << row;
    }
  }
}

TEST_F(MenuItems, NoTerminalStopsAtOnce) {
  fake.terminal = false;
  EXPECT_EQ(run(tools_tail), 0);
  EXPECT_EQ(fake.out, "");
  EXPECT_EQ(fake.presents, 1) << "only the exit's, of an untouched screen";
  // A cell is known once something has been written to it, so this shows that the screen was never
  // touched, not even cleared.
  for (const auto& c : fake.shown) {
    EXPECT_FALSE(c.known);
  }
}

// ---- placement

TEST(MenuPlacement, BoxForItemsAndKzp) {
  // The expected boxes follow from the items and the width. The bottom is top + items + 3, for two
  // border lines, title and separator: 5 + 3 + 3 = 11. It is cut at row 20, which sets overflow.
  // The width is rounded up to an odd number and 4 columns are added: 17 gives columns 30 to 50.
  // KZP is two digits of row and two of column, so 0510 is row 5, column 10.
  struct place_case {
    const char* name;
    const char* kzp;
    int items;
    int max_width;
    kz::rect box;
    bool overflow;
    bool error;
  };
  const place_case cases[] = {
      {"default", "", 3, 17, {5, 30, 11, 50}, false, false},
      {"blanks are the default", "    ", 3, 17, {5, 30, 11, 50}, false, false},
      {"even width rounds the window up", "", 3, 16, {5, 30, 11, 50}, false, false},
      {"widest items", "", 3, 76, {5, 0, 11, 79}, false, false},
      {"20 items cut at row 20", "", 20, 17, {5, 30, 20, 50}, true, false},
      {"KZP 0210", "0210", 3, 17, {2, 10, 8, 30}, false, false},
      {"KZP 0510", "0510", 3, 17, {5, 10, 11, 30}, false, false},
      {"KZP 5 is row 5, column 0", "5", 3, 17, {5, 0, 11, 20}, false, false},
      {"KZP without digits is 0, 0", "ab", 3, 17, {0, 0, 6, 20}, false, false},
      {"KZP 16 is the lowest top", "1600", 3, 17, {16, 0, 20, 20}, true, false},
      {"KZP right cut at 79", "0060", 3, 30, {0, 60, 6, 79}, false, false},
      {"KZP left 76", "0076", 3, 17, {0, 76, 6, 79}, false, false},
      {"KZP left 79", "0079", 3, 17, {0, 79, 6, 79}, false, false},
      {"KZP 1700", "1700", 3, 17, {}, false, true},
      {"KZP left 80", "0080", 3, 17, {}, false, true},
      {"KZP top -1", "-100", 3, 17, {}, false, true},
  };
  for (const auto& c : cases) {
    const kz::menu_placement p = kz::place_menu_box(c.kzp, c.items, c.max_width);
    EXPECT_EQ(p.kzp_error, c.error) << c.name;
    // With an error there is no box to compare; the case's {} just fills the place.
    if (c.error) {
      continue;
    }
    EXPECT_EQ(p.box.top, c.box.top) << c.name;
    EXPECT_EQ(p.box.left, c.box.left) << c.name;
    EXPECT_EQ(p.box.bottom, c.box.bottom) << c.name;
    EXPECT_EQ(p.box.right, c.box.right) << c.name;
    EXPECT_EQ(p.overflow, c.overflow) << c.name;
  }
}

TEST(MenuPlacement, WindowInsideTheBox) {
  // The window lies 3 rows below the box's top, 1 above its bottom and 2 columns in from each
  // side. A box of columns 76 to 79 gives 78 to 77, a width of 0, and one starting further right a
  // negative width, so code that uses the window must bear right being less than left.
  struct window_case {
    const char* name;
    kz::rect box;
    kz::rect window;
    int width;
  };
  const window_case cases[] = {
      {"default of three items", {5, 30, 11, 50}, {8, 32, 10, 48}, 17},
      {"KZP 0210", {2, 10, 8, 30}, {5, 12, 7, 28}, 17},
      {"cut at row 20 shows 12 rows", {5, 30, 20, 50}, {8, 32, 19, 48}, 17},
      {"cut at column 79", {0, 60, 6, 79}, {3, 62, 5, 77}, 16},
      {"left 76 leaves no width", {0, 76, 6, 79}, {3, 78, 5, 77}, 0},
  };
  for (const auto& c : cases) {
    const kz::rect w = kz::pick_window(c.box);
    EXPECT_EQ(w.top, c.window.top) << c.name;
    EXPECT_EQ(w.left, c.window.left) << c.name;
    EXPECT_EQ(w.bottom, c.window.bottom) << c.name;
    EXPECT_EQ(w.right, c.window.right) << c.name;
    EXPECT_EQ(w.right - w.left + 1, c.width) << c.name;
  }
}

class MenuRun : public MenuTest {};

TEST_F(MenuRun, DrawsTheBoxAndTheBarWhereThePlacementSays) {
  struct drawn_case {
    const char* name;
    const char* kzp;  // nullptr: unset
    kz::rect box;
  };
  const drawn_case cases[] = {
      {"default", nullptr, {5, 30, 11, 50}},
      {"blank KZP", "   ", {5, 30, 11, 50}},
      {"KZP 0210", "0210", {2, 10, 8, 30}},
      {"KZP 05100 is held as 0510", "05100", {5, 10, 11, 30}},
  };
  for (const auto& c : cases) {
    fake = kz_test::fake_platform{};
    if (c.kzp != nullptr) {
      fake.set_env("KZP", c.kzp);
    }
    fake.key(esc);
    EXPECT_EQ(run(tools_tail), 0) << c.name;
    EXPECT_EQ(ch_at(c.box.top, c.box.left), top_left_corner) << c.name;
    EXPECT_EQ(ch_at(c.box.bottom, c.box.right), bottom_right_corner) << c.name;
    EXPECT_NE(fake.row_text(c.box.top + 1).find("Tools"), std::string::npos) << c.name;
    // The window comes from pick_window, which has its own table above, so a wrong inset shows up
    // there first. What is tested here is that the drawing keeps to it.
    const kz::rect w = kz::pick_window(c.box);
    // Shorter texts are filled with blanks to the window's 17 columns, so the bar covers the full
    // width whichever item it is on.
    EXPECT_EQ(fake.row_text(w.top, w.left, 17), "  A. Editor      ") << c.name;
    EXPECT_EQ(fake.row_text(w.top + 1, w.left, 17), "  B. Paint Shop  ") << c.name;
    EXPECT_EQ(fake.row_text(w.bottom, w.left, 17), "  C. Quit        ") << c.name;
    // Comparing the whole list of rows checks two things at once: the first item has the bar and
    // no other row has it.
    EXPECT_EQ(bar_rows(w.left, w.right), std::vector<int>{w.top}) << c.name;
  }
}

TEST_F(MenuRun, TwentyItemsOverflowTheBox) {
  fake.key(esc);
  EXPECT_EQ(run(numbered_tail(20)), 0);
  // Display texts of 13 and 14 characters: box columns 31 to 49, window 33 to 47.
  EXPECT_EQ(ch_at(5, 49), 0x1E);
  // The code page's up and down triangles stand in the right border's corners when the items do
  // not all fit. The window then has rows 8 to 19, so item 12, letter L, is the last one shown.
  EXPECT_EQ(ch_at(20, 49), 0x1F);
  EXPECT_EQ(fake.row_text(8, 33, 15), "  A. Item 1    ");
  EXPECT_EQ(fake.row_text(19, 33, 15), "  L. Item 12   ");
  EXPECT_EQ(ch_at(20, 40), 0xCD) << "row 20 is the box's bottom line";
}

TEST_F(MenuRun, KzpOutOfRangeIsFatalBeforeDrawing) {
  fake.set_env("KZP", "17000");
  // KZP is held to four characters, so 17000 is read as 1700 and the message shows it that way.
  // Row 17 is past 16, the lowest top allowed.
  fake.key(' ');
  EXPECT_EQ(run(tools_tail), 0);
  EXPECT_TRUE(
      kz_test::screen_contains(fake, "KZCHOOSE ERROR: KZP environment variable 1700 is in error!"));
  EXPECT_FALSE(kz_test::screen_contains(fake, "Editor"));
}

TEST_F(MenuRun, WindowsWithoutWidthShowNoItemsButStillChoose) {
  for (const char* kzp : {"0076", "0077", "0078", "0079"}) {
    fake = kz_test::fake_platform{};
    fake.set_env("KZP", kzp);
    fake.key(down);
    fake.key(enter);
    // The keys work on the items and not on what is visible, so Down and Enter still give 2. NC is
    // needed for the checks below: with the full frame, cells left of the box would be written as
    // well.
    EXPECT_EQ(run(" MENU NC T:Tools Editor \"Paint Shop\" Quit"), 2) << kzp;
    // Neither the separator nor the title spills out of the narrow box.
    const int left = std::stoi(std::string(kzp).substr(2));
    for (int row = 0; row <= 6; ++row) {
      for (int column = 0; column < left; ++column) {
        EXPECT_FALSE(fake.shown[static_cast<std::size_t>(row * 80 + column)].known)
            << kzp << ": row " << row << ", column " << column;
      }
    }
    // For three items and row 0 these are the window's rows. All 80 columns are looked at, so a
    // bar drawn from a negative width would be found wherever it landed.
    for (int row = 3; row <= 5; ++row) {
      EXPECT_EQ(fake.row_text(row).find("A."), std::string::npos) << kzp << ", row " << row;
      for (int column = 0; column < 80; ++column) {
        EXPECT_NE(fake.attr_at(row, column), bar_attr) << kzp << ": no bar at " << column;
      }
    }
  }
}

TEST_F(MenuRun, CursorStandsBelowTheWindowWhenTheMenuEnds) {
  struct cursor_case {
    const char* name;
    std::string words;
    int row;
  };
  // The row expected is the one after the box's bottom line: 11 + 1 for three items, 20 + 1 for
  // twenty, whose box is cut. substr(5) takes off " MENU", which read_items must not be given.
  const cursor_case cases[] = {
      {"three items", " T:Tools Editor \"Paint Shop\" Quit", 12},
      {"twenty items", numbered_tail(20).substr(5), 21},
  };
  for (const auto& c : cases) {
    read_items(c.words);
    fake.key(esc);
    auto& m = kz::menu_items();
    // run_menu is called directly, so the cursor is seen as the menu leaves it, before the rest of
    // a program run. Esc gives 0.
    EXPECT_EQ(kz::run_menu(m.full_frame, m.menu_title, m.items, m.item_count, m.max_width), 0)
        << c.name;
    EXPECT_EQ(kz::current_row(), c.row) << c.name;
    EXPECT_EQ(kz::current_column(), 0) << c.name;
    EXPECT_TRUE(kz::console().cursor_visible) << c.name;
  }
}

TEST_F(MenuRun, TitleWidensTheBox) {
  read_items(" T:" + std::string(30, 'x') + " Ed");
  fake.key(esc);
  auto& m = kz::menu_items();
  // "  A. Ed  " has 9 characters and the title 30, so the title sets the width. Rounded up to 31,
  // with 4 columns for the box, that is 35 columns: 23 to 57. One item puts the bottom at 5 + 1 +
  // 3 = 9.
  EXPECT_EQ(kz::menu_width(m.menu_title, m.max_width), 30);
  kz::run_menu(m.full_frame, m.menu_title, m.items, m.item_count, m.max_width);
  EXPECT_EQ(m.item_count, 1) << "the title is no item";
  EXPECT_EQ(ch_at(5, 23), top_left_corner);
  EXPECT_EQ(ch_at(9, 57), bottom_right_corner);
}

TEST_F(MenuRun, SaverStartsOnlyForAText) {
  struct saver_case {
    const char* name;
    const char* kzsav;
    int registered;
    std::string held;
  };
  const saver_case cases[] = {
      {"unset", nullptr, 0, ""},
      {"blanks", "   ", 0, "   "},
      {"a text", "Gone fishing", 1, "Gone fishing"},
      {"cut to 60", "0123456789012345678901234567890123456789012345678901234567890123", 1,
       "012345678901234567890123456789012345678901234567890123456789"},
  };
  for (const auto& c : cases) {
    read_items(" Editor");
    if (c.kzsav != nullptr) {
      fake.set_env("KZSAV", c.kzsav);
    }
    fake.key(esc);
    auto& m = kz::menu_items();
    kz::run_menu(m.full_frame, m.menu_title, m.items, m.item_count, m.max_width);
    EXPECT_EQ(kz::periodic_count(), c.registered) << c.name;
    // The screen saver is set up with KZSAV as read, cut at 60.
    EXPECT_EQ(kz::saver().saver_text, c.registered ? c.held : "") << c.name;
  }
}

// ---- keys

class MenuKeys : public MenuTest {};

TEST_F(MenuKeys, ChoicesAndTheirErrorlevels) {
  struct key_case {
    const char* name;
    std::string tail;
    std::vector<std::uint16_t> keys;
    int level;
    std::string chosen;  // text after "Executing: ", empty for none
  };
  // Letters choose at once, without Enter, and a letter that several items bear takes the first:
  // in 30 items, 26 to 30 all bear Z and z gives 26. Insert and Delete stand for R and S, the 18th
  // and 19th letters, so they need a menu of 20 items to choose anything.
  const key_case cases[] = {
      {"Enter on the first item", tools_tail, {enter}, 1, "Editor"},
      {"Down Down Enter", tools_tail, {down, down, enter}, 3, "Quit"},
      {"b chooses item 2", tools_tail, {'b'}, 2, "Paint Shop"},
      {"B chooses item 2", tools_tail, {'B'}, 2, "Paint Shop"},
      {"G belongs to no item", tools_tail, {'G', esc}, 0, ""},
      {"G then Enter keeps the bar", tools_tail, {down, 'G', enter}, 2, "Paint Shop"},
      {"Esc", tools_tail, {down, esc}, 0, ""},
      {"Left and Right do nothing",
       tools_tail,
       {down, kz::keys::left, kz::keys::right, enter},
       2,
       "Paint Shop"},
      {"another key does nothing", tools_tail, {'?', down, enter}, 2, "Paint Shop"},
      {"Z in 30 items chooses 26", numbered_tail(30), {'z'}, 26, "Item 26"},
      {"F10 acts as D", numbered_tail(4), {kz::keys::f10}, 4, "Item 4"},
      {"Insert acts as R", numbered_tail(20), {kz::keys::insert}, 18, "Item 18"},
      {"Delete acts as S", numbered_tail(20), {kz::keys::del}, 19, "Item 19"},
      {"paging keys reach the pick list", numbered_tail(30), {kz::keys::end, enter}, 30, "Item 30"},
  };
  for (const auto& c : cases) {
    fake = kz_test::fake_platform{};
    for (const auto key : c.keys) {
      fake.key(key);
    }
    EXPECT_EQ(run(c.tail), c.level) << c.name;
    // Without a choice, row 23 must still show what the frame put there, since the "Executing: "
    // line would replace it.
    if (c.chosen.empty()) {
      EXPECT_NE(fake.row_text(23).find("Space Remaining on Drive C:"), std::string::npos)
          << c.name << ": row 23 as the frame drew it";
      EXPECT_EQ(fake.row_text(23).find("Executing"), std::string::npos) << c.name;
      continue;
    }
    const std::string line = "Executing: " + c.chosen;
    EXPECT_EQ(fake.row_text(23, 1, 78), centred_on_row_23(line)) << c.name;
    // The attribute is read at the line's first character: "Executing: Quit" has 15 characters and
    // starts at column 32.
    EXPECT_EQ(fake.attr_at(23, (80 - static_cast<int>(line.size())) / 2), highlight_attr) << c.name;
  }
}

TEST_F(MenuKeys, ItemOfLetter) {
  read_items(" Editor \"Paint Shop\" Quit");
  const auto& items = kz::menu_items().items;
  struct letter_case {
    const char* name;
    std::uint16_t key;
    int item;
  };
  const letter_case cases[] = {
      {"a", 'a', 1},
      {"C", 'C', 3},
      {"d bears nothing", 'd', 0},
      {"digit", '1', 0},
      {"Enter", enter, 0},
      {"F1", kz::keys::f1, 0},
      {"F10 is D, which no item bears", kz::keys::f10, 0},
      {"Alt-B's scan code is a digit's code", 0x8030, 0},
      {"Insert is R", kz::keys::insert, 0},
  };
  for (const auto& c : cases) {
    // 0 can stand for no item because items count from 1. F10 becomes D, which would be item 4,
    // and with three items that gives 0 and not a number past the end.
    EXPECT_EQ(kz::item_of_letter(c.key, items, 3), c.item) << c.name;
  }
}

TEST(MenuInfo, F1ShowsTheInformationScreenAndComesBack) {
  // This machine also keeps the screen as it was at each wait for a key, which the final screen
  // alone could not show.
  kz_test::recording_platform machine;
  machine.key(down);
  machine.key(kz::keys::f1);
  machine.key(' ');  // ends the information screen
  machine.key(enter);
  EXPECT_EQ(kz_test::run_program(machine, tools_tail), 2);
  // Four keys mean four waits, counted from 0: wait 1 is the menu after Down, wait 2 the
  // information screen, and wait 3 the menu again. The assertion stops the test here if a wait is
  // absent, before the screens are read by number.
  ASSERT_EQ(machine.presents_at_wait.size(), 4U);
  EXPECT_FALSE(machine.screen_at_wait(2) == machine.screen_at_wait(1))
      << "the information screen is shown";
  // The whole screens are compared, so the return must bring back the box, the frame and the bar
  // exactly; the result of 2 shows that the key loop kept its place too.
  EXPECT_TRUE(machine.screen_at_wait(3) == machine.screen_at_wait(1))
      << "the menu is back, bar on item 2";
}

}  // namespace
