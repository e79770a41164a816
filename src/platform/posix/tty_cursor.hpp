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

// The cursor after the code page 437 bytes, in a window of rows x columns; nullopt for bytes
// whose effect cannot be told (escape sequences, other control codes).
std::optional<tty_cursor> follow_output(tty_cursor cursor, std::string_view bytes, int rows,
                                        int columns);

}  // namespace kz
