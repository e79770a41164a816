// The presenter, checked by feeding its bytes to a small terminal model: what the window shows
// afterwards, how many glyphs were sent, and that no control byte or auto-wrap was relied on.
#include "platform/posix/presenter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/code_page_text.hpp"
#include "console/utf8.hpp"

namespace {

using kz::cell;
using kz::cell_grid;
using kz::presenter_state;
using kz::screen_frame;
using kz::window_size;

// The terminal's own content before the program draws: a dot in default colours.
constexpr char32_t own_content = U'.';

// Colours are kept as SGR numbers, 39 and 49 being the defaults. A cell the presenter never wrote
// still holds a dot in 39/49, so a test can tell an untouched cell from one that was blanked with
// a space.
struct shown_cell {
  char32_t ch = own_content;
  int fg = 39;
  int bg = 49;
};

// Enough of a VT-style terminal for the presenter's sequences: CUP, the relative moves (CUU,
// CUD, CUF, CUB, CR, BS, LF), SGR, the erases ED 2, EL and ECH (in the colour set, or with bce
// false in the default colours), DECSC/DECRC, DECTCEM, LF at the bottom scrolling, and the
// deferred wrap of the last column. Like many terminals (mosh's, GNU screen's) it knows no REP.
struct fake_terminal {
  int rows;
  int columns;
  std::vector<shown_cell> grid;
  int row;
  int column = 0;
  bool wrap_pending = false;
  int fg = 39;
  int bg = 49;
  bool cursor_visible = true;
  bool bce = true;
  int saved_row = 0, saved_column = 0, saved_fg = 39, saved_bg = 49;
  // Counts each glyph put on the grid, those made by a repeat sequence included. It is a running
  // total, so tests set it to 0 before the frame they want to measure.
  int glyphs = 0;
  int scrolled = 0;
  char32_t last_glyph = 0;
  // Stays true once set, so a single check after many frames still catches a wrap in an earlier
  // one.
  bool relied_on_wrap = false;
  std::vector<int> stray_controls;

  // The cursor starts at the left of the bottom row, so a line feed before any move scrolls the
  // window.
  fake_terminal(int r, int c)
      : rows(r), columns(c), grid(static_cast<std::size_t>(r * c)), row(r - 1) {}

  shown_cell& at(int r, int c) { return grid[static_cast<std::size_t>(r * columns + c)]; }

  shown_cell erased() const { return shown_cell{U' ', 39, bce ? bg : 49}; }

  // Dropping one row from the front of the flat grid and growing it back at the end moves all rows
  // up by one: with 25x80, 2000 cells become 1920 and then 2000 again. The new row takes the
  // background colour in force now, and the cursor stays where it is.
  void scroll_up() {
    grid.erase(grid.begin(), grid.begin() + columns);
    grid.resize(static_cast<std::size_t>(rows * columns), shown_cell{U' ', 39, bg});
    ++scrolled;
  }

  // With 80 columns, a glyph at column 79 leaves the column at 79 and the wrap pending. One more
  // glyph goes to column 0 of the next row, scrolling if there is none, and marks the wrap as
  // relied on.
  void put(char32_t ch) {
    if (wrap_pending) {
      relied_on_wrap = true;
      wrap_pending = false;
      column = 0;
      if (row == rows - 1) {
        scroll_up();
      } else {
        ++row;
      }
    }
    at(row, column) = shown_cell{ch, fg, bg};
    ++glyphs;
    last_glyph = ch;
    if (column == columns - 1) {
      wrap_pending = true;
    } else {
      ++column;
    }
  }

  // Codes apply from left to right, so 0;97;44 first resets both colours and then sets them. Codes
  // outside the listed ranges change nothing.
  void sgr(const std::vector<int>& ps) {
    for (int p : ps) {
      if (p == 0) {
        fg = 39;
        bg = 49;
      } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
        fg = p;
      } else if (p >= 40 && p <= 47) {
        bg = p;
      }
    }
  }

