// The pick list and its string_list. Rows are written as fixed-width fields of glyphs at their
// own positions, so an entry never moves the output past its row, scrolls the screen or spills
// out of the window; a window of no width or height, or one not wholly on the screen, is not
// drawn at all, while the keys still move the bar.
#include "menu/pick_list.hpp"

#include <algorithm>

#include "console/cells.hpp"
#include "console/console.hpp"
#include "console/key_waits.hpp"

namespace kz {

namespace {

pick_list_state state;

constexpr int list_beyond_end_error = 308;

struct window {
  int top;
  int left;
  int bottom;
  int right;

  int width() const { return right - left + 1; }
  rect area() const { return rect{top, left, bottom, right}; }
  bool drawable() const {
    return width() > 0 && bottom >= top && top >= 0 && left >= 0 && bottom < screen_rows &&
           right < screen_columns;
  }
};

// Entry n on the window's row at offset, cut or padded to the window's width. The entry is
// fetched first even when nothing is drawn: asking for an entry past the end stops the run.
void write_row(const string_list& list, const window& w, int offset, int n) {
  const text entry = list_get(list, n);
  if (!w.drawable() || offset < 0 || offset > w.bottom - w.top) {
    return;
  }
  // Stored as glyphs rather than through the teletype: a tab or carriage return inside an
  // item must not move the output out of the window, and a row ending in the last cell of
  // the screen must not scroll it.
  text field = fixed(entry, static_cast<std::size_t>(w.width()));
  field.resize(static_cast<std::size_t>(w.width()), ' ');
  set_position(w.top + offset, w.left);
  show_text(field);
}

void write_bar(const string_list& list, const window& w, int offset, int n) {
  exchange_attributes();
  write_row(list, w, offset, n);
  exchange_attributes();
}

void redraw_window(const string_list& list, const window& w, int top_index, int span, int count) {
  if (!w.drawable()) {
    return;
  }
  clear_area(w.area());
  for (int i = 0; i <= span && top_index + i <= count; ++i) {
    write_row(list, w, i, top_index + i);
  }
}

}  // namespace

const pick_list_state& pick_list_module() { return state; }

void pick_list_reset() { state = pick_list_state{}; }

string_list list_create() {
  state.top_index = 1;
  return string_list{};
}

void list_reserve(string_list& list, std::size_t entries, std::size_t characters) {
  list.ends.reserve(entries);
  list.characters.reserve(characters);
}

void list_append(string_list& list, std::string_view t) {
  list.characters += t.substr(0, 255);
  list.ends.push_back(list.characters.size());
}

text list_get(const string_list& list, int n) {
  if (n < 1) {
    return {};
  }
  if (n > list_count(list)) {
    runtime_error(list_beyond_end_error);
  }
  const auto index = static_cast<std::size_t>(n - 1);
  const std::size_t start = index == 0 ? 0 : list.ends[index - 1];
  return list.characters.substr(start, list.ends[index] - start);
}

int list_count(const string_list& list) { return static_cast<int>(list.ends.size()); }

int pick_span(int top, int bottom, int count) { return std::min(bottom - top, count); }

pick_move move_bar(std::uint16_t key, int current, int top_index, int count, int span) {
  pick_move m{current, top_index, pick_redraw::none, true};
  switch (key) {
    case keys::down:
      if (m.current < count) {
        ++m.current;
      }
      if (m.current - m.top_index > span) {
        ++m.top_index;
        m.redraw = pick_redraw::scroll_up;
      }
      break;
    case keys::up:
      if (m.current > 1) {
        --m.current;
      }
      if (m.current < m.top_index) {
        --m.top_index;
        m.redraw = pick_redraw::scroll_down;
      }
      break;
    case keys::pgdn:
      m.top_index += span + 1;
      m.current = std::min(m.current + span + 1, count);
      if (m.top_index + span > count) {
        m.top_index = std::max(count - span, 1);
      }
      m.redraw = pick_redraw::full;
      break;
    case keys::pgup:
      m.current = std::max(m.current - (span + 1), 1);
      m.top_index = std::max(m.top_index - (span + 1), 1);
      m.redraw = pick_redraw::full;
      break;
    case keys::home:
      m.current = 1;
      m.top_index = 1;
      m.redraw = pick_redraw::full;
      break;
    case keys::end:
      m.current = count;
      m.top_index = std::max(count - span, 1);
      m.redraw = pick_redraw::full;
      break;
    default:
      m.handled = false;
      break;
  }
  return m;
}

std::uint16_t pick_list(const string_list& list, int top, int left, int bottom, int right,
                        int& current_io, bool display_only, bool keep) {
  const window w{top, left, bottom, right};
  const int count = list_count(list);
  int current = current_io;
  int top_index = state.top_index;
  if (!keep) {
    current = 1;
    top_index = 1;
  } else {
    if (current > count) {
      current = 1;
    }
    if (current == 1) {
      top_index = 1;
    }
  }
  const int span = pick_span(top, bottom, count);
  if (current - top_index > span || current < top_index) {
    top_index = current;
  }
  // Written back on every way out, so the next call starts where this one ended.
  auto leave = [&](int chosen) {
    current_io = chosen;
    state.top_index = top_index;
  };

  bool full_redraw = true;
  for (;;) {
    if (full_redraw) {
      redraw_window(list, w, top_index, span, count);
    }
    write_bar(list, w, current - top_index, current);
    if (display_only) {
      leave(current);
      return 0;
    }
    const std::uint16_t key = wait_key();
    if (key == keys::esc) {
      leave(0);
      return key;
    }
    if (key == keys::enter) {
      leave(current);
      return key;
    }
    write_row(list, w, current - top_index, current);
    full_redraw = false;
    const pick_move m = move_bar(key, current, top_index, count, span);
    if (!m.handled) {
      if (keep) {
        leave(current);
        return key;
      }
      continue;
    }
    current = m.current;
    top_index = m.top_index;
    switch (m.redraw) {
      case pick_redraw::scroll_up:
      case pick_redraw::scroll_down:
        if (w.drawable()) {
          scroll_area(w.area(), m.redraw == pick_redraw::scroll_up);
        }
        break;
      case pick_redraw::full:
        full_redraw = true;
        break;
      case pick_redraw::none:
        break;
    }
  }
}

}  // namespace kz
