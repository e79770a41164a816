// Positioned output and rectangles of cells. Writes only into the cell buffer, in
// current_attribute; cells outside the screen are never written.
#include "cells.hpp"

#include <algorithm>

#include "console.hpp"
#include "text.hpp"

namespace kz {

namespace {

// Counted in characters, which here are also cells: a little over three rows of 80.
constexpr std::size_t shown_limit = 255;

// The rectangle cut to the screen; empty when nothing of it is on the screen.
rect clip(rect r) {
  r.top = std::max(r.top, 0);
  r.left = std::max(r.left, 0);
  r.bottom = std::min(r.bottom, screen_rows - 1);
  r.right = std::min(r.right, screen_columns - 1);
  return r;
}

// Edges are inclusive, so a single cell has top == bottom and only crossed edges mean empty. Rows
// 30 to 40 clipped to a 25-row screen become top 30, bottom 24.
bool empty(const rect& r) { return r.top > r.bottom || r.left > r.right; }

// Checking each cell lets draw_box pass its rectangle uncut: a side beyond the screen vanishes
// instead of moving to the edge.
void put(int row, int column, std::uint8_t ch) {
  if (row < 0 || row >= screen_rows || column < 0 || column >= screen_columns) {
    return;
  }
  console().cells[row * screen_columns + column] = cell{ch, console().current_attribute, true};
}

void fill(rect r, std::uint8_t ch) {
  r = clip(r);
  if (empty(r)) {
    return;
  }
  for (int row = r.top; row <= r.bottom; ++row) {
    auto first = console().cells.begin() + row * screen_columns;
    // The + 1 turns the inclusive right edge into the exclusive end that std::fill takes.
    std::fill(first + r.left, first + r.right + 1, cell{ch, console().current_attribute, true});
  }
}

}  // namespace

void show_text(std::string_view t) {
  auto& s = console();
  t = t.substr(0, std::min(t.size(), shown_limit));
  // Must come before output_position is read, since the first use may replace it with the
  // terminal's cursor.
  know_output_position();
  int at = s.output_position;
  // Control bytes are stored as glyphs, and one running index makes the text wrap: cell 79 is
  // followed by cell 80, row 1 column 0. "abc" from cell 1998 fills 1998 and 1999, drops the c and
  // leaves the position at 1999, so the next text overwrites the b.
  for (const char c : t) {
    if (at >= screen_cells) {
      break;
    }
    s.cells[at++] = cell{static_cast<std::uint8_t>(c), s.current_attribute, true};
  }
  // Past the last cell the position stays on it: there is no row below the screen.
  s.output_position = std::min(at, screen_cells - 1);
}

void show_number(std::uint64_t value, std::string_view picture) {
  show_text(picture_format(value, picture));
}

void clear_screen() {
  fill(rect{0, 0, screen_rows - 1, screen_columns - 1}, ' ');
  console().pending_full_clear = true;
  console().clear_attribute = console().current_attribute;
  console().output_position = 0;
  // Without this the next output would take its position from the terminal's cursor instead of the
  // 0 just set.
  console().output_position_known = true;
}

void clear_area(rect r) {
  fill(r, ' ');
  // fill cut only its own copy, so a rectangle larger than the screen also counts as a full clear.
  // The output position stays where it was.
  if (r.top <= 0 && r.left <= 0 && r.bottom >= screen_rows - 1 && r.right >= screen_columns - 1) {
    console().pending_full_clear = true;
    console().clear_attribute = console().current_attribute;
  }
}

void draw_box(rect r) {
  if (r.top == r.bottom) {
    for (int column = r.left; column <= r.right; ++column) {
      put(r.top, column, 0xCD);
    }
    return;
  }
  if (r.left == r.right) {
    for (int row = r.top; row <= r.bottom; ++row) {
      put(row, r.left, 0xBA);
    }
    return;
  }
  // The sides stop short of the corners, which get their own glyphs last.
  for (int column = r.left + 1; column < r.right; ++column) {
    put(r.top, column, 0xCD);
    put(r.bottom, column, 0xCD);
  }
  for (int row = r.top + 1; row < r.bottom; ++row) {
    put(row, r.left, 0xBA);
    put(row, r.right, 0xBA);
  }
  put(r.top, r.left, 0xC9);
  put(r.top, r.right, 0xBB);
  put(r.bottom, r.left, 0xC8);
  put(r.bottom, r.right, 0xBC);
}

void scroll_area(rect r, bool up) {
  r = clip(r);
  if (empty(r)) {
    return;
  }
  auto& cells = console().cells;
  const int width = r.right - r.left + 1;
  auto row_start = [&](int row) { return cells.begin() + row * screen_columns + r.left; };
  if (up) {
    // Going up copies from the top row down, going down from the bottom row up, so each row is
    // read before it is overwritten. A one-row rectangle copies nothing and is just blanked.
    for (int row = r.top; row < r.bottom; ++row) {
      std::copy_n(row_start(row + 1), width, row_start(row));
    }
    fill(rect{r.bottom, r.left, r.bottom, r.right}, ' ');
  } else {
    for (int row = r.bottom; row > r.top; --row) {
      std::copy_n(row_start(row - 1), width, row_start(row));
    }
    fill(rect{r.top, r.left, r.top, r.right}, ' ');
  }
}

saved_area save_area(rect r) {
  saved_area saved;
  // Keeping the cut rectangle lets restore_area write without bounds checks; an empty copy marks
  // an area wholly off the screen.
  saved.area = clip(r);
  if (empty(saved.area)) {
    return saved;
  }
  const int width = saved.area.right - saved.area.left + 1;
  saved.copy.reserve(static_cast<std::size_t>(width * (saved.area.bottom - saved.area.top + 1)));
  for (int row = saved.area.top; row <= saved.area.bottom; ++row) {
    auto first = console().cells.begin() + row * screen_columns + saved.area.left;
    saved.copy.insert(saved.copy.end(), first, first + width);
  }
  return saved;
}

void restore_area(saved_area& saved) {
  if (saved.copy.empty()) {
    return;
  }
  const int width = saved.area.right - saved.area.left + 1;
  auto from = saved.copy.begin();
  for (int row = saved.area.top; row <= saved.area.bottom; ++row, from += width) {
    std::copy_n(from, width, console().cells.begin() + row * screen_columns + saved.area.left);
  }
  // Emptying the copy makes a second restore do nothing.
  saved.copy.clear();
  saved.copy.shrink_to_fit();
}

}  // namespace kz