  // Each branch moves i past what it consumed. State lives in the struct, so a frame may be fed in
  // one call and the next frame in another, but a sequence must not be split between calls.
  void feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1B) {
        i = escape(bytes, i + 1);
        continue;
      }
      // The column is kept, as on a terminal whose output is not processed; a line feed here does
      // not return to column 0.
      if (b == '\n') {
        if (row == rows - 1) {
          scroll_up();
        } else {
          ++row;
        }
        wrap_pending = false;
        ++i;
        continue;
      }
      if (b == '\r') {
        column = 0;
        wrap_pending = false;
        ++i;
        continue;
      }
      if (b == '\b') {
        // Terminals differ on a backspace while a wrap is pending.
        EXPECT_FALSE(wrap_pending) << "backspace with a wrap pending";
        column = std::max(column - 1, 0);
        ++i;
        continue;
      }
      // Only the first byte of a character gets here, since the decoder below consumes
      // continuation bytes along with their lead byte. A byte from 0x80 to 0x9F found here is
      // therefore a lone C1 control and not part of a glyph.
      if (b < 0x20 || b == 0x7F || (b >= 0x80 && b < 0xA0)) {
        stray_controls.push_back(b);
        ++i;
        continue;
      }
      const kz::utf8_sequence s = kz::decode_utf8_sequence(bytes.substr(i));
      // A failure leaves only this function, not the calling test: the rest of the bytes goes
      // unread and the test carries on with its own checks.
      ASSERT_EQ(s.status, kz::utf8_status::complete) << "at byte " << i;
      put(s.code_point);
      i += s.length;
    }
  }

  std::size_t escape(std::string_view bytes, std::size_t i) {
    if (i >= bytes.size()) {
      ADD_FAILURE() << "ESC at the end";
      return i;
    }
    if (bytes[i] == '7') {
      saved_row = row, saved_column = column, saved_fg = fg, saved_bg = bg;
      return i + 1;
    }
    if (bytes[i] == '8') {
      row = saved_row, column = saved_column, fg = saved_fg, bg = saved_bg;
      wrap_pending = false;
      return i + 1;
    }
    EXPECT_EQ(bytes[i], '[');
    ++i;
    const bool private_mode = i < bytes.size() && bytes[i] == '?';
    if (private_mode) {
      ++i;
    }
    std::vector<int> ps(1, 0);
    while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) {
      if (bytes[i] == ';') {
        ps.push_back(0);
      } else {
        ps.back() = ps.back() * 10 + (bytes[i] - '0');
      }
      ++i;
    }
    const char final_byte = i < bytes.size() ? bytes[i] : '\0';
    if (private_mode && ps[0] == 25 && (final_byte == 'h' || final_byte == 'l')) {
      cursor_visible = final_byte == 'h';
    } else if (final_byte == 'H') {
      row = ps[0] - 1;
      column = ps.size() > 1 ? ps[1] - 1 : 0;
      EXPECT_TRUE(row >= 0 && row < rows && column >= 0 && column < columns)
          << "move out of the window to " << row << "," << column;
      row = std::clamp(row, 0, rows - 1);
      column = std::clamp(column, 0, columns - 1);
      wrap_pending = false;
    } else if (final_byte >= 'A' && final_byte <= 'D') {
      // Relative moves stop at the window's edges; after a pending wrap their effect differs
      // between terminals, so the presenter must not use them then.
      EXPECT_FALSE(wrap_pending) << "relative move with a wrap pending";
      const int n = std::max(ps[0], 1);
      const int to_row = row + (final_byte == 'B' ? n : final_byte == 'A' ? -n : 0);
      const int to_column = column + (final_byte == 'C' ? n : final_byte == 'D' ? -n : 0);
      EXPECT_TRUE(to_row >= 0 && to_row < rows && to_column >= 0 && to_column < columns)
          << "relative move out of the window";
      row = std::clamp(to_row, 0, rows - 1);
      column = std::clamp(to_column, 0, columns - 1);
    } else if (final_byte == 'm') {
      sgr(ps);
    } else if (final_byte == 'J' && ps[0] == 2) {
      for (shown_cell& c : grid) {
        c = erased();
      }
    } else if (final_byte == 'K' && ps[0] == 0) {
      for (int c = column; c < columns; ++c) {
        at(row, c) = erased();
      }
      wrap_pending = false;
    } else if (final_byte == 'X') {
      for (int c = column; c < std::min(columns, column + std::max(ps[0], 1)); ++c) {
        at(row, c) = erased();
      }
      wrap_pending = false;
    } else {
      ADD_FAILURE() << "unexpected sequence ending in " << final_byte;
    }
    return i + 1;
  }

  // A negative count reads to the end of the row. Otherwise from + count must stay within the
  // window's columns, or the text would run on into the next row.
  std::u32string row_text(int r, int from = 0, int count = -1) {
    std::u32string out;
    const int to = count < 0 ? columns : from + count;
    for (int c = from; c < to; ++c) {
      out += at(r, c).ch;
    }
    return out;
  }
};

// The frame points at the fixture's own cells, so a test changes the cells in place between
// renders and the presenter has to find the differences itself.
struct PresenterFrames : ::testing::Test {
  cell_grid cells{};
  presenter_state p;
  screen_frame frame;

  // Only the presenter is reset. Cells and the other frame fields keep their values, so a test
  // that loops over cases clears the cells itself.
  void start(window_size w, bool utf8 = true) {
    kz::presenter_reset(p, w, utf8);
    frame.cells = &cells;
  }

  // Each byte of the text is a code page 437 character, not UTF-8, and its cell is marked known.
  // The grid is flat, so text that passes column 79 would continue on the next row.
  void draw(int row, int column, std::string_view text, std::uint8_t attr = 0x07) {
    for (const char c : text) {
      cells[static_cast<std::size_t>(row * kz::screen_columns + column)] =
          cell{static_cast<std::uint8_t>(c), attr, true};
      ++column;
    }
  }

  std::string render() {
    const std::string out(kz::presenter_render(p, frame));
    // Scrolls and a full clear are events of one frame. Left set, they would be carried out again
    // by the next render; cursor and mode settings stay as the test left them.
    frame.scrolls = 0;
    frame.full_clear = false;
    return out;
  }
};

