// The presenter: compares the frame with what the terminal is known to show and appends the
// differences to one buffer. It never sends a control byte from a cell, never touches a cell
// it does not know, and never writes past the window's last column without moving explicitly.
#include "platform/posix/presenter.hpp"

#include <algorithm>
#include <array>

#include "console/code_page_text.hpp"
#include "platform/posix/presenter_sequences.hpp"

namespace kz {

namespace {

// The fixed sequences the presenter sends (moves and colours are made in presenter_sequences).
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
constexpr std::string_view erase_line = "\x1b[K";      // EL: blank to the row's end

constexpr std::size_t reserved_bytes = 64 * 1024;
// What an erase in place adds to the move after it, for the choice between an erase and the
// blanks themselves: a whole move (CSI n C) when the next change follows the run at once, where
// the blanks would have left the cursor; a digit more or less when a move follows anyway.
constexpr std::size_t move_after_erase = 4;
constexpr std::size_t move_after_erase_anyway = 1;

void use_attribute(presenter_state& p, std::uint8_t attribute) {
  if (p.sgr != attribute) {
    sequence_sgr_change(p.out, p.sgr, attribute);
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
  sequence_cup(p.out, p.window.rows - 1, 0);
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
  // A terminal that erases in the colour set now shows blanks in the attribute's background,
  // and on a blank only the background is seen; one that erases in its default colours shows
  // blanks of no colour of ours, so the screen's blanks are still sent there.
  p.shown.fill(p.erase_in_colour ? cell{' ', attribute, true} : cell{});
  forget_hidden_cells(p);
  p.full_screen = true;
  p.full_screen_attribute = attribute;
}

// A hidden cursor that stands elsewhere goes where the frame wants it.
void settle_cursor(presenter_state& p) {
  if (p.cursor_target && p.cursor_at != p.cursor_target) {
    p.out += sequence_cheapest_move(p.cursor_at, *p.cursor_target, p.line_feed_moves_down);
    p.cursor_at = p.cursor_target;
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

void presenter_use_erase(presenter_state& p, bool erase_in_colour, bool erase_characters) {
  p.erase_in_colour = erase_in_colour;
  p.erase_characters = erase_in_colour && erase_characters;
}

namespace {

// One render under way: whether its cell output is wrapped in save and restore (standard-output
// mode, where the cursor and the colours belong to the text on standard output), and whether
// the save went out yet.
struct render_pass {
  presenter_state& p;
  bool keep_cursor = false;
  bool saved = false;
};

// Before the first cell output of a render.
void begin_output(render_pass& r) {
  if (r.keep_cursor && !r.saved) {
    r.p.out += save_cursor;
    r.saved = true;
  }
}

// A cell that shows as a blank, whose foreground cannot be seen.
bool is_blank(const cell& c) { return c.known && c.ch == ' '; }

std::uint8_t background(std::uint8_t attribute) { return attribute & 0x70; }

// Whether the terminal must be sent the wanted cell: it shows something else there. Two
// blanks on the same background look the same.
bool cell_differs(const cell& want, const cell& have) {
  if (!want.known) {
    return have.known;
  }
  if (!have.known) {
    return true;
  }
  if (is_blank(want) && is_blank(have)) {
    return background(want.attr) != background(have.attr);
  }
  return have.ch != want.ch || have.attr != want.attr;
}

// In standard-output mode the text goes on where the last direct-mode frame left the cursor;
// a frame that hides the cursor hides it first.
void start_render(render_pass& r, const screen_frame& frame) {
  presenter_state& p = r.p;
  if (r.keep_cursor) {
    settle_cursor(p);
    p.cursor_target.reset();
    p.sgr = sgr_unknown;
    p.cursor_at.reset();
  }
  if (!frame.cursor_visible && p.cursor_visible != false) {
    p.out += hide_cursor;
    p.cursor_visible = false;
  }
}

void clear_or_scroll(render_pass& r, const screen_frame& frame) {
  presenter_state& p = r.p;
  if (frame.full_clear || p.clear_on_redraw) {
    // A clear blanks the window, so scrolls before it no longer matter.
    begin_output(r);
    clear_terminal(p, frame.full_clear ? frame.clear_attribute : p.full_screen_attribute);
  } else if (frame.scrolls > 0) {
    begin_output(r);
    scroll_terminal(p, frame.scrolls);
  }
  p.clear_on_redraw = false;
}

// The blank at column, which the terminal lacks, and the blanks on the same background to its
// right, erased at once where that is shorter than sending them: to the row's end when the run
// reaches the window's edge, in place otherwise. The cursor stays at column. The cells erased,
// 0 when blanks are cheaper.
int erase_blanks(presenter_state& p, const cell* want_row, cell* have_row, int column,
                 int columns) {
  const cell& want = want_row[column];
  int run = 1;
  int last_missing = column;
  while (column + run < columns && is_blank(want_row[column + run]) &&
         background(want_row[column + run].attr) == background(want.attr)) {
    if (cell_differs(want_row[column + run], have_row[column + run])) {
      last_missing = column + run;
    }
    ++run;
  }
  const int missing = last_missing - column + 1;
  // The row's rest is the screen's only where the window is no wider than the screen.
  if (column + run == p.window.columns && missing > static_cast<int>(erase_line.size())) {
    p.out += erase_line;
    std::copy(want_row + column, want_row + column + run, have_row + column);
    return run;
  }
  if (!p.erase_characters) {
    return 0;
  }
  const int after = column + missing;
  const bool next_at_once = after < columns && cell_differs(want_row[after], have_row[after]);
  const std::size_t before = p.out.size();
  sequence_erase_characters(p.out, missing);
  const std::size_t extra = next_at_once ? move_after_erase : move_after_erase_anyway;
  if (p.out.size() - before + extra >= static_cast<std::size_t>(missing)) {
    p.out.resize(before);
    return 0;
  }
  std::copy(want_row + column, want_row + column + missing, have_row + column);
  return missing;
}

// What draw_cell sent: how many cells, and whether by an erase, which leaves the cursor where
// it began.
struct cells_drawn {
  int count = 1;
  bool erased = false;
};

// Whether the terminal, in the colours it has now, shows the cell the same when sent again.
bool sent_the_same(const presenter_state& p, const cell& want) {
  if (!want.known || p.sgr < 0 || p.sgr > 0xFF) {
    return false;
  }
  const auto now = static_cast<std::uint8_t>(p.sgr);
  return want.attr == now || (is_blank(want) && background(want.attr) == background(now));
}

// Whether the cells from the cursor up to column, on its row, are shorter sent again than the
// move over them: a gap of a blank or two between words after a clear.
bool gap_shorter(const presenter_state& p, const cell* want_row, int window_row, int column,
                 std::size_t move) {
  if (!p.cursor_at || p.cursor_at->row != window_row || p.cursor_at->column >= column) {
    return false;
  }
  std::size_t bytes = 0;
  for (int c = p.cursor_at->column; c < column; ++c) {
    if (!sent_the_same(p, want_row[c])) {
      return false;
    }
    bytes += code_page_glyph(p.page, want_row[c].ch, p.utf8).size();
    if (bytes >= move) {
      return false;
    }
  }
  return true;
}

// The cursor to column on its row: over the cells before it sent again where that is shorter
// (gap_shorter), by the cheapest move otherwise.
void reach_cell(presenter_state& p, const cell* want_row, cell* have_row, int window_row,
                int column) {
  const screen_position to{window_row, column};
  if (p.cursor_at == to) {
    return;
  }
  const std::string move = sequence_cheapest_move(p.cursor_at, to, p.line_feed_moves_down);
  if (gap_shorter(p, want_row, window_row, column, move.size())) {
    for (int c = p.cursor_at->column; c < column; ++c) {
      p.out += code_page_glyph(p.page, want_row[c].ch, p.utf8);
      have_row[c] = want_row[c];
    }
  } else {
    p.out += move;
  }
  p.cursor_at = to;
}

// Sends the cell at column, which differs from what the terminal shows, moving there first.
cells_drawn draw_cell(render_pass& r, const cell* want_row, cell* have_row, int window_row,
                      int column, int columns) {
  presenter_state& p = r.p;
  const cell& want = want_row[column];
  cell& have = have_row[column];
  begin_output(r);
  reach_cell(p, want_row, have_row, window_row, column);
  if (!want.known) {
    // A cell that went back to never drawn (a restored area): blank, as the terminal was
    // before the program drew there.
    use_default_colours(p);
    p.out += ' ';
    have = cell{};
    return {};
  }
  use_attribute(p, want.attr);
  if (is_blank(want) && p.erase_in_colour) {
    if (const int erased = erase_blanks(p, want_row, have_row, column, columns)) {
      return {erased, true};
    }
  }
  p.out += code_page_glyph(p.page, want.ch, p.utf8);
  have = want;
  return {};
}

// The cells of a screen row that differ from what the terminal shows.
void draw_row(render_pass& r, const cell_grid& cells, int row) {
  presenter_state& p = r.p;
  const window_size w = p.window;
  const int columns = visible_columns(w);
  const int window_row = row + w.rows - screen_rows;
  const cell* want_row = &cells[static_cast<std::size_t>(row * screen_columns)];
  cell* have_row = &p.shown[static_cast<std::size_t>(row * screen_columns)];
  for (int column = 0; column < columns; ++column) {
    if (!cell_differs(want_row[column], have_row[column])) {
      continue;
    }
    const cells_drawn drawn = draw_cell(r, want_row, have_row, window_row, column, columns);
    if (drawn.erased) {
      p.cursor_at = screen_position{window_row, column};
      column += drawn.count - 1;
      continue;
    }
    // In the last column the terminal waits to wrap; only an explicit move is safe next.
    if (column + 1 < w.columns) {
      p.cursor_at = screen_position{window_row, column + 1};
    } else {
      p.cursor_at.reset();
    }
  }
}

// Whether a row has changes, and whether they are all in the colours the terminal has now.
struct row_changes {
  bool changed = false;
  bool in_colours_now = false;
};

row_changes changes_of_row(const presenter_state& p, const cell_grid& cells, int row,
                           int colours_now) {
  const int columns = visible_columns(p.window);
  const cell* want_row = &cells[static_cast<std::size_t>(row * screen_columns)];
  const cell* have_row = &p.shown[static_cast<std::size_t>(row * screen_columns)];
  row_changes c;
  c.in_colours_now = colours_now >= 0 && colours_now <= 0xFF;
  for (int column = 0; column < columns && (c.in_colours_now || !c.changed); ++column) {
    if (cell_differs(want_row[column], have_row[column])) {
      c.changed = true;
      c.in_colours_now =
          c.in_colours_now && want_row[column].known && want_row[column].attr == colours_now;
    }
  }
  return c;
}

// Rows whose changes are all in the colours the terminal has now go first, the others after
// them in order: a bar that moves costs one colour change, not two.
void draw_changed_rows(render_pass& r, const cell_grid& cells) {
  const int colours_now = r.p.sgr;
  std::array<int, screen_rows> later{};
  std::size_t later_count = 0;
  for (int row = first_visible_row(r.p.window); row < screen_rows; ++row) {
    const row_changes c = changes_of_row(r.p, cells, row, colours_now);
    if (!c.changed) {
      continue;
    }
    if (c.in_colours_now) {
      draw_row(r, cells, row);
    } else {
      later[later_count++] = row;
    }
  }
  for (std::size_t i = 0; i < later_count; ++i) {
    draw_row(r, cells, later[i]);
  }
}

// Standard-output mode restores the text's cursor and colours; direct mode puts the cursor
// where the frame wants it (a hidden one stays where the drawing ended: moving it would change
// nothing seen). A frame that shows the cursor shows it last.
void finish_render(render_pass& r, const screen_frame& frame) {
  presenter_state& p = r.p;
  if (r.keep_cursor) {
    if (r.saved) {
      p.out += restore_cursor;
    }
    p.sgr = sgr_unknown;
    p.cursor_at.reset();
  } else {
    screen_position target = screen_to_window(frame.cursor_position, p.window);
    target.row = std::clamp(target.row, 0, p.window.rows - 1);
    target.column = std::clamp(target.column, 0, p.window.columns - 1);
    p.cursor_target = target;
    if (frame.cursor_visible) {
      settle_cursor(p);
    }
  }
  if (frame.cursor_visible && p.cursor_visible != true) {
    p.out += show_cursor;
    p.cursor_visible = true;
  }
}

}  // namespace

namespace {

// Runs a step of the presenter with out as its buffer: the step's bytes are appended where the
// caller keeps them, so they are built in the buffer they are sent from and never copied.
// Swapping strings moves no bytes.
template <typename Step>
void append_to(presenter_state& p, std::string& out, Step step) {
  p.out.swap(out);
  step();
  p.out.swap(out);
}

void render(presenter_state& p, const screen_frame& frame) {
  p.page = console_code_page();
  render_pass r{p, !frame.direct_mode, false};
  start_render(r, frame);
  clear_or_scroll(r, frame);
  if (frame.cells != nullptr) {
    draw_changed_rows(r, *frame.cells);
  }
  finish_render(r, frame);
}

void teardown(presenter_state& p) {
  settle_cursor(p);
  if (p.colours_changed && p.sgr != sgr_default) {
    p.out += sgr_reset;
    p.sgr = sgr_default;
  }
  if (p.cursor_visible == false) {
    p.out += show_cursor;
    p.cursor_visible = true;
  }
}

}  // namespace

void presenter_render_to(presenter_state& p, const screen_frame& frame, std::string& out) {
  append_to(p, out, [&] { render(p, frame); });
}

void presenter_settle_cursor_to(presenter_state& p, std::string& out) {
  append_to(p, out, [&] { settle_cursor(p); });
}

void presenter_teardown_to(presenter_state& p, std::string& out) {
  append_to(p, out, [&] { teardown(p); });
}

std::string_view presenter_render(presenter_state& p, const screen_frame& frame) {
  p.out.clear();
  render(p, frame);
  return p.out;
}

std::string_view presenter_settle_cursor(presenter_state& p) {
  p.out.clear();
  settle_cursor(p);
  return p.out;
}

std::string_view presenter_teardown(presenter_state& p) {
  p.out.clear();
  teardown(p);
  return p.out;
}

std::string_view presenter_teardown_unseen(presenter_state& p) {
  p.out.clear();
  if (p.colours_changed || p.cursor_visible.has_value()) {
    p.out += sgr_reset;
    p.out += show_cursor;
  }
  p.sgr = sgr_default;
  p.cursor_visible = true;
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
  sequence_sgr(out, attribute);
  return out;
}

}  // namespace kz
