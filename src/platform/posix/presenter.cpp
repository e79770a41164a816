// The presenter: compares the frame with what the terminal is known to show and appends the
// differences to one buffer. It never sends a control byte from a cell, never touches a cell
// it does not know, and never writes past the window's last column without moving explicitly.
#include "platform/posix/presenter.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "console/cp437.hpp"

namespace kz {

namespace {

// PC colour numbers (blue is 1) to ANSI colour numbers (red is 1).
constexpr std::array<int, 8> ansi_of_pc = {0, 4, 2, 6, 1, 5, 3, 7};

// Terminal sequences the presenter sends, one place for all of them.
constexpr std::string_view sgr_reset = "\x1b[0m";      // default colours
constexpr std::string_view erase_display = "\x1b[2J";  // blank the whole window
constexpr std::string_view save_cursor =
    "\x1b"
    "7";  // DECSC
constexpr std::string_view restore_cursor =
    "\x1b"
    "8";                                               // DECRC
constexpr std::string_view show_cursor = "\x1b[?25h";  // DECTCEM on
constexpr std::string_view hide_cursor = "\x1b[?25l";  // DECTCEM off

constexpr std::size_t reserved_bytes = 64 * 1024;

void append_number(std::string& out, int value) {
  std::array<char, 12> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), result.ptr);
}

// CUP to a 0-based window position.
void append_move(std::string& out, int row, int column) {
  out += "\x1b[";
  append_number(out, row + 1);
  out += ';';
  append_number(out, column + 1);
  out += 'H';
}

void append_sgr(std::string& out, std::uint8_t attribute) {
  const int fg = ((attribute & 0x08) != 0 ? 90 : 30) + ansi_of_pc[attribute & 0x07];
  const int bg = 40 + ansi_of_pc[(attribute >> 4) & 0x07];
  out += "\x1b[0;";
  append_number(out, fg);
  out += ';';
  append_number(out, bg);
  out += 'm';
}

void use_attribute(presenter_state& p, std::uint8_t attribute) {
  if (p.sgr != attribute) {
    append_sgr(p.out, attribute);
    p.sgr = attribute;
    p.colours_changed = true;
  }
}

void use_default_colours(presenter_state& p) {
  if (p.sgr != sgr_default) {
    p.out += sgr_reset;
    p.sgr = sgr_default;
  }
}

window_size usable(window_size w) {
  return window_size{std::max(w.rows, 1), std::max(w.columns, 1)};
}

int first_visible_row(window_size w) { return std::max(0, screen_rows - w.rows); }

int visible_columns(window_size w) { return std::min(screen_columns, w.columns); }

bool is_visible(int row, int column, window_size w) {
  return row >= first_visible_row(w) && column < visible_columns(w);
}

// After a clear or a scroll, cells the window does not show are not known.
void forget_hidden_cells(presenter_state& p) {
  for (int row = 0; row < screen_rows; ++row) {
    for (int column = 0; column < screen_columns; ++column) {
      if (!is_visible(row, column, p.window)) {
        p.shown[row * screen_columns + column] = cell{};
      }
    }
  }
}

void forget_cells(presenter_state& p) {
  p.shown.fill(cell{});
  p.sgr = sgr_unknown;
  p.cursor_at.reset();
  if (p.full_screen) {
    p.clear_on_redraw = true;
  }
}

// The terminal scrolls its whole window; the screen's record moves up with it.
void scroll_terminal(presenter_state& p, int scrolls) {
  use_default_colours(p);
  append_move(p.out, p.window.rows - 1, 0);
  p.out.append(static_cast<std::size_t>(std::min(scrolls, p.window.rows)), '\n');
  p.cursor_at = screen_position{p.window.rows - 1, 0};
  const int rows = std::min(scrolls, screen_rows);
  const auto shift = static_cast<std::ptrdiff_t>(rows) * screen_columns;
  std::copy(p.shown.begin() + shift, p.shown.end(), p.shown.begin());
  std::fill(p.shown.end() - shift, p.shown.end(), cell{});
  forget_hidden_cells(p);
  p.full_screen = false;
}

void clear_terminal(presenter_state& p, std::uint8_t attribute) {
  use_attribute(p, attribute);
  p.out += erase_display;
  // The erase gives every cell the background but not the foreground colour, so the screen's
  // own blanks are still sent; the erase is for the window around the screen.
  p.shown.fill(cell{});
  p.full_screen = true;
  p.full_screen_attribute = attribute;
}

}  // namespace

