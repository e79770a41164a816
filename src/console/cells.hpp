// Positioned output into the screen cells and rectangles of cells: clear, frame, scroll, save
// and restore. Memory work only; the presenter shows it later.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform.hpp"

namespace kz {

struct rect {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

struct saved_area {
  rect area;
  std::vector<cell> copy;
};

// The text (first 255 characters) as glyphs from the output position, wrapping at column 79;
// what falls past the last cell is dropped.
void show_text(std::string_view t);
// The number formatted by picture_format, then as show_text.
void show_number(std::uint64_t value, std::string_view picture);
// All cells blank in current_attribute; output position 0, 0.
void clear_screen();
// The rectangle's cells blank in current_attribute.
void clear_area(rect r);
// Double-line frame, or a line when the rectangle is one row or one column.
void draw_box(rect r);
// The rectangle's rows one up (or down); the freed row blank.
void scroll_area(rect r, bool up);
saved_area save_area(rect r);
void restore_area(saved_area& saved);

}  // namespace kz
