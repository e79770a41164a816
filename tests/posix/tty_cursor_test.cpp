// Following the terminal's cursor through standard output, as a teletype moves it.
#include <gtest/gtest.h>

#include "platform/posix/tty_cursor.hpp"

namespace {

using kz::follow_output;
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

}  // namespace
