// Standard output's line on a terminal: how its length follows the text, and the bytes that
// write a text over its end in place, at the window's edge too.
#include "console/terminal_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kz::terminal_line;

TEST(TerminalLine, FollowsTheText) {
  struct follow_case {
    const char* name;
    std::string bytes;
    int length;
    int columns = 0;
    bool line_feed_moves_down = false;
  };
  const std::vector<follow_case> cases = {
      {"plain text", "Deploy? ", 8},
      {"a new line starts it again", "old text\r\nQ? ", 3},
      {"a carriage return alone too", "abc\rxy", 2},
      {"a line feed that returns too", "abc\nxy", 2},
      {"a line feed that only moves down keeps the column", "abc\nxy", 5, 80, true},
      {"the column of a wrapped line's last row", std::string(85, 'x') + "\nab", 7, 80, true},
      {"and after a CR LF the row's start", "abc\r\nxy", 2, 80, true},
      {"a tab stops at the row's last column", std::string(75, 'x') + "\t", 79, 80},
      {"and stays there", std::string(79, 'x') + "\t", 79, 80},
      {"tab stops count from the row's start", std::string(65, 'x') + "\t", 68, 60},
      {"a backspace goes back one", "abc\b\b", 1},
      {"never before the line's start", "a\b\b\b", 0},
      {"a tab to the next multiple of 8", "ab\tc", 9},
      {"a bell is no column", "ab\a", 2},
      {"a row's worth and more is still one line", std::string(85, 'x'), 85},
  };
  for (const follow_case& c : cases) {
    terminal_line line;
    kz::terminal_line_follow(line, c.bytes, c.columns, c.line_feed_moves_down);
    EXPECT_EQ(line.length, c.length) << c.name;
    EXPECT_TRUE(line.ours) << c.name;
  }
}

TEST(TerminalLine, WritesOverItsEndInPlace) {
  struct overwrite_case {
    const char* name;
    int length;  // of the line before
    int back;
    std::string text;
    int columns;
    std::string bytes;
  };
  const std::vector<overwrite_case> cases = {
      {"a first step just after the text", 10, 0, " (5) ", 80, " (5) "},
      {"the next over it", 15, 5, " (4) ", 80, "\b\b\b\b\b (4) "},
      {"a shorter step leaves the old last blank", 16, 6, " (9) ", 80, "\b\b\b\b\b\b (9) "},
      {"no further back than the line's start", 3, 5, " (4) ", 80, "\b\b\b (4) "},
      {"a first step that would end in the last column starts the next row", 75, 0, " (5) ", 80,
       "      (5) "},
      {"as one that would run past it", 78, 0, " (5) ", 80, "   (5) "},
      {"one that ends a column before it stays", 74, 0, " (5) ", 80, " (5) "},
      {"after a full row the terminal wraps by itself", 80, 0, " (5) ", 80, " (5) "},
      {"the edge of a narrower window, in a wrapped line", 117, 0, " (5) ", 60, "    (5) "},
      {"steps after the first never pad", 77, 5, " (4) ", 80, "\b\b\b\b\b (4) "},
  };
  for (const overwrite_case& c : cases) {
    terminal_line line;
    line.length = c.length;
    EXPECT_EQ(kz::terminal_line_overwrite(line, c.back, c.text, c.columns), c.bytes) << c.name;
  }
  // Where someone else moved the cursor (the shell, while the program was stopped), nothing is
  // gone back over: the text starts afresh where the cursor stands.
  terminal_line moved;
  moved.length = 15;
  moved.ours = false;
  EXPECT_EQ(kz::terminal_line_overwrite(moved, 5, " (3) ", 80), " (3) ");
  // Once that text is written, the line is ours again: the next step goes back over it.
  kz::terminal_line_follow(moved, " (3) ", 80);
  EXPECT_TRUE(moved.ours);
  EXPECT_EQ(kz::terminal_line_overwrite(moved, 5, " (2) ", 80), "\b\b\b\b\b (2) ");
}

}  // namespace
