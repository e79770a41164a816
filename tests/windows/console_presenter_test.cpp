// The console presenter against a console of its own: a screen buffer of cells that the plans
// are carried out on as the machine does (scroll, read back, write), so each case checks what
// the console shows afterwards and how much was written.
#include "platform/windows/console_presenter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kz::cell;
using kz::console_cell;
using kz::console_window;
using kz::screen_frame;

// A screen buffer with its visible window, written to as WriteConsoleOutputW would.
struct test_console {
  int width;
  int height;
  console_window window;
  std::vector<console_cell> cells;
  kz::screen_position cursor{0, 0};
  bool cursor_visible = true;
  int written_cells = 0;
  int writes = 0;
  int reads = 0;
  // Reads give back only the nearest legacy colours, as a console whose cells hold colours a
  // terminal host set by VT sequences does: here without the intensity bits.
  bool approximate_reads = false;

  test_console(int w, int h, console_window win) : width(w), height(h), window(win) {
    // What stood there before: a dot in colour 0x1E everywhere, so it is told apart from blanks.
    cells.assign(static_cast<std::size_t>(w * h), console_cell{L'.', 0x1E});
  }
  // The buffer to a new size as a console resizes it: what it held stays at the top left, new
  // cells are blank; the window is the whole buffer, as in a pseudo console.
  void resize(int w, int h) {
    std::vector<console_cell> grown(static_cast<std::size_t>(w * h), console_cell{L' ', 0x07});
    for (int row = 0; row < std::min(h, height); ++row) {
      for (int column = 0; column < std::min(w, width); ++column) {
        grown[static_cast<std::size_t>(row * w + column)] = at(row, column);
      }
    }
    cells = std::move(grown);
    width = w;
    height = h;
    window = console_window{0, 0, h, w};
  }
  console_cell& at(int row, int column) {
    return cells[static_cast<std::size_t>(row * width + column)];
  }
  // The row of the buffer as text.
  std::wstring text(int row, int column, int length) {
    std::wstring out;
    for (int i = 0; i < length; ++i) {
      out += at(row, column + i).ch;
    }
    return out;
  }

  void apply(kz::console_presenter& p, const screen_frame& frame) {
    kz::console_plan plan = kz::console_presenter_plan(p, frame);
    for (int n = 0; n < plan.scroll_lines; ++n) {
      const int bottom = window.top + window.rows - 1;
      for (int row = 0; row < bottom; ++row) {
        for (int column = 0; column < width; ++column) {
          at(row, column) = at(row + 1, column);
        }
      }
      for (int column = 0; column < width; ++column) {
        at(bottom, column) = console_cell{L' ', p.blank_attr};
      }
    }
    for (kz::console_block& block : plan.blocks) {
      if (block.read_first) {
        ++reads;
        for (int y = 0; y < block.rect.rows; ++y) {
          for (int x = 0; x < block.rect.columns; ++x) {
            console_cell read = at(block.rect.top + y, block.rect.left + x);
            if (approximate_reads) {
              read.attr &= 0x77;
            }
            block.cells[static_cast<std::size_t>(y * block.rect.columns + x)] = read;
          }
        }
      }
    }
    kz::console_presenter_commit(p, frame, plan);
    for (const kz::console_block& block : plan.blocks) {
      ++writes;
      for (int y = 0; y < block.rect.rows; ++y) {
        for (int x = 0; x < block.rect.columns; ++x) {
          at(block.rect.top + y, block.rect.left + x) =
              block.cells[static_cast<std::size_t>(y * block.rect.columns + x)];
          ++written_cells;
        }
      }
    }
    if (plan.cursor) {
      cursor = *plan.cursor;
    }
    if (plan.cursor_visible) {
      cursor_visible = *plan.cursor_visible;
    }
  }
};

struct screen {
  kz::cell_grid cells{};
  screen_frame frame;
  screen() { frame.cells = &cells; }
  void put(int row, int column, const std::string& s, std::uint8_t attr = 0x07) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      cells[static_cast<std::size_t>(row * kz::screen_columns + column) + i] =
          cell{static_cast<std::uint8_t>(s[i]), attr, true};
    }
  }
  void fill(std::uint8_t ch, std::uint8_t attr) { cells.fill(cell{ch, attr, true}); }
};

kz::console_presenter presenter_for(const test_console& console) {
  kz::console_presenter p;
  kz::console_presenter_reset(p, console.window, 0x07);
  return p;
}