TEST_F(PresenterFrames, FirstFrameSendsOnlyKnownCells) {
  start({25, 80});
  draw(3, 10, "Hello");
  draw(24, 0, "\xC9\xCD\xBB");
  fake_terminal t(25, 80);
  t.feed(render());
  // Five letters and three box glyphs; the 1992 unknown cells must not be sent.
  EXPECT_EQ(t.glyphs, 8);
  EXPECT_EQ(t.row_text(3, 8, 9), U"..Hello..");
  EXPECT_EQ(t.row_text(24, 0, 4), U"╔═╗.");
  EXPECT_EQ(t.row_text(0), std::u32string(80, own_content));
  EXPECT_EQ(t.at(3, 10).fg, 37);
  EXPECT_EQ(t.at(3, 10).bg, 40);
}

TEST_F(PresenterFrames, SecondIdenticalFrameSendsNothing) {
  start({25, 80});
  draw(10, 0, "menu item");
  render();
  EXPECT_EQ(render(), "");
}

TEST_F(PresenterFrames, OneChangedCellSendsOnlyIt) {
  start({25, 80});
  draw(5, 0, std::string(80, 'x'));
  fake_terminal t(25, 80);
  t.feed(render());
  t.glyphs = 0;
  // Attribute 0x1E is background 1 and foreground 14. PC blue is ANSI 4, giving 44, and bright PC
  // 6 is bright ANSI 3, giving 93.
  draw(5, 40, "y", 0x1E);
  const std::string out = render();
  t.feed(out);
  EXPECT_EQ(t.glyphs, 1);
  EXPECT_EQ(t.at(5, 40).ch, U'y');
  EXPECT_EQ(t.at(5, 40).fg, 93);
  EXPECT_EQ(t.at(5, 40).bg, 44);
  EXPECT_EQ(t.at(5, 41).ch, U'x');
  // The cursor goes back to where the frame wants it, the output position.
  frame.cursor_position = kz::screen_position{7, 3};
  t.feed(render());
  EXPECT_EQ(t.row, 7);
  EXPECT_EQ(t.column, 3);
}

// The low four bits are the foreground, bits 4 to 6 the background, and bit 7 is dropped. For
// 0x4E, background 4 is PC red, ANSI 1, so 41; foreground 14 is bright PC 6, ANSI 3, so 93.
TEST(Presenter, AttributeToColour) {
  struct colour_case {
    const char* name;
    std::uint8_t attribute;
    const char* sgr;
  };
  const colour_case cases[] = {
      {"light grey on black", 0x07, "\x1b[0;37;40m"},
      {"PC blue is ANSI 4", 0x11, "\x1b[0;34;44m"},
      {"bright white on blue", 0x1F, "\x1b[0;97;44m"},
      {"yellow on red", 0x4E, "\x1b[0;93;41m"},
      {"black on light grey", 0x70, "\x1b[0;30;47m"},
      {"cyan on magenta", 0x53, "\x1b[0;36;45m"},
      {"brown on green", 0x26, "\x1b[0;33;42m"},
      {"dark grey", 0x08, "\x1b[0;90;40m"},
      {"blink is not shown", 0x8A, "\x1b[0;92;40m"},
      {"blink with a background", 0xF0, "\x1b[0;30;47m"},
  };
  for (const colour_case& c : cases) {
    EXPECT_EQ(kz::attribute_sgr(c.attribute), c.sgr) << c.name;
  }
}

TEST_F(PresenterFrames, ColoursAreSentOnlyWhenTheAttributeChanges) {
  start({25, 80});
  draw(0, 0, "aaaa", 0x1F);
  draw(0, 4, "bb", 0x4E);
  draw(1, 0, "cc", 0x4E);
  const std::string out = render();
  std::size_t sgr_count = 0;
  // The drawn text has no letter m, so each one found ends a colour sequence. Two are expected, as
  // the second colour carries over from row 0 to row 1.
  for (std::size_t at = out.find("m"); at != std::string::npos; at = out.find("m", at + 1)) {
    ++sgr_count;
  }
  EXPECT_EQ(sgr_count, 2u);
}

TEST_F(PresenterFrames, TallerWiderWindowShowsTheScreenAtItsBottomLeft) {
  start({30, 100});
  draw(0, 0, "top");
  draw(24, 77, "end");
  frame.cursor_position = kz::screen_position{0, 0};
  fake_terminal t(30, 100);
  t.feed(render());
  // A window of 30 rows puts screen row 0 at window row 30 - 25 = 5 and row 24 at 29. Columns keep
  // their numbers.
  EXPECT_EQ(t.row_text(5, 0, 4), U"top.");
  EXPECT_EQ(t.row_text(29, 76, 5), U".end.");
  EXPECT_EQ(t.row_text(4), std::u32string(100, own_content));
  EXPECT_EQ(t.row, 5);
  EXPECT_EQ(t.column, 0);
  EXPECT_FALSE(t.relied_on_wrap);
}

TEST_F(PresenterFrames, SmallerWindowShowsWhatFits) {
  start({20, 60});
  for (int row = 0; row < kz::screen_rows; ++row) {
    draw(row, 0, std::string(80, static_cast<char>('A' + row)));
  }
  frame.cursor_position = kz::screen_position{2, 70};
  fake_terminal t(20, 60);
  t.feed(render());
  // Rows 0-4 lie above the window; columns 60-79 to its right.
  EXPECT_EQ(t.row_text(0), std::u32string(60, U'F'));
  // The offset is 20 - 25 = -5, so screen row 5, drawn as F, is the window's first and row 24,
  // drawn as Y, its last.
  EXPECT_EQ(t.row_text(19), std::u32string(60, U'Y'));
  EXPECT_EQ(t.glyphs, 20 * 60);
  EXPECT_EQ(t.scrolled, 0);
  EXPECT_FALSE(t.relied_on_wrap);
  // A cursor outside the window stands at the nearest cell.
  EXPECT_EQ(t.row, 0);
  EXPECT_EQ(t.column, 59);
}

