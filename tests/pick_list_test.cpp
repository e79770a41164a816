// The pick list on the fake machine: paging and scrolling tables, the bar's colours and width,
// what a call keeps between calls, which rows a one-line move rewrites, and windows that must
// draw nothing. Cells are read straight from the screen state.
#include "menu/pick_list.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/cells.hpp"
#include "console/console.hpp"
#include "console/key_waits.hpp"
#include "fake/program_run.hpp"

namespace {

using kz::keys::down;
using kz::keys::end;
using kz::keys::enter;
using kz::keys::esc;
using kz::keys::home;
using kz::keys::pgdn;
using kz::keys::pgup;
using kz::keys::up;

// These two values tell the tests where the bar is: SetUp makes them the console's current and
// alternate attributes, pick_list exchanges them for the bar's row, and rows_in then finds that
// row by its attribute. They must differ, or each row would look like the bar.
constexpr std::uint8_t row_attr = 0x1F;
constexpr std::uint8_t bar_attr = 0x71;

// Lets a test act on the screen just before a key arrives, as the screen stands mid-call.
class hooked_platform : public kz_test::fake_platform {
 public:
  // Called with the number of keys handed over so far.
  std::function<void(int)> before_key;
  // Counts calls to read_key, so it matches the number of keys handed over as long as each call
  // returns one.
  int reads = 0;
  std::optional<std::uint16_t> read_key(std::optional<std::int64_t> deadline_ns) override {
    if (before_key) {
      // The hook runs before the count goes up, so it gets 0 ahead of the first key, and n once n
      // keys have been taken.
      before_key(reads);
    }
    ++reads;
    return fake_platform::read_key(deadline_ns);
  }
};

// The window used by most cases: 12 rows (5 to 16), 20 columns (10 to 29).
constexpr int win_top = 5;
constexpr int win_left = 10;
constexpr int win_bottom = 16;
constexpr int win_right = 29;
constexpr int win_width = win_right - win_left + 1;

// Numbers below 10 get a leading zero, so names from 1 to 99 have the same length: 7 gives "Entry
// 07".
std::string entry_name(int n) {
  return "Entry " + std::string(n < 10 ? "0" : "") + std::to_string(n);
}

std::string padded(std::string t, int width) {
  // resize also cuts a text longer than the width, so the result has exactly width characters.
  t.resize(static_cast<std::size_t>(width), ' ');
  return t;
}

class PickList : public ::testing::Test {
 protected:
  // Table tests call this again for each row, to start that row from a new program state. Clearing
  // the hook matters there: a hook left from the row before would hold references to that row's
  // ended locals.
  void SetUp() override {
    kz_test::start_program(fake);
    fake.before_key = nullptr;
    fake.reads = 0;
    kz::console().current_attribute = row_attr;
    kz::console().alternate_attribute = bar_attr;
  }

  // Creating the list also puts the saved window top back to 1, so a test that needs a saved top
  // must build its list first and call leave_window_at after it.
  kz::string_list numbered(int count) {
    kz::string_list list = kz::list_create();
    for (int n = 1; n <= count; ++n) {
      kz::list_append(list, entry_name(n));
    }
    return list;
  }

  // Cells lie row by row, 80 to a row, so row 5, column 10 is index 410. The position is not
  // checked against the grid.
  static const kz::cell& at(int row, int column) {
    return kz::console().cells[static_cast<std::size_t>(row * 80 + column)];
  }
  static std::string cells_text(int row, int column, int length) {
    std::string s;
    for (int c = column; c < column + length; ++c) {
      s += static_cast<char>(at(row, c).ch);
    }
    return s;
  }
  static std::string window_row(int row) { return cells_text(row, win_left, win_width); }
  // Window row offsets whose every cell bears the attribute.
  static std::vector<int> rows_in(std::uint8_t attr) {
    std::vector<int> rows;
    for (int r = win_top; r <= win_bottom; ++r) {
      bool all = true;
      for (int c = win_left; c <= win_right; ++c) {
        all = all && at(r, c).attr == attr;
      }
      if (all) {
        rows.push_back(r - win_top);
      }
    }
    return rows;
  }

  // An earlier call that left the window at entry top (1, or one past the first window's end),
  // as the next call with keep finds it.
  void leave_window_at(const kz::string_list& list, int top) {
    int current = top;
    // The first flag makes the call draw and return without reading a key. From a top of 1 the
    // window moves only if current lies past entry 12, which is why a top of 2 to 12 cannot be set
    // this way.
    kz::pick_list(list, win_top, win_left, win_bottom, win_right, current, true, true);
    ASSERT_EQ(kz::pick_list_module().top_index, top);
  }

