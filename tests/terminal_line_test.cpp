// Standard output's line on a terminal: how its length follows the text, and the bytes that
// write a text over its end in place, at the window's edge too.
#include "console/terminal_line.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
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

// A terminal's cells as far as a countdown needs them: characters, a wrap held pending after
// the last column, and a backspace that never goes back across rows. From a pending wrap a
// backspace goes to the column before the last (xterm) or stays in the last (pyte).
class grid_terminal {
 public:
  grid_terminal(int columns, bool back_from_pending_stays)
      : columns_(columns), stays_(back_from_pending_stays) {}

  void write(std::string_view bytes) {
    for (const char c : bytes) {
      if (c == '\b') {
        if (pending_) {
          pending_ = false;
          column_ -= stays_ ? 0 : 1;
        } else {
          column_ = std::max(column_ - 1, 0);
        }
        continue;
      }
      if (pending_) {
        pending_ = false;
        ++row_;
        column_ = 0;
      }
      cell(row_, column_) = c;
      if (column_ == columns_ - 1) {
        pending_ = true;
      } else {
        ++column_;
      }
    }
  }

  // What the cells show, read row after row, as words between blanks.
  std::vector<std::string> words() const {
    std::vector<std::string> found;
    std::string word;
    for (const std::string& row : rows_) {
      for (const char c : row) {
        if (c == ' ') {
          if (!word.empty()) {
            found.push_back(word);
          }
          word.clear();
        } else {
          word += c;
        }
      }
    }
    if (!word.empty()) {
      found.push_back(word);
    }
    return found;
  }

 private:
  char& cell(int row, int column) {
    while (static_cast<int>(rows_.size()) <= row) {
      rows_.emplace_back(static_cast<std::size_t>(columns_), ' ');
    }
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }

  int columns_;
  bool stays_;
  std::vector<std::string> rows_;
  int row_ = 0;
  int column_ = 0;
  bool pending_ = false;
};

// In every window width, after every question, the countdown shows its steps whole: the
// current one alone where it is written over the one before, or else every step so far, one
// after the other; never a piece of an old step.
TEST(TerminalLine, ACountdownShowsItsStepsWholeInAnyWidth) {
  for (int columns = 1; columns <= 12; ++columns) {
    for (int asked = 0; asked <= 14; ++asked) {
      for (const bool stays : {false, true}) {
        const std::string question(static_cast<std::size_t>(asked), 'q');
        grid_terminal terminal(columns, stays);
        terminal_line line;
        terminal.write(question);
        kz::terminal_line_follow(line, question);
        std::vector<std::string> current_only;
        std::vector<std::string> all_steps;
        if (!question.empty()) {
          current_only.push_back(question);
          all_steps.push_back(question);
        }
        int shown = 0;
        for (int n = 3; n >= 1; --n) {
          const std::string step = " (" + std::to_string(n) + ") ";
          const std::string bytes = kz::terminal_line_overwrite(line, shown, step, columns);
          terminal.write(bytes);
          kz::terminal_line_follow(line, bytes);
          shown = static_cast<int>(step.size());
          const std::string word = "(" + std::to_string(n) + ")";
          all_steps.push_back(word);
          std::vector<std::string> now = current_only;
          now.push_back(word);
          const auto seen = terminal.words();
          EXPECT_TRUE(seen == now || seen == all_steps)
              << columns << " columns, a question of " << asked << ", step " << n
              << (stays ? ", pyte" : ", xterm");
        }
      }
    }
  }
}

}  // namespace