TEST(ConsolePresenter, ScreenSitsAtTheWindowsBottomLeft) {
  // A window of 100 x 30 scrolled down to rows 10-39 of a 120-column buffer.
  test_console console(120, 50, console_window{10, 0, 30, 100});
  kz::console_presenter p = presenter_for(console);
  screen s;
  s.put(0, 0, "top");
  s.put(24, 77, "end", 0x1F);
  console.apply(p, s.frame);
  EXPECT_EQ(console.text(15, 0, 4), L"top.");
  EXPECT_EQ(console.text(39, 76, 5), L".end.");
  EXPECT_EQ(console.at(39, 78).attr, 0x1F);
  // Cells the program never drew stay as the console had them, also between changed ones.
  EXPECT_EQ(console.at(15, 3), (console_cell{L'.', 0x1E}));
  EXPECT_EQ(console.at(20, 0), (console_cell{L'.', 0x1E}));
}

TEST(ConsolePresenter, OnlyChangedRowsAreWritten) {
  test_console console(80, 25, console_window{0, 0, 25, 80});
  kz::console_presenter p = presenter_for(console);
  screen s;
  s.fill(' ', 0x17);
  s.frame.full_clear = true;
  s.frame.clear_attribute = 0x17;
  console.apply(p, s.frame);
  EXPECT_EQ(console.writes, 1);
  EXPECT_EQ(console.written_cells, 2000);

  s.frame.full_clear = false;
  console.writes = console.written_cells = console.reads = 0;
  console.apply(p, s.frame);
  EXPECT_EQ(console.writes, 0) << "nothing changed";

  // The bar moves from row 5 to row 9: two rows, each only as wide as its change ("A. One" in
  // the old colours, all ten cells of the bar in its new colour).
  s.put(5, 10, "  A. One  ", 0x17);
  s.put(9, 10, "  E. Five ", 0x71);
  console.apply(p, s.frame);
  EXPECT_EQ(console.writes, 2);
  EXPECT_EQ(console.written_cells, 6 + 10);
  EXPECT_EQ(console.reads, 0) << "every cell is known after the clear";
  EXPECT_EQ(console.text(9, 10, 10), L"  E. Five ");
  EXPECT_EQ(console.at(9, 12).attr, 0x71);

  // Changes on neighbouring rows make one rectangle.
  console.writes = console.written_cells = 0;
  s.put(11, 2, "x");
  s.put(12, 6, "y");
  console.apply(p, s.frame);
  EXPECT_EQ(console.writes, 1);
  EXPECT_EQ(console.written_cells, 2 * 5);
}

TEST(ConsolePresenter, FullClearBlanksTheWholeWindowInOneWrite) {
  test_console console(100, 40, console_window{5, 0, 30, 100});
  kz::console_presenter p = presenter_for(console);
  screen s;
  s.fill(' ', 0x1F);
  s.put(0, 0, "Title", 0x1F);
  s.frame.full_clear = true;
  s.frame.clear_attribute = 0x1F;
  console.apply(p, s.frame);
  EXPECT_EQ(console.writes, 1);
  EXPECT_EQ(console.written_cells, 30 * 100);
  EXPECT_EQ(console.at(5, 99), (console_cell{L' ', 0x1F})) << "beside and above the screen";
  EXPECT_EQ(console.text(10, 0, 5), L"Title");
  EXPECT_EQ(console.at(4, 0), (console_cell{L'.', 0x1E})) << "above the window: untouched";
}

TEST(ConsolePresenter, CellBackToNeverDrawnShowsWhatStoodThere) {
  test_console console(80, 25, console_window{0, 0, 25, 80});
  console.at(10, 20) = console_cell{L'Q', 0x4E};
  kz::console_presenter p = presenter_for(console);
  screen s;
  s.put(10, 18, "info", 0x70);
  console.apply(p, s.frame);
  EXPECT_EQ(console.text(10, 18, 4), L"info");
  EXPECT_EQ(console.reads, 1);
  // The information screen goes: the saved area comes back as never drawn.
  for (int i = 0; i < 4; ++i) {
    s.cells[10 * 80 + 18 + i] = cell{};
  }
  console.apply(p, s.frame);
  EXPECT_EQ(console.at(10, 20), (console_cell{L'Q', 0x4E}));
  EXPECT_EQ(console.at(10, 18), (console_cell{L'.', 0x1E}));
}

