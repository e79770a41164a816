// The presenter: compares the frame with what the terminal is known to show and appends the
// differences to one buffer. It never sends a control byte from a cell, never touches a cell
// it does not know, and never writes past the window's last column without moving explicitly.
#include "platform/posix/presenter.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "console/cp437.hpp"
#include "platform/posix/terminfo_params.hpp"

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
// One-byte moves: carriage return to column 1, backspace one column left, line feed one row
// down (only while the terminal does no output processing; never on the bottom row, where it
// scrolls).
constexpr char carriage_return = '\r';
constexpr char backspace = '\b';
constexpr char line_feed = '\n';

constexpr std::size_t reserved_bytes = 64 * 1024;
// A repeat is written for runs of at least this many cells (one repeated cell would be 0, which
// terminals read as 1).
constexpr int shortest_repeat = 2;

int decimal_digits(int value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

void append_number(std::string& out, int value) {
  std::array<char, 12> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), result.ptr);
}

// CSI with one count and its final byte; a count of 1 is left out (the default).
void append_csi(std::string& out, int count, char final_byte) {
  out += "\x1b[";
  if (count != 1) {
    append_number(out, count);
  }
  out += final_byte;
}

std::size_t csi_length(int count) {
  return 3 + (count != 1 ? static_cast<std::size_t>(decimal_digits(count)) : 0);
}

// CUP to a 0-based window position; column 1 is left out.
void append_move(std::string& out, int row, int column) {
  out += "\x1b[";
  append_number(out, row + 1);
  if (column != 0) {
    out += ';';
    append_number(out, column + 1);
  }
  out += 'H';
}

void append_colour_codes(std::string& out, int fg, int bg, bool with_fg, bool with_bg) {
  if (with_fg) {
    append_number(out, fg);
  }
  if (with_fg && with_bg) {
    out += ';';
  }
  if (with_bg) {
    append_number(out, bg);
  }
}

int foreground_code(std::uint8_t attribute) {
  return ((attribute & 0x08) != 0 ? 90 : 30) + ansi_of_pc[attribute & 0x07];
}

int background_code(std::uint8_t attribute) { return 40 + ansi_of_pc[(attribute >> 4) & 0x07]; }

void append_sgr(std::string& out, std::uint8_t attribute) {
  out += "\x1b[0;";
  append_colour_codes(out, foreground_code(attribute), background_code(attribute), true, true);
  out += 'm';
}

// From a colour state the presenter set itself only what differs is sent: the colours are the
// terminal's only rendition then, so nothing else needs resetting.
void append_sgr_change(std::string& out, int from, std::uint8_t to) {
  if (from == sgr_unknown) {
    append_sgr(out, to);
    return;
  }
  const int fg = foreground_code(to);
  const int bg = background_code(to);
  const bool from_default = from == sgr_default;
  const auto before = static_cast<std::uint8_t>(from);
  const bool with_fg = from_default || foreground_code(before) != fg;
  const bool with_bg = from_default || background_code(before) != bg;
  out += "\x1b[";
  append_colour_codes(out, fg, bg, with_fg, with_bg);
  out += 'm';
}