TEST_F(PresenterFrames, NeverWritesOnPastTheLastColumn) {
  start({25, 80});
  // The last column of one row and the first of the next are where a wrap would save a move, and
  // the bottom right corner is where a wrap would scroll the window.
  draw(23, 79, "a");
  draw(24, 0, "b");
  draw(24, 79, "c");
  fake_terminal t(25, 80);
  t.feed(render());
  EXPECT_FALSE(t.relied_on_wrap);
  EXPECT_EQ(t.scrolled, 0);
  EXPECT_EQ(t.at(24, 0).ch, U'b');
}

TEST_F(PresenterFrames, ScrollsMoveTheTerminalContentWithTheScreen) {
  struct scroll_case {
    const char* name;
    int window_rows;
  };
  for (const scroll_case& c : {scroll_case{"exact window", 25}, scroll_case{"taller window", 30}}) {
    SCOPED_TRACE(c.name);
    cells = cell_grid{};
    start({c.window_rows, 80});
    draw(24, 0, "first");
    fake_terminal t(c.window_rows, 80);
    // Marks the window's top left cell, which a real scroll must push out.
    t.at(0, 0).ch = U'#';
    t.feed(render());
    // The console scrolled its cells once: row 24 moved to row 23, a blank row came in.
    std::copy(cells.begin() + 80, cells.end(), cells.begin());
    std::fill(cells.end() - 80, cells.end(), cell{' ', 0x07, true});
    draw(24, 0, "second");
    frame.scrolls = 1;
    t.glyphs = 0;
    t.feed(render());
    EXPECT_EQ(t.scrolled, 1);
    EXPECT_EQ(t.row_text(c.window_rows - 2, 0, 6), U"first.");
    EXPECT_EQ(t.row_text(c.window_rows - 1, 0, 7), U"second ");
    // Only the new bottom row was sent; the rest moved with the terminal's own scroll.
    EXPECT_EQ(t.glyphs, 80);
    // What the terminal showed above the screen moved up too.
    EXPECT_EQ(t.at(0, 0).ch, own_content);
  }
}

TEST_F(PresenterFrames, ManyScrollsAreBoundedByTheWindow) {
  start({25, 80});
  draw(24, 0, "x");
  render();
  // Far more scrolls than the window has rows. Sending one line feed for each would take 5000
  // bytes.
  frame.scrolls = 5000;
  const std::string out = render();
  EXPECT_LT(out.size(), 200u);
}

TEST_F(PresenterFrames, FullClearBlanksTheWholeWindow) {
  start({30, 100});
  fake_terminal t(30, 100);
  for (cell& c : cells) {
    c = cell{' ', 0x1F, true};
  }
  draw(12, 30, "Menu", 0x1F);
  frame.full_clear = true;
  frame.clear_attribute = 0x1F;
  t.feed(render());
  // The screen's blanks are sent too, so they carry their foreground colour as well.
  EXPECT_EQ(t.glyphs, 2000);
  EXPECT_EQ(t.at(5, 0).fg, 97);
  EXPECT_EQ(t.at(0, 99).ch, U' ');
  EXPECT_EQ(t.at(0, 99).bg, 44);
  EXPECT_EQ(t.at(29, 0).bg, 44);
  EXPECT_EQ(t.row_text(17, 30, 4), U"Menu");
}

TEST_F(PresenterFrames, ResizeRedrawsEverythingKnownAtTheNewPlace) {
  start({25, 80});
  draw(24, 0, "bottom");
  render();
  kz::presenter_resize(p, {30, 90});
  fake_terminal t(30, 90);
  // This terminal never saw the first frame, so the text can only appear if the presenter sends
  // all known cells again, now five rows lower.
  t.feed(render());
  EXPECT_EQ(t.row_text(29, 0, 7), U"bottom.");
  EXPECT_EQ(t.glyphs, 6);
}

TEST_F(PresenterFrames, ResizeOfAFullScreenDisplayClearsAgain) {
  start({25, 80});
  for (cell& c : cells) {
    c = cell{' ', 0x70, true};
  }
  frame.full_clear = true;
  frame.clear_attribute = 0x70;
  render();
  // render() has already taken back full_clear, so the second clear must come from what the
  // presenter remembers of the display.
  kz::presenter_resize(p, {27, 85});
  fake_terminal t(27, 85);
  t.feed(render());
  // Row 0, column 84 lies above the screen and to its right, so no cell is sent there; only the
  // clear can make it a space on background 47.
  EXPECT_EQ(t.at(0, 84).ch, U' ');
  EXPECT_EQ(t.at(0, 84).bg, 47);
  EXPECT_EQ(t.glyphs, 2000);
}

