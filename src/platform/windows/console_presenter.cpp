// The console presenter: compares the frame with what the console is known to show, row by row,
// and groups the changed rows into rectangles.
#include "platform/windows/console_presenter.hpp"

#include <algorithm>

#include "console/code_page_text.hpp"

namespace kz {

namespace {

constexpr std::uint16_t blink_bit = 0x80;

int first_visible_row(const console_window& w) { return std::max(0, screen_rows - w.rows); }
int visible_columns(const console_window& w) { return std::min(screen_columns, w.columns); }
int buffer_row(const console_window& w, int row) { return w.top + row + w.rows - screen_rows; }

void forget_all(console_presenter& p) {
  p.shown.fill(std::nullopt);
  p.original.fill(std::nullopt);
  p.drawn.fill(false);
  p.cursor_at.reset();
}

// What the cell should show after the frame, or nullopt when it is to be left as it is.
std::optional<console_cell> wanted(const console_presenter& p, const cell& want, int index) {
  const auto at = static_cast<std::size_t>(index);
  if (want.known) {
    const console_cell target = console_cell_of(want);
    if (p.shown[at] == target) {
      return std::nullopt;
    }
    return target;
  }
  if (!p.drawn[at]) {
    return std::nullopt;
  }
  // Back to never drawn (a restored area): what stood there before the program drew.
  return p.original[at].value_or(console_cell{L' ', p.blank_attr});
}

// The whole visible window blanked in the attribute's background and foreground: one block.
console_block clear_block(console_presenter& p, std::uint8_t attribute) {
  const console_cell blank{L' ', static_cast<std::uint16_t>(attribute & ~blink_bit)};
  const console_window& w = p.window;
  console_block block;
  block.rect = console_rect{w.top, w.left, w.rows, w.columns};
  block.cells.assign(static_cast<std::size_t>(w.rows) * static_cast<std::size_t>(w.columns), blank);
  p.shown.fill(blank);
  p.original.fill(blank);
  p.drawn.fill(false);
  return block;
}

void scroll(console_presenter& p, int lines) {
  const int rows = std::min(lines, screen_rows);
  const auto shift = static_cast<std::ptrdiff_t>(rows) * screen_columns;
  const console_cell blank{L' ', p.blank_attr};
  std::copy(p.shown.begin() + shift, p.shown.end(), p.shown.begin());
  std::fill(p.shown.end() - shift, p.shown.end(), blank);
  std::copy(p.original.begin() + shift, p.original.end(), p.original.begin());
  std::fill(p.original.end() - shift, p.original.end(), blank);
  std::copy(p.drawn.begin() + shift, p.drawn.end(), p.drawn.begin());
  std::fill(p.drawn.end() - shift, p.drawn.end(), false);
}

// Visits every changed cell of the block with its index in the block's cells.
template <typename F>
void for_each_change(const console_presenter& p, const screen_frame& frame,
                     const console_block& block, F visit) {
  const console_window& w = p.window;
  for (int row = first_visible_row(w); row < screen_rows; ++row) {
    const int r = buffer_row(w, row) - block.rect.top;
    if (r < 0 || r >= block.rect.rows) {
      continue;
    }
    for (int column = 0; column < visible_columns(w); ++column) {
      const int c = w.left + column - block.rect.left;
      if (c < 0 || c >= block.rect.columns) {
        continue;
      }
      const int index = row * screen_columns + column;
      if (auto target = wanted(p, (*frame.cells)[static_cast<std::size_t>(index)], index)) {
        visit(index, static_cast<std::size_t>(r * block.rect.columns + c), *target);
      }
    }
  }
}

}  // namespace

console_cell console_cell_of(const cell& c) {
  return console_cell{static_cast<wchar_t>(code_page_to_unicode(console_code_page(), c.ch)),
                      static_cast<std::uint16_t>(c.attr & ~blink_bit)};
}

void console_presenter_reset(console_presenter& p, console_window window,
                             std::uint16_t blank_attr) {
  p = console_presenter{};
  p.window = window;
  p.blank_attr = blank_attr;
}

void console_presenter_move(console_presenter& p, console_window window) {
  const bool resized = window.rows != p.window.rows || window.columns != p.window.columns;
  p.window = window;
  forget_all(p);
  p.clear_on_redraw = p.clear_on_redraw || (resized && p.full_screen);
}

void console_presenter_forget_cursor(console_presenter& p) { p.cursor_at.reset(); }

namespace {

// Whether every cell of the screen's rows top..bottom and columns left..right is changed by the
// frame or known as the console shows it: a rectangle of them rewrites nothing it read back.
bool known_or_changed(const console_presenter& p, const screen_frame& frame, int top, int bottom,
                      int left, int right) {
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      const int index = row * screen_columns + column;
      if (!p.shown[static_cast<std::size_t>(index)] &&
          !wanted(p, (*frame.cells)[static_cast<std::size_t>(index)], index)) {
        return false;
      }
    }
  }
  return true;
}