void use_attribute(presenter_state& p, std::uint8_t attribute) {
  if (p.sgr != attribute) {
    append_sgr_change(p.out, p.sgr, attribute);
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
  p.cursor_target.reset();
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

// The vertical part of a relative move, from row to row.
void append_vertical(std::string& out, const presenter_state& p, int from, int to) {
  if (to > from) {
    const int n = to - from;
    if (p.line_feed_moves_down && static_cast<std::size_t>(n) < csi_length(n)) {
      out.append(static_cast<std::size_t>(n), line_feed);
    } else {
      append_csi(out, n, 'B');
    }
  } else if (to < from) {
    append_csi(out, from - to, 'A');
  }
}

// The horizontal part of a relative move, within a row.
void append_horizontal(std::string& out, int from, int to) {
  if (to > from) {
    append_csi(out, to - from, 'C');
  } else if (to < from) {
    const int n = from - to;
    if (static_cast<std::size_t>(n) < csi_length(n)) {
      out.append(static_cast<std::size_t>(n), backspace);
    } else {
      append_csi(out, n, 'D');
    }
  }
}

// The shortest bytes that move the cursor to a window position: an absolute move, or from a
// known position a relative one, with or without a carriage return first. Empty when the cursor
// is there already.
std::string cheapest_move(const presenter_state& p, screen_position to) {
  std::string best;
  if (p.cursor_at == to) {
    return best;
  }
  append_move(best, to.row, to.column);
  if (p.cursor_at) {
    const screen_position from = *p.cursor_at;
    std::string relative;
    append_vertical(relative, p, from.row, to.row);
    append_horizontal(relative, from.column, to.column);
    if (relative.size() < best.size()) {
      best.swap(relative);
    }
    if (to.column < from.column) {
      std::string from_start(1, carriage_return);
      append_vertical(from_start, p, from.row, to.row);
      append_horizontal(from_start, 0, to.column);
      if (from_start.size() < best.size()) {
        best.swap(from_start);
      }
    }
  }
  return best;
}

void move_cursor(presenter_state& p, screen_position to) {
  p.out += cheapest_move(p, to);
  p.cursor_at = to;
}

// A hidden cursor that stands elsewhere goes where the frame wants it.
void settle_cursor(presenter_state& p) {
  if (p.cursor_target && p.cursor_at != p.cursor_target) {
    move_cursor(p, *p.cursor_target);
  }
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

void presenter_forget_cursor(presenter_state& p) {
  p.cursor_at.reset();
  p.cursor_target.reset();
}

bool presenter_use_repeat(presenter_state& p, std::string_view capability) {
  p.repeat_capability.clear();
  std::string probe;
  if (capability.empty() || !terminfo_expand_repeat(probe, capability, "x", 5)) {
    return false;
  }
  p.repeat_capability = std::string(capability);
  return true;
}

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
    // The text on standard output goes on where the last direct-mode frame left the cursor.
    settle_cursor(p);
    p.cursor_target.reset();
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
    const bool can_repeat = !p.repeat_capability.empty();
    std::string repeat;
    const auto differs = [](const cell& want, const cell& have) {
      return want.known ? !(have.known && have.ch == want.ch && have.attr == want.attr)
                        : have.known;
    };
    const auto draw_row = [&](int row) {
      const int window_row = row + w.rows - screen_rows;
      const cell* want_row = &cells[static_cast<std::size_t>(row * screen_columns)];
      cell* have_row = &p.shown[static_cast<std::size_t>(row * screen_columns)];
      for (int column = 0; column < columns; ++column) {
        const cell& want = want_row[column];
        cell& have = have_row[column];
        if (!differs(want, have)) {
          continue;
        }
        begin_output();
        move_cursor(p, screen_position{window_row, column});
        int drawn = 1;
        if (want.known) {
          use_attribute(p, want.attr);
          const std::string_view glyph = cp437_glyph(want.ch, p.utf8);
          // Only an ASCII character is repeated: many terminals whose entry names the repeat
          // (tmux 3.3 among them) repeat nothing else, and would leave a run of line or shade
          // glyphs one cell long.
          if (can_repeat && glyph.size() == 1 && static_cast<unsigned char>(glyph[0]) < 0x7F) {
            // The run of this same cell to its right, and how many of it the terminal lacks.
            int run = 1;
            int missing = 1;
            while (column + run < columns && want_row[column + run] == want) {
              const cell& shown = have_row[column + run];
              missing += shown == want ? 0 : 1;
              ++run;
            }
            repeat.clear();
            if (run >= shortest_repeat &&
                terminfo_expand_repeat(repeat, p.repeat_capability, glyph, run) &&
                repeat.size() < static_cast<std::size_t>(missing) * glyph.size()) {
              p.out += repeat;
              std::fill(have_row + column, have_row + column + run, want);
              drawn = run;
            }
          }
          if (drawn == 1) {
            p.out += glyph;
            have = want;
          }
        } else {
          // A cell that went back to never drawn (a restored area): blank, as the terminal
          // was before the program drew there.
          use_default_colours(p);
          p.out += ' ';
          have = cell{};
        }
        column += drawn - 1;
        // In the last column the terminal waits to wrap; only an explicit move is safe next.
        if (column + 1 < w.columns) {
          p.cursor_at = screen_position{window_row, column + 1};
        } else {
          p.cursor_at.reset();
        }
      }
    };
    // Rows whose changes are all in the colours the terminal has now go first, the others
    // after them in order: a bar that moves costs one colour change, not two.
    const int colours_now = p.sgr;
    std::array<int, screen_rows> later{};
    std::size_t later_count = 0;
    for (int row = first_visible_row(w); row < screen_rows; ++row) {
      const cell* want_row = &cells[static_cast<std::size_t>(row * screen_columns)];
      const cell* have_row = &p.shown[static_cast<std::size_t>(row * screen_columns)];
      bool changed = false;
      bool in_colours_now = colours_now >= 0 && colours_now <= 0xFF;
      for (int column = 0; column < columns && (in_colours_now || !changed); ++column) {
        if (differs(want_row[column], have_row[column])) {
          changed = true;
          in_colours_now =
              in_colours_now && want_row[column].known && want_row[column].attr == colours_now;
        }
      }
      if (!changed) {
        continue;
      }
      if (in_colours_now) {
        draw_row(row);
      } else {
        later[later_count++] = row;
      }
    }
    for (std::size_t i = 0; i < later_count; ++i) {
      draw_row(later[i]);
    }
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
    p.cursor_target = target;
    // A hidden cursor is left where the drawing ended: moving it would change nothing seen.
    if (frame.cursor_visible) {
      settle_cursor(p);
    }
  }
  if (frame.cursor_visible && p.cursor_visible != true) {
    p.out += show_cursor;
    p.cursor_visible = true;
  }
  return p.out;
}

std::string_view presenter_settle_cursor(presenter_state& p) {
  p.out.clear();
  settle_cursor(p);
  return p.out;
}

std::string_view presenter_teardown(presenter_state& p) {
  p.out.clear();
  settle_cursor(p);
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
