// The full-screen menu frame and the menu box, and the helpers that centre a text on a row.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/cells.hpp"
#include "console/text.hpp"

namespace kz {

// Draws the frame (when full_frame; with its clock when clock_runs) and the menu box, with the
// arrows of more items at its right corners when box_overflow.
void draw_menu_frame(bool full_frame, std::string_view menu_title, rect menu_box, bool box_overflow,
                     bool clock_runs);
// The whole screen as a rectangle.
constexpr rect whole_screen{0, 0, screen_rows - 1, screen_columns - 1};

// set_position to the row and column, then show_text: the text in current_attribute.
void write_at(int row, int column, std::string_view t);
// Writes the text on the row at column (80 - length) div 2.
void center_on_row(int row, std::string_view t);
// Writes the text on the row at column ((left + right) div 2) - (length div 2).
void center_between(int row, int left, int right, std::string_view t);
// The menu screen's title that KZH gives, trimmed; empty when KZH is blank or unset.
text screen_title_setting();
// "C:" for drive 2.
text drive_label(int drive);
// The clock of row 24: a double line, a blank, the 12-hour time, a blank, a double line.
text frame_clock_text(std::string_view time_24h);
// A tee, inner_width double lines and the other tee: a separator across a box.
text separator_text(int inner_width);
// Writes the free bytes at the row and column with "Bytes" one blank after the number's field,
// which widens to the right for numbers beyond the picture.
void show_free_space(int row, int column, std::uint64_t free_bytes);
// The free bytes as one text: the number in the same picture, without its leading blanks, and
// "Bytes".
text free_space_text(std::uint64_t free_bytes);

}  // namespace kz