// The changed cells as rectangles: consecutive changed rows make one, wide enough for all
// their changes, unless it would take in a cell that is neither changed nor known. Such a cell
// is read back and written again as it was read, and a console whose cells hold more than the
// legacy attributes (colours a terminal host set by VT sequences) gives back only the nearest
// legacy colours: it stays out of the rectangles where rows apart can keep it out.
std::vector<console_block> changed_bands(const console_presenter& p, const screen_frame& frame) {
  const console_window& w = p.window;
  std::vector<console_block> bands;
  std::optional<console_block> band;
  int band_top = 0;
  int band_left = 0;
  int band_right = 0;
  const auto close_band = [&] {
    if (band) {
      bands.push_back(std::move(*band));
      band.reset();
    }
  };
  for (int row = first_visible_row(w); row < screen_rows; ++row) {
    int first = -1;
    int last = -1;
    for (int column = 0; column < visible_columns(w); ++column) {
      const int index = row * screen_columns + column;
      if (wanted(p, (*frame.cells)[static_cast<std::size_t>(index)], index)) {
        first = first < 0 ? column : first;
        last = column;
      }
    }
    if (first < 0) {
      close_band();
      continue;
    }
    if (band && !known_or_changed(p, frame, band_top, row, std::min(band_left, first),
                                  std::max(band_right, last))) {
      close_band();
    }
    if (!band) {
      band = console_block{};
      band_top = row;
      band_left = first;
      band_right = last;
    } else {
      band_left = std::min(band_left, first);
      band_right = std::max(band_right, last);
    }
    band->rect = console_rect{buffer_row(w, band_top), w.left + band_left, row - band_top + 1,
                              band_right - band_left + 1};
  }
  close_band();
  return bands;
}

// Fills a rectangle with what the console shows now where that is known; where it is not, the
// block must be read from the console first.
void fill_from_shown(const console_presenter& p, console_block& block) {
  const console_window& w = p.window;
  const console_rect& r = block.rect;
  block.cells.resize(static_cast<std::size_t>(r.rows) * static_cast<std::size_t>(r.columns));
  for (int y = 0; y < r.rows; ++y) {
    const int row = r.top + y - w.top - w.rows + screen_rows;
    for (int x = 0; x < r.columns; ++x) {
      const int column = r.left + x - w.left;
      const auto& known = p.shown[static_cast<std::size_t>(row * screen_columns + column)];
      if (known) {
        block.cells[static_cast<std::size_t>(y * r.columns + x)] = *known;
      } else {
        block.read_first = true;
      }
    }
  }
}

// Where a direct-mode frame puts the cursor, inside the window.
screen_position cursor_target(const console_window& w, const screen_frame& frame) {
  const int row = std::clamp(frame.cursor_position.row + w.rows - screen_rows, 0, w.rows - 1);
  const int column = std::clamp(frame.cursor_position.column, 0, w.columns - 1);
  return screen_position{w.top + row, w.left + column};
}

}  // namespace

console_plan console_presenter_plan(console_presenter& p, const screen_frame& frame) {
  console_plan plan;
  const console_window& w = p.window;
  // First the whole-screen clear (the frame's, or the one a full-screen display gets again in a
  // window of a new size), or the scroll that moves what stood above.
  const bool clear = frame.full_clear || p.clear_on_redraw;
  if (clear) {
    p.full_screen_attribute = frame.full_clear ? frame.clear_attribute : p.full_screen_attribute;
    p.full_screen = true;
    // The frame's cells are written into the same block.
    plan.blocks.push_back(clear_block(p, p.full_screen_attribute));
  } else if (frame.scrolls > 0) {
    plan.scroll_lines = std::min(frame.scrolls, w.top + w.rows);
    scroll(p, frame.scrolls);
    p.cursor_at.reset();
    p.full_screen = false;
  }
  p.clear_on_redraw = false;
  // Then the changed cells, as rectangles filled with what is around them.
  if (frame.cells != nullptr && !clear) {
    plan.blocks = changed_bands(p, frame);
    for (console_block& block : plan.blocks) {
      fill_from_shown(p, block);
    }
  }
  // Last the cursor: its place in direct mode, and whether it shows.
  if (frame.direct_mode) {
    const screen_position target = cursor_target(w, frame);
    if (p.cursor_at != target) {
      plan.cursor = target;
    }
  }
  if (p.cursor_visible != frame.cursor_visible) {
    plan.cursor_visible = frame.cursor_visible;
  }
  return plan;
}

void console_presenter_commit(console_presenter& p, const screen_frame& frame, console_plan& plan) {
  if (frame.cells != nullptr) {
    for (console_block& block : plan.blocks) {
      for_each_change(p, frame, block, [&](int index, std::size_t at, console_cell target) {
        const auto i = static_cast<std::size_t>(index);
        if (!p.drawn[i] && !p.original[i]) {
          // The first time the program draws here: keep what the console showed.
          p.original[i] = p.shown[i] ? *p.shown[i] : block.cells[at];
        }
        block.cells[at] = target;
        p.shown[i] = target;
        p.drawn[i] = (*frame.cells)[i].known;
      });
      // The rest of the rectangle now shows what was read back.
      const console_rect& r = block.rect;
      const console_window& w = p.window;
      for (int y = 0; y < r.rows; ++y) {
        const int row = r.top + y - w.top - w.rows + screen_rows;
        for (int x = 0; x < r.columns; ++x) {
          const int column = r.left + x - w.left;
          if (row < 0 || row >= screen_rows || column < 0 || column >= screen_columns) {
            continue;
          }
          p.shown[static_cast<std::size_t>(row * screen_columns + column)] =
              block.cells[static_cast<std::size_t>(y * r.columns + x)];
        }
      }
    }
  }
  if (plan.cursor) {
    p.cursor_at = plan.cursor;
  }
  if (!frame.direct_mode) {
    p.cursor_at.reset();
  }
  if (plan.cursor_visible) {
    p.cursor_visible = plan.cursor_visible;
  }
}

}  // namespace kz