TEST(ConsolePresenter, CellsNeitherDrawnNorKnownAreNotWrittenBack) {
  // An error's two lines over the shell's text, with no clear: the shorter line's rectangle
  // stays its own, so the shell's cells beside it are not read and written back in their
  // nearest legacy colours.
  test_console console(80, 25, console_window{0, 0, 25, 80});
  console.approximate_reads = true;
  kz::console_presenter p = presenter_for(console);
  screen s;
  s.put(23, 0, "KZCHOOSE ERROR: No menu items given!");
  s.put(24, 0, "Press any key to continue...");
  console.apply(p, s.frame);
  EXPECT_EQ(console.text(23, 0, 37), L"KZCHOOSE ERROR: No menu items given!.");
  EXPECT_EQ(console.text(24, 0, 29), L"Press any key to continue....");
  for (int column = 28; column < 80; ++column) {
    ASSERT_EQ(console.at(24, column), (console_cell{L'.', 0x1E})) << column;
  }
  EXPECT_EQ(console.writes, 2);
  // A rectangle over both rows would take in the shell's cell at row 24, column 29.
  s.put(23, 0, "x");
  s.put(24, 30, "y");
  console.writes = 0;
  console.apply(p, s.frame);
  EXPECT_EQ(console.writes, 2);
  EXPECT_EQ(console.at(24, 29), (console_cell{L'.', 0x1E}));
  // Where every cell between is the program's, neighbouring rows still make one.
  s.put(23, 1, "y");
  s.put(24, 2, "z");
  console.writes = 0;
  console.apply(p, s.frame);
  EXPECT_EQ(console.writes, 1);
}

TEST(ConsolePresenter, SmallWindowShowsWhatFits) {
  test_console console(60, 20, console_window{0, 0, 20, 60});
  kz::console_presenter p = presenter_for(console);
  screen s;
  s.put(0, 0, "cut away");
  s.put(5, 0, "row five");
  s.put(24, 55, "0123456789");
  console.apply(p, s.frame);
  EXPECT_EQ(console.text(0, 0, 8), L"row five");
  EXPECT_EQ(console.text(19, 55, 5), L"01234");
  EXPECT_EQ(console.written_cells, 8 + 5);
}

TEST(ConsolePresenter, GlyphsAndAttributes) {
  test_console console(80, 25, console_window{0, 0, 25, 80});
  kz::console_presenter p = presenter_for(console);
  screen s;
  s.put(0, 0, std::string("\x01\x1b\x00\xb0\xc9", 5), 0xF4);
  console.apply(p, s.frame);
  // 0x00 holds a character the code page cannot: '?'.
  EXPECT_EQ(console.text(0, 0, 5), L"\u263a\u2190?\u2591\u2554");
  // The blink bit is not shown: the console would take it as a bright background.
  EXPECT_EQ(console.at(0, 0).attr, 0x74);
}

TEST(ConsolePresenter, ScrollMovesWhatStoodAboveUp) {
  test_console console(80, 30, console_window{0, 0, 30, 80});
  console.at(0, 0) = console_cell{L'A', 0x07};
  console.at(1, 0) = console_cell{L'B', 0x07};
  kz::console_presenter p = presenter_for(console);
  screen s;
  s.put(24, 0, "line 1");
  console.apply(p, s.frame);
  EXPECT_EQ(console.text(29, 0, 6), L"line 1");
  // The console stream scrolled the screen once and wrote a new bottom line.
  std::copy(s.cells.begin() + 80, s.cells.end(), s.cells.begin());
  std::fill(s.cells.end() - 80, s.cells.end(), cell{' ', 0x07, true});
  s.put(24, 0, "line 2");
  s.frame.scrolls = 1;
  console.apply(p, s.frame);
  EXPECT_EQ(console.at(0, 0).ch, L'B');
  EXPECT_EQ(console.text(28, 0, 6), L"line 1");
  EXPECT_EQ(console.text(29, 0, 7), L"line 2 ");
}

TEST(ConsolePresenter, CursorFollowsDirectModeOnly) {
  test_console console(80, 40, console_window{10, 0, 30, 80});
  kz::console_presenter p = presenter_for(console);
  screen s;
  s.frame.direct_mode = true;
  s.frame.cursor_position = kz::screen_position{24, 0};
  s.frame.cursor_visible = false;
  console.apply(p, s.frame);
  EXPECT_EQ(console.cursor, (kz::screen_position{39, 0}));
  EXPECT_FALSE(console.cursor_visible);

  // Standard-output mode: the cursor belongs to the text; visibility still follows.
  console.cursor = kz::screen_position{3, 3};
  s.frame.direct_mode = false;
  s.frame.cursor_position = kz::screen_position{5, 5};
  s.frame.cursor_visible = true;
  console.apply(p, s.frame);
  EXPECT_EQ(console.cursor, (kz::screen_position{3, 3}));
  EXPECT_TRUE(console.cursor_visible);

  // A position outside the window is held at its edge.
  s.frame.direct_mode = true;
  s.frame.cursor_position = kz::screen_position{-20, 200};
  console.apply(p, s.frame);
  EXPECT_EQ(console.cursor, (kz::screen_position{10, 79}));
}