void presenter_reset(presenter_state& p, window_size window, bool utf8) {
  p = presenter_state{};
  p.window = usable(window);
  p.utf8 = utf8;
  p.out.reserve(reserved_bytes);
}

void presenter_resize(presenter_state& p, window_size window) {
  p.window = usable(window);
  forget_cells(p);
}

void presenter_forget(presenter_state& p) {
  forget_cells(p);
  p.cursor_visible.reset();
}

void presenter_forget_cursor(presenter_state& p) { p.cursor_at.reset(); }

std::string_view presenter_render(presenter_state& p, const screen_frame& frame) {
  p.out.clear();
  const window_size w = p.window;
  // Standard-output mode: the cursor and the colours belong to the text on standard output;
  // cell output is wrapped in save and restore, which brings back both.
  const bool keep_cursor = !frame.direct_mode;
  bool saved = false;
  const auto begin_output = [&] {
    if (keep_cursor && !saved) {
      p.out += save_cursor;
      saved = true;
    }
  };
  if (keep_cursor) {
    p.sgr = sgr_unknown;
    p.cursor_at.reset();
  }
  if (!frame.cursor_visible && p.cursor_visible != false) {
    p.out += hide_cursor;
    p.cursor_visible = false;
  }

  if (frame.full_clear || p.clear_on_redraw) {
    // A clear blanks the window, so scrolls before it no longer matter.
    begin_output();
    clear_terminal(p, frame.full_clear ? frame.clear_attribute : p.full_screen_attribute);
  } else if (frame.scrolls > 0) {
    begin_output();
    scroll_terminal(p, frame.scrolls);
  }
  p.clear_on_redraw = false;

  if (frame.cells != nullptr) {
    const cell_grid& cells = *frame.cells;
    const int columns = visible_columns(w);
    bool at_known = p.cursor_at.has_value();
    screen_position at = p.cursor_at.value_or(screen_position{});
    for (int row = first_visible_row(w); row < screen_rows; ++row) {
      const int window_row = row + w.rows - screen_rows;
      for (int column = 0; column < columns; ++column) {
        const cell& want = cells[row * screen_columns + column];
        cell& have = p.shown[row * screen_columns + column];
        if (want.known ? (have.known && have.ch == want.ch && have.attr == want.attr)
                       : !have.known) {
          continue;
        }
        begin_output();
        if (!at_known || at.row != window_row || at.column != column) {
          append_move(p.out, window_row, column);
        }
        if (want.known) {
          use_attribute(p, want.attr);
          p.out += cp437_glyph(want.ch, p.utf8);
          have = want;
        } else {
          // A cell that went back to never drawn (a restored area): blank, as the terminal
          // was before the program drew there.
          use_default_colours(p);
          p.out += ' ';
          have = cell{};
        }
        // In the last column the terminal waits to wrap; only an explicit move is safe next.
        at_known = column + 1 < w.columns;
        at = screen_position{window_row, column + 1};
      }
    }
    p.cursor_at = at_known ? std::optional<screen_position>(at) : std::nullopt;
  }

  if (keep_cursor) {
    if (saved) {
      p.out += restore_cursor;
    }
    p.sgr = sgr_unknown;
    p.cursor_at.reset();
  } else {
    screen_position target = screen_to_window(frame.cursor_position, w);
    target.row = std::clamp(target.row, 0, w.rows - 1);
    target.column = std::clamp(target.column, 0, w.columns - 1);
    if (p.cursor_at != target) {
      append_move(p.out, target.row, target.column);
      p.cursor_at = target;
    }
  }
  if (frame.cursor_visible && p.cursor_visible != true) {
    p.out += show_cursor;
    p.cursor_visible = true;
  }
  return p.out;
}

std::string_view presenter_teardown(presenter_state& p) {
  p.out.clear();
  if (p.colours_changed && p.sgr != sgr_default) {
    p.out += sgr_reset;
    p.sgr = sgr_default;
  }
  if (p.cursor_visible == false) {
    p.out += show_cursor;
    p.cursor_visible = true;
  }
  return p.out;
}

screen_position screen_to_window(screen_position at, window_size window) {
  return screen_position{at.row + window.rows - screen_rows, at.column};
}

screen_position window_to_screen(screen_position at, window_size window) {
  return screen_position{at.row - window.rows + screen_rows, at.column};
}

std::string attribute_sgr(std::uint8_t attribute) {
  std::string out;
  append_sgr(out, attribute);
  return out;
}

}  // namespace kz
