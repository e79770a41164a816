// Standard output's current line on a terminal, followed through the text written to it, and
// the bytes that write a text over the end of that line in place: backspaces on the line's row
// and the text, never a move across rows and never a question to the terminal, so the place
// holds in a terminal that re-wraps its lines on a resize and in one that cuts them, over a
// slow link and in a window of unknown size. Pure; shared by the platforms.
#pragma once

#include <string>
#include <string_view>

namespace kz {

struct terminal_line {
  // Columns of text since the line began (a carriage return or a line feed), wrapped rows
  // included.
  int length = 0;
  // False once something else moved the cursor (the shell, while the program was stopped):
  // there is nothing of ours to go back over until standard output writes again.
  bool ours = true;
};

// Follows the cursor through bytes written to standard output on the terminal, in a window
// columns wide (0 where that is not known): CR starts a line, backspace goes back one column,
// tab to the next multiple of 8 on its row but no further than the row's last column, bell
// nowhere; every other byte is one cell. A line feed starts a line too, unless it only moves
// down (a terminal with its output processing off): then the new row goes on from the column.
void terminal_line_follow(terminal_line& line, std::string_view bytes, int columns = 0,
                          bool line_feed_moves_down = false);

// The bytes that write text over the line's last back columns, in a window columns wide:
// back backspaces, then the text. A first text (back 0) that would reach the window's last
// column starts on the next row instead, after blanks to the row's end, so that no later
// backspace has to cross rows or start from a wrap the terminal holds pending. In a window too
// narrow for that (no more columns than the text) nothing is gone back over: the text follows.
std::string terminal_line_overwrite(const terminal_line& line, int back, std::string_view text,
                                    int columns);

}  // namespace kz