TEST(ConsolePresenter, MovedWindowGetsTheScreenAgain) {
  test_console console(80, 50, console_window{0, 0, 25, 80});
  kz::console_presenter p = presenter_for(console);
  screen s;
  s.put(24, 0, "bottom");
  console.apply(p, s.frame);
  EXPECT_EQ(console.text(24, 0, 6), L"bottom");
  console.window = console_window{20, 0, 25, 80};
  kz::console_presenter_move(p, console.window);
  console.apply(p, s.frame);
  EXPECT_EQ(console.text(44, 0, 6), L"bottom");
}

// A window that changes size under a full-screen display is cleared whole before the screen is
// drawn at its new bottom-left: no row above or beside the screen keeps a copy of the screen
// from before. Without a full-screen display, and after a scroll, what stands around the screen
// is the console's own and stays.
TEST(ConsolePresenter, ResizedWindowKeepsNoStaleScreen) {
  struct resize_case {
    const char* name;
    bool full_clear;
    bool scroll_after;
    std::vector<std::pair<int, int>> sizes;  // columns, rows
    bool cleared;
  };
  const resize_case cases[] = {
      {"taller and wider", true, false, {{100, 30}}, true},
      {"taller, then back", true, false, {{100, 30}, {80, 25}}, true},
      {"only wider", true, false, {{120, 25}}, true},
      {"no full-screen display", false, false, {{100, 30}}, false},
      {"a scroll since the clear", true, true, {{100, 30}}, false},
  };
  for (const resize_case& c : cases) {
    SCOPED_TRACE(c.name);
    test_console console(80, 25, console_window{0, 0, 25, 80});
    kz::console_presenter p = presenter_for(console);
    screen s;
    if (c.full_clear) {
      s.fill(0xB1, 0x1F);
      s.frame.full_clear = true;
      s.frame.clear_attribute = 0x1F;
    }
    s.put(0, 0, "top", 0x1F);
    s.put(24, 0, "bottom", 0x1F);
    console.apply(p, s.frame);
    s.frame.full_clear = false;
    if (c.scroll_after) {
      s.frame.scrolls = 1;
      console.apply(p, s.frame);
      s.frame.scrolls = 0;
    }
    for (const auto& [columns, rows] : c.sizes) {
      console.resize(columns, rows);
      kz::console_presenter_move(p, console.window);
      console.apply(p, s.frame);
    }
    const int above = console.height - kz::screen_rows;
    EXPECT_EQ(console.text(above, 0, 3), L"top");
    EXPECT_EQ(console.text(console.height - 1, 0, 6), L"bottom");
    // Above the screen and right of it: blank in the clear's colour, or as the console had it.
    for (int row = 0; row < console.height; ++row) {
      for (int column = 0; column < console.width; ++column) {
        if (row >= above && column < kz::screen_columns) {
          continue;
        }
        const console_cell got = console.at(row, column);
        if (c.cleared) {
          ASSERT_EQ(got, (console_cell{L' ', 0x1F})) << row << "," << column;
        } else if (row < above) {
          ASSERT_NE(got, (console_cell{L' ', 0x1F})) << row << "," << column;
        }
      }
    }
  }
  // A window that only moves gets the screen again without a clear: the rest of the window is
  // the console's own text.
  test_console console(100, 50, console_window{0, 0, 25, 100});
  kz::console_presenter p = presenter_for(console);
  screen s;
  s.fill(' ', 0x1F);
  s.frame.full_clear = true;
  s.frame.clear_attribute = 0x1F;
  console.apply(p, s.frame);
  s.frame.full_clear = false;
  console.window = console_window{20, 0, 25, 100};
  kz::console_presenter_move(p, console.window);
  console.apply(p, s.frame);
  EXPECT_EQ(console.at(30, 90), (console_cell{L'.', 0x1E}));
  EXPECT_EQ(console.at(44, 79), (console_cell{L' ', 0x1F}));
}

}  // namespace