  // pick_list changes current through a reference; here that is the local copy, returned as the
  // result: the chosen entry, or 0 after Esc.
  int run(const kz::string_list& list, int current, bool keep = true) {
    kz::pick_list(list, win_top, win_left, win_bottom, win_right, current, false, keep);
    return current;
  }

  // The window shows entries first to last from its first row, blanks below, the bar on
  // entry bar.
  void expect_window(int first, int last, int bar, const std::string& name) {
    for (int i = 0; i <= win_bottom - win_top; ++i) {
      const int n = first + i;
      const std::string expected =
          n <= last ? padded(entry_name(n), win_width) : std::string(win_width, ' ');
      EXPECT_EQ(window_row(win_top + i), expected) << name << ", row " << i;
    }
    // Comparing with a one-element list also proves that no second row still bears the bar's
    // colours.
    EXPECT_EQ(rows_in(bar_attr), std::vector<int>{bar - first}) << name;
    EXPECT_EQ(kz::pick_list_module().top_index, first) << name;
  }

  hooked_platform fake;
};

TEST_F(PickList, PagingAndLines) {
  struct paging_case {
    const char* name;
    int count;
    std::vector<std::uint16_t> keys;
    int bar;
    int first;
    int last;
  };
  // The window holds 12 rows, so with 30 entries the last full window starts at 30 - 12 + 1 = 19.
  // PgDn adds 12 to bar and top, each with its own limit: the bar goes 1, 13, 25, 30 while the top
  // goes 1, 13, 19, 19. PgUp then takes 12 from both, giving 18 and 7.
  const paging_case cases[] = {
      {"PgDn from the start", 30, {pgdn}, 13, 13, 24},
      {"PgDn twice stops at the end", 30, {pgdn, pgdn}, 25, 19, 30},
      {"PgDn thrice moves only the bar", 30, {pgdn, pgdn, pgdn}, 30, 19, 30},
      {"PgUp after three PgDn", 30, {pgdn, pgdn, pgdn, pgup}, 18, 7, 18},
      {"PgUp at the start", 30, {pgup}, 1, 1, 12},
      {"End", 30, {end}, 30, 19, 30},
      {"End then Home", 30, {end, home}, 1, 1, 12},
      {"Down to the foot stays in the window", 30, std::vector<std::uint16_t>(11, down), 12, 1, 12},
      {"Down at the foot scrolls one line", 30, std::vector<std::uint16_t>(12, down), 13, 2, 13},
      {"Down on the last entry stays", 30, {end, down}, 30, 19, 30},
      {"Up on the first entry stays", 30, {up}, 1, 1, 12},
      {"Up at the head scrolls back",
       30,
       {end, up, up, up, up, up, up, up, up, up, up, up, up},
       18,
       18,
       29},
      {"few entries: PgDn", 5, {pgdn}, 5, 1, 5},
      {"few entries: End", 5, {end}, 5, 1, 5},
      {"few entries: PgDn then PgUp", 5, {pgdn, pgup}, 1, 1, 5},
      {"few entries: End then Home", 5, {end, home}, 1, 1, 5},
      {"few entries: Down past the last", 5, {down, down, down, down, down, down}, 5, 1, 5},
      {"exactly a window full: End", 12, {end}, 12, 1, 12},
  };
  for (const auto& c : cases) {
    SetUp();
    const kz::string_list list = numbered(c.count);
    for (const auto key : c.keys) {
      fake.key(key);
    }
    // Enter ends the call and leaves the bar drawn, so the window can be examined afterwards.
    fake.key(enter);
    EXPECT_EQ(run(list, 1), c.bar) << c.name;
    expect_window(c.first, std::min(c.last, c.count), c.bar, c.name);
  }
}

TEST_F(PickList, WhereACallStarts) {
  struct start_case {
    const char* name;
    int saved_top;
    int current;
    bool keep;
    int bar;
    int first;
  };
  // When current lies outside the saved window, it becomes the new top entry, even near the end of
  // the list: current 20 shows entries 20 to 30 and one blank row, where paging would have stopped
  // at top 19.
  const start_case cases[] = {
      {"current past the count starts on 1", 1, 40, true, 1, 1},
      {"current 1 resets a saved window", 19, 1, true, 1, 1},
      {"current above a saved window moves it", 19, 2, true, 2, 2},
      {"saved window kept when the bar is inside", 19, 25, true, 25, 19},
      {"current below a saved window moves it", 1, 20, true, 20, 20},
      {"without keep everything starts at 1", 19, 25, false, 1, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    const kz::string_list list = numbered(30);
    // This must follow numbered, which resets the saved top.
    leave_window_at(list, c.saved_top);
    int current = c.current;
    kz::pick_list(list, win_top, win_left, win_bottom, win_right, current, true, c.keep);
    EXPECT_EQ(current, c.bar) << c.name;
    expect_window(c.first, std::min(c.first + 11, 30), c.bar, c.name);
  }
}

TEST_F(PickList, EndingKeys) {
  const kz::string_list list = numbered(30);
  fake.key(down);
  fake.key(esc);
  // The bar stood on entry 2 when Esc came, so 0 shows that the position is dropped.
  EXPECT_EQ(run(list, 1), 0) << "Esc gives no item";
  EXPECT_EQ(kz::pick_list_module().top_index, 1);

  fake.key('x');
  EXPECT_EQ(run(list, 7), 7) << "with keep an unknown key hands back the current item";
  // The caller learns from last_key which key ended the call, as the returned item alone does not
  // tell.
  EXPECT_EQ(kz::last_key(), 'x');
  EXPECT_TRUE(rows_in(bar_attr).empty()) << "the bar is taken off before handing back";

  fake.key('x');
  fake.key(down);
  fake.key(enter);
  // Without keep the 7 is ignored and the bar starts on 1; the x does nothing, and Down then gives
  // 2.
  EXPECT_EQ(run(list, 7, false), 2) << "without keep an unknown key is ignored";
}

TEST_F(PickList, RowsAreCutAndPaddedAndTheBarSwapsColours) {
  kz::string_list list = kz::list_create();
  const std::string long_entry = "A text much longer than the window is wide";
  kz::list_append(list, long_entry);
  kz::list_append(list, "Short");
  kz::set_position(0, 0);
  int current = 2;
  kz::pick_list(list, win_top, win_left, win_bottom, win_right, current, true, true);

  EXPECT_EQ(window_row(win_top), long_entry.substr(0, win_width));
  EXPECT_EQ(window_row(win_top + 1), padded("Short", win_width));
  EXPECT_EQ(rows_in(bar_attr), std::vector<int>{1}) << "the bar spans the whole width";
  EXPECT_EQ(rows_in(row_attr).size(), 11U) << "other rows and the blanks below are plain";
  // A cell not yet written is not known, so these two checks catch text or padding that runs over
  // either edge of the window.
  EXPECT_FALSE(at(win_top, win_right + 1).known) << "nothing right of the window";
  EXPECT_FALSE(at(win_top, win_left - 1).known) << "nothing left of the window";
  EXPECT_EQ(kz::console().current_attribute, row_attr) << "attributes exchanged back";
  EXPECT_EQ(kz::console().alternate_attribute, bar_attr);
}

TEST_F(PickList, ControlBytesInAnEntryStayInTheirCells) {
  kz::string_list list = kz::list_create();
  // The entry is 19 characters long, one less than the window's width, so each control byte takes
  // one cell and a single blank follows.
  kz::list_append(list, "Tab\there\rCR\nLF\abell");
  int current = 1;
  kz::pick_list(list, win_top, win_left, win_bottom, win_right, current, true, true);
  EXPECT_EQ(window_row(win_top), padded("Tab\there\rCR\nLF\abell", win_width));
  EXPECT_FALSE(at(win_top, win_right + 1).known);
  // A carriage return that was obeyed would have gone on writing at column 0; a line feed would
  // have shown up in the row below, checked next.
  EXPECT_FALSE(at(win_top, 0).known);
  EXPECT_EQ(window_row(win_top + 1), std::string(win_width, ' '));
  EXPECT_EQ(fake.bells, 0);
}

TEST_F(PickList, OneLineMovesRewriteOnlyTheTwoBarRows) {
  // Every window cell is marked just before the observed key arrives; rows the move does not
  // rewrite keep their marks (moved along when the window scrolls).
  struct line_case {
    const char* name;
    std::vector<std::uint16_t> setup;  // keys before the observed one
    std::uint16_t key;
    int first_row;  // the two rewritten rows, top one first
    int first_entry;
    int bar_row;
  };
  auto repeated = [](std::vector<std::uint16_t> head, int n, std::uint16_t key) {
    head.insert(head.end(), static_cast<std::size_t>(n), key);
    return head;
  };
  // first_row and bar_row count from the window's top. In the second case 11 Downs put the bar on
  // entry 12 in the last row; the next one scrolls to top 2, so rows 10 and 11 are written with
  // entries 12 and 13 and the marks above them move up. The last case mirrors this at the head,
  // writing entries 1 and 2.
  const line_case cases[] = {
      {"Down inside the window", {down, down, down}, down, 3, 4, 4},
      {"Down at the foot scrolls the marks up", repeated({}, 11, down), down, 10, 12, 11},
      {"Up inside the window", {down}, up, 0, 1, 0},
      {"Up at the head scrolls the marks down", repeated(repeated({}, 12, down), 11, up), up, 0, 1,
       0},
  };
  const std::string mark(win_width, '#');
  for (const auto& c : cases) {
    SetUp();
    const kz::string_list list = numbered(30);
    for (const auto key : c.setup) {
      fake.key(key);
    }
    fake.key(c.key);
    fake.key(enter);
    // The read with this index hands over the observed key, since the setup keys used the indexes
    // from 0 up to one less.
    const int observed = static_cast<int>(c.setup.size());
    fake.before_key = [&](int read) {
      if (read != observed) {
        return;
      }
      for (int r = win_top; r <= win_bottom; ++r) {
        for (int col = win_left; col <= win_right; ++col) {
          // Only the character is replaced; the attributes stay, so the bar can still be found by
          // its colours at the end.
          kz::console().cells[static_cast<std::size_t>(r * 80 + col)].ch = '#';
        }
      }
    };
    run(list, 1);
    for (int i = 0; i < 12; ++i) {
      const bool rewritten = i == c.first_row || i == c.first_row + 1;
      const std::string expected =
          rewritten ? padded(entry_name(c.first_entry + i - c.first_row), win_width) : mark;
      EXPECT_EQ(window_row(win_top + i), expected) << c.name << ", row " << i;
    }
    EXPECT_EQ(rows_in(bar_attr), std::vector<int>{c.bar_row}) << c.name;
  }
}

TEST_F(PickList, WindowsWithoutRoomDrawNothing) {
  struct empty_case {
    const char* name;
    int top;
    int left;
    int bottom;
    int right;
  };
  // The menu's window for KZP left columns 76 to 79, and a window without rows.
  const empty_case cases[] = {
      {"no width", 3, 78, 5, 77},        {"width minus one", 3, 79, 5, 77},
      {"width minus two", 3, 80, 5, 77}, {"width minus three", 3, 81, 5, 77},
      {"no rows", 9, 10, 8, 29},
  };
  for (const auto& c : cases) {
    SetUp();
    const kz::string_list list = numbered(30);
    // This is a copy of the whole grid, so the comparison after the call also catches cells
    // written outside the window.
    const kz::cell_grid before = kz::console().cells;
    for (const auto key : {down, down, pgdn, up, enter}) {
      fake.key(key);
    }
    int current = 1;
    kz::pick_list(list, c.top, c.left, c.bottom, c.right, current, false, true);
    // The windows differ in height, and with it how far PgDn goes, so the test asks only that the
    // bar has left entry 1.
    EXPECT_GT(current, 1) << c.name << ": the keys still move the bar";
    EXPECT_TRUE(kz::console().cells == before) << c.name << ": no cell written";
  }
}

TEST_F(PickList, ARowEndingInTheLastCellDoesNotScroll) {
  const kz::string_list list = numbered(3);
  // The text in the row above serves as a witness: a scroll caused by filling column 79 of row 24
  // would move it up.
  kz::set_position(23, 0);
  kz::show_text("above");
  int current = 1;
  kz::pick_list(list, 24, 60, 24, 79, current, true, true);
  EXPECT_EQ(cells_text(24, 60, 20), padded(entry_name(1), 20));
  EXPECT_EQ(cells_text(23, 0, 5), "above");
  EXPECT_EQ(kz::console().pending_scrolls, 0);
}

TEST_F(PickList, ListEntries) {
  kz::string_list list = numbered(2);
  EXPECT_EQ(kz::list_count(list), 2);
  // Entries count from 1. Index 0 gives an empty text, whereas an index past the last entry ends
  // the program with runtime error 308, as the read of entry 4 in a list of 3 shows below.
  EXPECT_EQ(kz::list_get(list, 0), "");
  EXPECT_EQ(kz::list_get(list, 2), entry_name(2));
  kz::list_append(list, std::string(300, 'x'));
  EXPECT_EQ(kz::list_get(list, 3).size(), 255U) << "an entry keeps 255 characters";
  leave_window_at(numbered(30), 19);
  // The returned list is not needed; the call is made for its effect on the saved top, which was
  // 19 just before.
  kz::list_create();
  EXPECT_EQ(kz::pick_list_module().top_index, 1) << "a new list starts at the top";

  EXPECT_EQ(kz_test::run_until_exit([&] { kz::list_get(list, 4); }), 255);
  EXPECT_NE(fake.out.find("308"), std::string::npos);
}

TEST_F(PickList, AnEmptyListClearsTheWindowThenStops) {
  const kz::string_list list = kz::list_create();
  kz::set_position(win_top, win_left);
  // Old text in the window's first row shows whether the rows are blanked before the missing first
  // entry stops the program.
  kz::show_text("old text");
  int current = 1;
  const int code = kz_test::run_until_exit(
      [&] { kz::pick_list(list, win_top, win_left, win_bottom, win_right, current, true, true); });
  EXPECT_EQ(code, 255);
  EXPECT_NE(fake.out.find("runtime error 308"), std::string::npos);
  EXPECT_EQ(window_row(win_top), std::string(win_width, ' '));
}

}  // namespace
