// Following the terminal's cursor through standard output, as a teletype moves it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/posix/tty_cursor.hpp"

namespace {

using kz::cursor_shift_after_resize;
using kz::cursor_to_screen;
using kz::cursor_to_window;
using kz::follow_output;
using kz::screen_position;
using kz::tty_cursor;

TEST(TtyCursor, FollowsTeletypeOutput) {
  struct follow_case {
    const char* name;
    tty_cursor from;
    std::string bytes;
    int row, column;
    bool pending;
  };
  const follow_case cases[] = {
      {"printable", {{3, 0}, false}, "abc", 3, 3, false},
      {"cr lf", {{3, 7}, false}, "\r\nQ? ", 4, 3, false},
      {"lf on the bottom row scrolls", {{24, 5}, false}, "\n", 24, 5, false},
      {"last column waits", {{2, 78}, false}, "xy", 2, 79, true},
      {"next character wraps", {{2, 78}, false}, "xyz", 3, 1, false},
      {"cr while pending", {{2, 79}, true}, "\r", 2, 0, false},
      {"tab", {{1, 3}, false}, "\t", 1, 8, false},
      {"tab near the end", {{1, 77}, false}, "\t", 1, 79, false},
      {"backspace", {{1, 3}, false}, "\b\b\b\b", 1, 0, false},
      {"bell", {{1, 3}, false}, "\a", 1, 3, false},
      {"code page 437 glyphs are one column", {{0, 0}, false}, "\x82\xC9", 0, 2, false},
  };
  for (const auto& c : cases) {
    const auto after = follow_output(c.from, c.bytes, 25, 80);
    ASSERT_TRUE(after.has_value()) << c.name;
    EXPECT_EQ(after->at.row, c.row) << c.name;
    EXPECT_EQ(after->at.column, c.column) << c.name;
    EXPECT_EQ(after->wrap_pending, c.pending) << c.name;
  }
}

TEST(TtyCursor, OtherControlCodesAreGlyphsOfOneColumn) {
  // Standard output shows them on the terminal as glyphs, so each takes one cell.
  for (const char* bytes : {"\x1b[2J", "a\x01\x02X", "\x7f\x1b]0"}) {
    const auto after = follow_output(tty_cursor{{0, 0}, false}, bytes, 25, 80);
    ASSERT_TRUE(after.has_value()) << bytes;
    EXPECT_EQ(after->at.column, 4) << bytes;
  }
}

TEST(TtyCursor, TabWhileAWrapIsPendingGivesUp) {
  EXPECT_FALSE(follow_output(tty_cursor{{0, 79}, true}, "\t", 25, 80).has_value());
}

TEST(TtyCursor, WiderWindowsWrapAtTheirOwnWidth) {
  const auto after = follow_output(tty_cursor{{0, 0}, false}, std::string(100, 'q'), 25, 120);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->at.column, 100);
}

TEST(TtyCursor, ResizesKeepNotedPlacesOnTheirText) {
  // A window of 25 rows, the question on window row 10 with the script's lines above it and a
  // place noted on each row; then the window is resized (once or twice) and the terminal moves
  // its text by `moved` rows each time. Every noted place must still be on its own text.
  struct resize_step {
    int rows;
    int moved;
  };
  struct resize_case {
    const char* name;
    std::vector<resize_step> steps;
  };
  const resize_case cases[] = {
      {"grown, text kept at the top", {{30, 0}}},
      {"grown, history pulled down", {{30, 5}}},
      {"shrunk, blank rows dropped below", {{20, 0}}},
      {"shrunk, lines pushed up", {{20, -5}}},
      {"grown, then shrunk below the first size", {{30, 0}, {12, -3}}},
      {"shrunk, then grown back", {{20, 0}, {25, 0}}},
  };
  for (const auto& c : cases) {
    int rows = 25;
    int shift = 0;
    int question = 10;  // where the question's text stands in the window
    const screen_position noted = cursor_to_screen({question, 10}, rows, shift);
    const screen_position above = cursor_to_screen({question - 3, 0}, rows, shift);
    for (const auto& step : c.steps) {
      rows = step.rows;
      question += step.moved;
      shift = cursor_shift_after_resize(noted.row, question, rows);
    }
    EXPECT_EQ(cursor_to_window(noted, rows, shift), (screen_position{question, 10})) << c.name;
    EXPECT_EQ(cursor_to_window(above, rows, shift), (screen_position{question - 3, 0})) << c.name;
    EXPECT_EQ(cursor_to_screen({question, 4}, rows, shift), (screen_position{noted.row, 4}))
        << c.name;
  }
}

}  // namespace
