// Where the terminal's cursor goes when text is written to it as a teletype, so that standard
// output on the terminal need not be followed by a cursor-position query. Pure.
#pragma once

#include <optional>
#include <string_view>

#include "console/platform.hpp"

namespace kz {

// The terminal's cursor in window coordinates. After a character in the last column the
// terminal holds the cursor there until the next character: the wrap is pending.
struct tty_cursor {
  screen_position at;
  bool wrap_pending = false;
};

// The cursor after the code page 437 bytes as standard output shows them on a terminal (control
// codes other than CR, LF, tab, backspace and bell as one-cell glyphs), in a window of rows x
// columns; nullopt where terminals differ (tab or backspace while a wrap is pending).
std::optional<tty_cursor> follow_output(tty_cursor cursor, std::string_view bytes, int rows,
                                        int columns);

}  // namespace kz