TEST_F(PresenterFrames, CellThatBecameUnknownIsBlanked) {
  start({25, 80});
  draw(4, 4, "box");
  fake_terminal t(25, 80);
  t.feed(render());
  // A restored area brings back cells the program never drew.
  cells[4 * 80 + 5] = cell{};
  t.feed(render());
  // The gap is expected as a space in the default background, not as the dot the terminal held
  // before.
  EXPECT_EQ(t.row_text(4, 4, 3), U"b x");
  EXPECT_EQ(t.at(4, 5).bg, 49);
  // Once blanked it is left alone.
  EXPECT_EQ(render(), "");
}

TEST_F(PresenterFrames, NoControlByteEverLeavesACell) {
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ASCII");
    for (int i = 0; i < 256; ++i) {
      // Fills the grid's first 256 cells with each byte value in turn, so byte 27, which is ESC,
      // sits at row 0, column 27.
      cells[static_cast<std::size_t>(i)] = cell{static_cast<std::uint8_t>(i), 0x07, true};
    }
    start({25, 80}, utf8);
    fake_terminal t(25, 80);
    t.feed(render());
    EXPECT_TRUE(t.stray_controls.empty());
    // One glyph for each byte value: none is dropped and none turns into several.
    EXPECT_EQ(t.glyphs, 256);
    EXPECT_EQ(t.at(0, 27).ch, utf8 ? U'←' : U'<');
    EXPECT_EQ(t.at(0, 13).ch, utf8 ? U'♪' : U'*');
    // 0x00 holds a character the code page cannot: it shows as '?'.
    EXPECT_EQ(t.at(0, 0).ch, U'?');
    if (!utf8) {
      for (const auto& c : t.grid) {
        EXPECT_LT(c.ch, 0x80u);
      }
    }
  }
}

TEST_F(PresenterFrames, StandardOutputModeLeavesTheCursorWhereItWas) {
  start({25, 80});
  frame.direct_mode = false;
  fake_terminal t(25, 80);
  // Stands for a cursor and a colour that other output left behind; the frame has to restore both
  // without being told them.
  t.row = 10;
  t.column = 33;
  t.fg = 31;
  draw(10, 40, "9");
  const std::string out = render();
  t.feed(out);
  EXPECT_EQ(t.at(10, 40).ch, U'9');
  EXPECT_EQ(t.row, 10);
  EXPECT_EQ(t.column, 33);
  EXPECT_EQ(t.fg, 31);
  // The literal is split because "\x1b7" would read the 7 as another hex digit of the escape.
  EXPECT_EQ(out.substr(0, 2),
            "\x1b"
            "7");
  // Nothing changed: nothing sent, not even the save and restore.
  EXPECT_EQ(render(), "");
}

TEST_F(PresenterFrames, CursorVisibilityIsSentOnChange) {
  start({25, 80});
  fake_terminal t(25, 80);
  frame.cursor_visible = false;
  const std::string hide = render();
  t.feed(hide);
  EXPECT_FALSE(t.cursor_visible);
  EXPECT_EQ(render(), "");
  frame.cursor_visible = true;
  t.feed(render());
  EXPECT_TRUE(t.cursor_visible);
  frame.cursor_visible = false;
  t.feed(render());
  // Giving the terminal back shows the cursor and resets the colours.
  draw(0, 0, "z", 0x1F);
  t.feed(render());
  t.feed(kz::presenter_teardown(p));
  EXPECT_TRUE(t.cursor_visible);
  EXPECT_EQ(t.fg, 39);
  EXPECT_EQ(t.bg, 49);
}

TEST(Presenter, TeardownSendsNothingWhenNothingChanged) {
  presenter_state p;
  kz::presenter_reset(p, {25, 80}, true);
  // No frame was rendered after the reset, so there is no colour, cursor or mode to put back.
  EXPECT_EQ(kz::presenter_teardown(p), "");
}

TEST(Presenter, ScreenAndWindowPositions) {
  EXPECT_EQ(kz::screen_to_window({24, 0}, {25, 80}), (kz::screen_position{24, 0}));
  // The row offset is the window's rows minus 25: 40 rows give 15, and 20 rows give -5. Neither
  // function clamps, so a window row above the screen comes back negative: 2 - 15 = -13.
  EXPECT_EQ(kz::screen_to_window({0, 5}, {40, 80}), (kz::screen_position{15, 5}));
  EXPECT_EQ(kz::window_to_screen({2, 7}, {40, 80}), (kz::screen_position{-13, 7}));
  EXPECT_EQ(kz::window_to_screen({0, 0}, {20, 80}), (kz::screen_position{5, 0}));
}

