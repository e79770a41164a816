// Following the terminal's cursor through teletype output: CR, LF, tab, bell and backspace act;
// every other byte, control codes included, is one cell, since standard output on a terminal
// shows those as glyphs. A tab or backspace while a wrap is pending makes the position unknown,
// and the caller asks the terminal. After a resize the rows of standard output's cursor are
// shifted by what the terminal moved its text.
#include "platform/posix/tty_cursor.hpp"

#include <algorithm>

namespace kz {

std::optional<tty_cursor> follow_output(tty_cursor c, std::string_view bytes, int rows,
                                        int columns) {
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    switch (b) {
      case '\r':
        c.at.column = 0;
        c.wrap_pending = false;
        break;
      case '\n':
        c.at.row = std::min(c.at.row + 1, rows - 1);
        c.wrap_pending = false;
        break;
      case '\a':
        break;
      case '\b':
      case '\t':
        // Terminals differ on these while a wrap is pending.
        if (c.wrap_pending) {
          return std::nullopt;
        }
        c.at.column = b == '\b' ? std::max(c.at.column - 1, 0)
                                : std::min((c.at.column / 8 + 1) * 8, columns - 1);
        break;
      default:
        if (c.wrap_pending) {
          c.wrap_pending = false;
          c.at.column = 0;
          c.at.row = std::min(c.at.row + 1, rows - 1);
        }
        if (c.at.column >= columns - 1) {
          c.at.column = columns - 1;
          c.wrap_pending = true;
        } else {
          ++c.at.column;
        }
        break;
    }
  }
  return c;
}

screen_position cursor_to_window(screen_position at, int rows, int shift) {
  return screen_position{at.row + rows - screen_rows + shift, at.column};
}

screen_position cursor_to_screen(screen_position window_at, int rows, int shift) {
  return screen_position{window_at.row - rows + screen_rows - shift, window_at.column};
}

int cursor_shift_after_resize(int noted_row, int reported_window_row, int rows) {
  // The terminal moves all its lines together: what moved the cursor moved the noted places too.
  return reported_window_row - (noted_row + rows - screen_rows);
}

}  // namespace kz
