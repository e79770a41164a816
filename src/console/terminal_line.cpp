// Standard output's line on a terminal and the in-place rewrite of its end (the countdown's
// steps). Memory work only: the platforms write the bytes.
#include "terminal_line.hpp"

#include <algorithm>

namespace kz {

namespace {

// Where a tab takes the cursor: tab stops are every 8 columns of a row, and a tab never wraps.
int after_tab(int length, int columns) {
  if (columns <= 0) {
    return (length / 8 + 1) * 8;
  }
  const int column = length % columns;
  const int stop = std::max(column, std::min((column / 8 + 1) * 8, columns - 1));
  return length - column + stop;
}

}  // namespace

void terminal_line_follow(terminal_line& line, std::string_view bytes, int columns,
                          bool line_feed_moves_down) {
  for (const char c : bytes) {
    switch (c) {
      case '\r':
        line.length = 0;
        break;
      case '\n':
        // What is left of the line is the cursor's column on the row it goes down to.
        line.length = line_feed_moves_down && columns > 0 ? line.length % columns : 0;
        break;
      case '\b':
        line.length = std::max(line.length - 1, 0);
        break;
      case '\t':
        line.length = after_tab(line.length, columns);
        break;
      case '\a':
        break;
      default:
        ++line.length;
        break;
    }
  }
  line.ours = true;
}

std::string terminal_line_overwrite(const terminal_line& line, int back, std::string_view text,
                                    int columns) {
  std::string out;
  if (!line.ours) {
    // The cursor stands where someone else left it: the text goes there afresh.
    back = 0;
  }
  const int width = static_cast<int>(text.size());
  if (columns > 0 && width >= columns) {
    // A window too narrow to hold the text on one row short of its last column: no
    // backspace could go back over all of it, so the text follows the one before.
    back = 0;
  }
  back = std::clamp(back, 0, line.length);
  out.append(static_cast<std::size_t>(back), '\b');
  if (back == 0 && columns > width) {
    // Where the line ends in a window that wraps it.
    const int column = line.length % columns;
    if (column > 0 && column + width >= columns) {
      out.append(static_cast<std::size_t>(columns - column), ' ');
    }
  }
  out += text;
  return out;
}

}  // namespace kz