// Indexed by the PC colour's low three bits. The two orders swap the red and blue bits, so 1
// becomes 4 and 6 becomes 3, while 0, 2, 5 and 7 stay.
constexpr int ansi_of_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Many frames of random changes: after each one the terminal shows exactly the known cells, in
// their colours, and the cursor stands where a visible cursor is wanted, whatever moves,
// erases and colour changes the presenter chose, on terminals that erase in the colour set and
// on those that do not.
TEST_F(PresenterFrames, RandomUpdatesAlwaysLeaveTheTerminalShowingTheFrame) {
  struct setup {
    const char* name;
    window_size window;
    bool line_feed;
    bool bce;
    bool ech;
  };
  const setup setups[] = {
      {"plain", {25, 80}, false, false, false},
      {"line feeds", {25, 80}, true, false, false},
      {"erases", {25, 80}, true, true, true},
      {"erase to the row's end only", {25, 80}, true, true, false},
      {"taller and wider", {30, 100}, true, true, true},
      {"smaller", {20, 60}, true, true, true},
  };
  for (const setup& c : setups) {
    SCOPED_TRACE(c.name);
    cells = cell_grid{};
    start(c.window);
    p.line_feed_moves_down = c.line_feed;
    kz::presenter_use_erase(p, c.bce, c.ech);
    fake_terminal t(c.window.rows, c.window.columns);
    t.bce = c.bce;
    std::uint32_t seed = 12345;
    const auto random = [&](std::uint32_t n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % n;
    };
    const std::uint8_t attributes[] = {0x1F, 0x70, 0x4E, 0x07};
    const std::uint8_t glyphs[] = {' ', 'a', 0xB1, 0xCD, 0x1B, 'z'};
    for (int step = 0; step < 300; ++step) {
      // Runs of one cell (what erases are for) and single cells, some put back to unknown, and
      // now and then a clear of the whole screen.
      frame.full_clear = random(40) == 0;
      if (frame.full_clear) {
        cells.fill(cell{' ', attributes[random(sizeof attributes)], true});
      }
      const int changes = 1 + static_cast<int>(random(6));
      for (int k = 0; k < changes; ++k) {
        const int row = static_cast<int>(random(kz::screen_rows));
        const int column = static_cast<int>(random(kz::screen_columns));
        const int length = 1 + static_cast<int>(random(step % 7 == 0 ? 80 : 6));
        const cell value = random(10) == 0 ? cell{}
                                           : cell{glyphs[random(sizeof glyphs)],
                                                  attributes[random(sizeof attributes)], true};
        for (int x = column; x < std::min(column + length, kz::screen_columns); ++x) {
          cells[static_cast<std::size_t>(row * kz::screen_columns + x)] = value;
        }
      }
      frame.cursor_position = kz::screen_position{static_cast<int>(random(kz::screen_rows)),
                                                  static_cast<int>(random(kz::screen_columns))};
      frame.cursor_visible = random(3) == 0;
      const std::string out = render();
      t.feed(out);
      ASSERT_FALSE(t.relied_on_wrap) << "step " << step;
      ASSERT_EQ(t.scrolled, 0) << "step " << step;
      ASSERT_TRUE(t.stray_controls.empty()) << "step " << step;
      for (int row = 0; row < kz::screen_rows; ++row) {
        const int window_row = row + c.window.rows - kz::screen_rows;
        for (int column = 0; column < std::min(kz::screen_columns, c.window.columns); ++column) {
          const cell& want = cells[static_cast<std::size_t>(row * kz::screen_columns + column)];
          if (window_row < 0 || !want.known) {
            continue;
          }
          const shown_cell& got = t.at(window_row, column);
          ASSERT_EQ(got.ch, kz::code_page_to_unicode(kz::console_code_page(), want.ch) == 0
                                ? U' '
                                : kz::code_page_to_unicode(kz::console_code_page(), want.ch))
              << "step " << step << " at " << row << "," << column;
          ASSERT_EQ(got.bg, 40 + ansi_of_pc[(want.attr >> 4) & 7])
              << "step " << step << " at " << row << "," << column;
        }
      }
      if (frame.cursor_visible) {
        const kz::screen_position want = kz::screen_to_window(frame.cursor_position, c.window);
        ASSERT_EQ(t.row, std::clamp(want.row, 0, c.window.rows - 1)) << "step " << step;
        ASSERT_EQ(t.column, std::clamp(want.column, 0, c.window.columns - 1)) << "step " << step;
      }
    }
  }
}

// Runs of blanks: erased to the row's end where that is the window's edge, in place with ECH
// elsewhere where that is shorter, sent as blanks where the terminal erases in its own colours
// or the run is short; a terminal without REP shows every cell. Right of the screen in a wider
// window nothing is touched.
TEST_F(PresenterFrames, RunsOfBlanksAreErasedOnlyInTheColourSet) {
  struct erase_case {
    const char* name;
    window_size window;
    bool bce;
    bool ech;
    bool sends_el;
    bool sends_ech;
  };
  const erase_case cases[] = {
      {"xterm-256color: bce and ech", {25, 80}, true, true, true, true},
      {"a narrower window", {25, 60}, true, true, true, true},
      {"a wider window: the row's end is not the screen's", {25, 100}, true, true, false, true},
      {"bce without ech", {25, 80}, true, false, true, false},
      {"tmux-256color, screen: neither", {25, 80}, false, false, false, false},
      {"ech without bce erases in the wrong colours", {25, 80}, false, true, false, false},
  };
  for (const erase_case& c : cases) {
    SCOPED_TRACE(c.name);
    cells = cell_grid{};
    start(c.window);
    kz::presenter_use_erase(p, c.bce, c.ech);
    fake_terminal t(c.window.rows, c.window.columns);
    t.bce = c.bce;
    // A title row: a border, a text amid blanks, a border; a row blank to its end; a short gap.
    draw(3, 0, "\xBA" + std::string(30, ' ') + "KZ MENU SYSTEM" + std::string(34, ' ') + "\xBA",
         0x1F);
    draw(4, 0, "ab" + std::string(78, ' '), 0x4E);
    draw(5, 0, "a   b", 0x07);
    const std::string out = render();
    t.feed(out);
    EXPECT_EQ(out.find("\x1b[K") != std::string::npos, c.sends_el) << out;
    EXPECT_EQ(out.find('X') != std::string::npos, c.sends_ech) << out;
    const int shown = std::min(80, c.window.columns);
    const std::u32string title =
        (U"║" + std::u32string(30, U' ') + U"KZ MENU SYSTEM" + std::u32string(34, U' ') + U"║")
            .substr(0, static_cast<std::size_t>(shown));
    EXPECT_EQ(t.row_text(3, 0, shown), title);
    EXPECT_EQ(t.row_text(4, 0, shown), U"ab" + std::u32string(shown - 2, U' '));
    EXPECT_EQ(t.row_text(5, 0, 6), U"a   b.");
    for (int column = 0; column < shown; ++column) {
      EXPECT_EQ(t.at(3, column).bg, 44) << column;
      EXPECT_EQ(t.at(4, column).bg, 41) << column;
    }
    // Nothing right of the screen.
    for (int column = 80; column < c.window.columns; ++column) {
      EXPECT_EQ(t.at(4, column).ch, own_content) << column;
    }
    // A blank that only changes its foreground looks the same: nothing goes out for it.
    draw(4, 40, " ", 0x4F);
    EXPECT_EQ(render(), "");
  }
}

