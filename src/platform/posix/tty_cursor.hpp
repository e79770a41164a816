// Where the terminal's cursor goes when text is written to it as a teletype, so that standard
// output on the terminal need not be followed by a cursor-position query, and where its rows
// stand after the window was resized. Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/platform.hpp"

namespace kz {

// The terminal's cursor in window coordinates. After a character in the last column the
// terminal holds the cursor there until the next character: the wrap is pending.
struct tty_cursor {
  screen_position at;
  bool wrap_pending = false;
};

// The cursor after the code page bytes as standard output shows them on a terminal (control
// codes other than CR, LF, tab, backspace and bell as one-cell glyphs), in a window of rows x
// columns; nullopt where terminals differ (tab or backspace while a wrap is pending).
std::optional<tty_cursor> follow_output(tty_cursor cursor, std::string_view bytes, int rows,
                                        int columns);

// Standard output's cursor between screen and window rows. The screen stands on the window's
// bottom rows, but a resized terminal moves its text as it likes (kept at the top, history
// pulled down, lines pushed up): the rows then differ by a shift, so that a place noted on the
// screen stays on the text that stood there. Window row = screen row + rows - 25 + shift.
screen_position cursor_to_window(screen_position at, int rows, int shift);
screen_position cursor_to_screen(screen_position window_at, int rows, int shift);
// The shift after a resize to rows that keeps the cursor's screen row, noted before it, on the
// window row where the terminal now reports the cursor.
int cursor_shift_after_resize(int noted_row, int reported_window_row, int rows);

}  // namespace kz