// After a clear of the whole screen, a terminal that erases in the colour set shows the blanks
// already; one that does not is sent them. A blank between words goes out again rather than a
// longer move over it.
TEST_F(PresenterFrames, AClearInTheColourSetLeavesItsBlanksUnsent) {
  for (const bool bce : {true, false}) {
    SCOPED_TRACE(bce ? "bce" : "no bce");
    cells.fill(cell{' ', 0x1F, true});
    start({25, 80});
    kz::presenter_use_erase(p, bce, bce);
    draw(12, 30, "Hello World", 0x1F);
    frame.full_clear = true;
    frame.clear_attribute = 0x1F;
    fake_terminal t(25, 80);
    t.bce = bce;
    const std::string out = render();
    t.feed(out);
    EXPECT_EQ(t.glyphs, bce ? 11 : kz::screen_cells) << out.size();
    EXPECT_NE(out.find("Hello World"), std::string::npos);
    EXPECT_EQ(t.row_text(12, 28, 15), U"  Hello World  ");
    EXPECT_EQ(t.at(0, 0).bg, 44);
    EXPECT_EQ(t.at(24, 79).bg, 44);
  }
}

TEST_F(PresenterFrames, KnownColoursChangeOnlyWhatDiffers) {
  start({25, 80});
  draw(0, 0, "a", 0x1F);
  draw(0, 1, "b", 0x17);
  draw(0, 2, "c", 0x47);
  draw(0, 3, "d", 0x70);
  const std::string out = render();
  // The first colour after the start is sent whole, as the terminal's state is not known.
  EXPECT_EQ(out.substr(0, out.find('a')), "\x1b[1H\x1b[0;97;44m");
  // 0x1F to 0x17 changes only the foreground, 0x17 to 0x47 only the background, and 0x47 to 0x70
  // both, so the sequences carry one, one and two codes.
  EXPECT_NE(out.find("a\x1b[37mb\x1b[41mc\x1b[30;47md"), std::string::npos) << out;
  fake_terminal t(25, 80);
  t.feed(out);
  EXPECT_EQ(t.at(0, 3).fg, 30);
  EXPECT_EQ(t.at(0, 3).bg, 47);
}

// A clock ticking while the cursor is hidden: only the digit that changed, from where the last
// digit left the cursor, and the cursor only goes where the frame wants it once it matters.
TEST_F(PresenterFrames, HiddenCursorIsNotMovedBackAfterEachUpdate) {
  start({25, 80});
  p.line_feed_moves_down = true;
  frame.cursor_visible = false;
  frame.cursor_position = kz::screen_position{24, 78};
  draw(24, 64, "9:00:00 AM", 0x1F);
  fake_terminal t(25, 80);
  t.feed(render());
  draw(24, 70, "1", 0x1F);
  const std::string first_tick = render();
  t.feed(first_tick);
  // The text ends at column 73 and leaves the cursor at 74; the changed digit is at 70, so the
  // move is four columns left.
  EXPECT_EQ(first_tick, "\x1b[4D1");
  draw(24, 70, "2", 0x1F);
  // After the digit the cursor is at 71, one backspace from the same cell, and a backspace is
  // shorter than an escape sequence.
  EXPECT_EQ(render(), "\b2");
  draw(24, 69, "10", 0x1F);
  EXPECT_EQ(render(), "\b\b10");
  // Nothing changed: nothing sent, not even a move.
  EXPECT_EQ(render(), "");
  // The two updates before were not fed to the terminal. Each starts and ends with the cursor at
  // column 71, so the last one still lands in the right place.
  t.feed("\b\b10");
  // Giving the terminal back puts the cursor where the frame wants it, then shows it.
  const std::string end(kz::presenter_teardown(p));
  t.feed(end);
  EXPECT_EQ(t.row, 24);
  EXPECT_EQ(t.column, 78);
  EXPECT_TRUE(t.cursor_visible);
}

TEST_F(PresenterFrames, SettlingMovesAHiddenCursorOnlyWhenItIsElsewhere) {
  start({25, 80});
  frame.cursor_visible = false;
  frame.cursor_position = kz::screen_position{10, 0};
  draw(3, 5, "x");
  fake_terminal t(25, 80);
  t.feed(render());
  // Drawing x left the cursor at row 3, column 6. Settling moves it to the frame's position
  // although it is hidden, and a second call then has nothing to do.
  t.feed(kz::presenter_settle_cursor(p));
  EXPECT_EQ(t.row, 10);
  EXPECT_EQ(t.column, 0);
  EXPECT_EQ(kz::presenter_settle_cursor(p), "");
  // After something else moved the cursor there is no place to go back to.
  draw(3, 6, "y");
  render();
  kz::presenter_forget_cursor(p);
  EXPECT_EQ(kz::presenter_settle_cursor(p), "");
}

TEST_F(PresenterFrames, BytesAppendedToTheTerminalsBufferAreTheSame) {
  // Two presenters fed the same frames: one gives its bytes alone, the other appends them to a
  // buffer that already holds other bytes, as the terminal's buffer does.
  presenter_state alone;
  start({25, 80});
  kz::presenter_reset(alone, {25, 80}, true);
  frame.cursor_visible = false;
  frame.cursor_position = kz::screen_position{10, 0};
  std::string expected = "before";
  std::string buffer = "before";
  draw(3, 5, "menu", 0x1F);
  expected += kz::presenter_render(alone, frame);
  kz::presenter_render_to(p, frame, buffer);
  draw(3, 5, "m", 0x70);
  expected += kz::presenter_render(alone, frame);
  kz::presenter_render_to(p, frame, buffer);
  kz::presenter_forget_cursor(alone);
  kz::presenter_forget_cursor(p);
  frame.cursor_position = kz::screen_position{12, 4};
  draw(3, 6, "x");
  expected += kz::presenter_render(alone, frame);
  kz::presenter_render_to(p, frame, buffer);
  expected += kz::presenter_settle_cursor(alone);
  kz::presenter_settle_cursor_to(p, buffer);
  expected += kz::presenter_teardown(alone);
  kz::presenter_teardown_to(p, buffer);
  EXPECT_EQ(buffer, expected);
  EXPECT_GT(buffer.size(), std::string_view("before").size());
}

TEST_F(PresenterFrames, LineFeedsMoveDownOnlyWhenTheTerminalDoesNoOutputProcessing) {
  for (const bool line_feed : {false, true}) {
    SCOPED_TRACE(line_feed ? "raw output" : "output processing");
    cells = cell_grid{};
    start({25, 80});
    p.line_feed_moves_down = line_feed;
    draw(8, 32, "  A. Editor      ", 0x1F);
    draw(9, 32, "  B. Paint Shop  ", 0x1F);
    frame.cursor_visible = false;
    render();
    draw(8, 32, "  A. Editor      ", 0x71);
    const std::string bar = render();
    draw(9, 32, "  B. Paint Shop  ", 0x71);
    const std::string out = render();
    // Where the terminal driver processes output, a line feed usually also returns to column 0, so
    // it can't serve as a plain move down.
    EXPECT_EQ(out.find('\n') != std::string::npos, line_feed) << out;
    fake_terminal t(25, 80);
    t.feed(bar);
    t.feed(out);
    EXPECT_EQ(t.row_text(9, 32, 17), U"  B. Paint Shop  ");
  }
}

// Colour sequences in the bytes.
int sgr_count(std::string_view out) {
  int n = 0;
  for (std::size_t at = out.find("\x1b["); at != std::string_view::npos;
       at = out.find("\x1b[", at + 1)) {
    const std::size_t end = out.find_first_not_of("0123456789;", at + 2);
    n += end != std::string_view::npos && out[end] == 'm' ? 1 : 0;
  }
  return n;
}

// A bar moving up and down: the row in the colours the terminal has now goes first, so each
// move changes the colours once.
TEST_F(PresenterFrames, BarMoveChangesTheColoursOnce) {
  start({25, 80});
  p.line_feed_moves_down = true;
  frame.cursor_visible = false;
  const char* const rows[] = {"  A. Editor      ", "  B. Paint Shop  ", "  C. Compiler    "};
  for (int r = 0; r < 3; ++r) {
    draw(8 + r, 32, rows[r], r == 0 ? 0x71 : 0x1F);
  }
  fake_terminal t(25, 80);
  t.feed(render());
  // Each step recolours two rows, the one the bar leaves and the one it reaches. If the terminal
  // is still in the bar's colours, the row it reaches goes first, and otherwise the row it leaves.
  for (const int bar : {1, 2, 1, 0, 1}) {
    SCOPED_TRACE(bar);
    for (int r = 0; r < 3; ++r) {
      draw(8 + r, 32, rows[r], r == bar ? 0x71 : 0x1F);
    }
    const std::string out = render();
    t.feed(out);
    EXPECT_EQ(sgr_count(out), 1) << out;
    // Two rows of 17 glyphs plus 24 bytes for the moves and the colour change, 58 in all.
    EXPECT_LE(out.size(), 2u * 17 + 8 + 16) << out;
    EXPECT_EQ(t.at(8 + bar, 40).bg, 47);
  }
}

}  // namespace
