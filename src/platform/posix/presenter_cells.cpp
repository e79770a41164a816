// The presenter's pass over the rows: which cells differ from what the terminal shows, and how
// each goes out (the cursor taken to it, its colours, its glyph, or a run of blanks erased), in
// an order that changes the colours as seldom as it can. presenter_cost weighs the forms.
#include <algorithm>
#include <array>

#include "console/code_page_text.hpp"
#include "platform/posix/presenter_cells.hpp"
#include "platform/posix/presenter_cost.hpp"
#include "platform/posix/presenter_sequences.hpp"

namespace kz {

namespace {

// A cell that shows as a blank, whose foreground cannot be seen.
bool is_blank(const cell& c) { return c.known && c.ch == ' '; }

std::uint8_t background(std::uint8_t attribute) { return attribute & 0x70; }

// What is seen of a blank in the attribute: its background, or without colours whether it
// stands in reverse.
int blank_look(const presenter_state& p, std::uint8_t attribute) {
  return p.colours ? background(attribute) : (video_of_attribute(attribute).reverse ? 1 : 0);
}

// Whether the terminal must be sent the wanted cell: it shows something else there. Two
// blanks that look the same need not be.
bool cell_differs(const presenter_state& p, const cell& want, const cell& have) {
  if (!want.known) {
    return have.known;
  }
  if (!have.known) {
    return true;
  }
  if (is_blank(want) && is_blank(have)) {
    return blank_look(p, want.attr) != blank_look(p, have.attr);
  }
  return have.ch != want.ch || have.attr != want.attr;
}

// Whether an erase may stand for a blank in the attribute: no terminal erases in reverse video
// (tmux gives plain blanks for ECH under SGR 7), so without colours a blank in reverse is sent.
bool erases_as(const presenter_state& p, std::uint8_t attribute) {
  return p.erase_in_colour && (p.colours || !video_of_attribute(attribute).reverse);
}

// A cell's glyph: in the terminal's line-drawing set where the set has a form for it, entered
// first when it is not on (and made ready once); otherwise the code page glyph, with the set
// ended first.
void put_glyph(presenter_state& p, std::uint8_t ch) {
  const char line = p.lines.enter.empty() ? 0 : line_set_char(p.lines, p.page, ch);
  if (line == 0) {
    end_lines(p);
    p.out += code_page_glyph(p.page, ch, p.utf8);
    return;
  }
  if (!p.lines_on) {
    if (!p.lines_enabled) {
      p.out += p.lines.enable;
      p.lines_enabled = true;
    }
    p.out += p.lines.enter;
    p.lines_on = true;
    p.lines_used = true;
  }
  p.out += line;
}

// The blank at column, which the terminal lacks, and the blanks on the same background to its
// right, erased at once where that is shorter than sending them: to the row's end when the run
// reaches the window's edge, in place otherwise (presenter_cost weighs the forms). The cursor
// stays at column. The cells erased, 0 when blanks are cheaper.
int erase_blanks(presenter_state& p, const cell* want_row, cell* have_row, int column,
                 int columns) {
  const cell& want = want_row[column];
  int run = 1;
  int last_missing = column;
  while (column + run < columns && is_blank(want_row[column + run]) &&
         blank_look(p, want_row[column + run].attr) == blank_look(p, want.attr)) {
    if (cell_differs(p, want_row[column + run], have_row[column + run])) {
      last_missing = column + run;
    }
    ++run;
  }
  const int missing = last_missing - column + 1;
  const int after = column + missing;
  blank_run shape;
  shape.missing = missing;
  // The row's rest is the screen's only where the window is no wider than the screen.
  shape.to_row_end = column + run == p.window.columns;
  shape.erase_characters = p.erase_characters;
  shape.next_at_once = after < columns && cell_differs(p, want_row[after], have_row[after]);
  const blank_form form = blank_run_form(shape);
  if (form != blank_form::blanks) {
    end_lines(p);
  }
  switch (form) {
    case blank_form::erase_line:
      sequence_erase_line(p.out);
      std::copy(want_row + column, want_row + column + run, have_row + column);
      return run;
    case blank_form::erase_characters:
      sequence_erase_characters(p.out, missing);
      std::copy(want_row + column, want_row + column + missing, have_row + column);
      return missing;
    case blank_form::blanks:
      break;
  }
  return 0;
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
  return want.attr == now || (is_blank(want) && blank_look(p, want.attr) == blank_look(p, now));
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
    // A glyph of the line-drawing set may cost the set's switches: the move is taken.
    if (!sent_the_same(p, want_row[c]) || p.lines_on ||
        line_set_char(p.lines, p.page, want_row[c].ch)) {
      return false;
    }
    bytes += code_page_glyph(p.page, want_row[c].ch, p.utf8).size();
    if (!resend_shorter(bytes, move)) {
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
      put_glyph(p, want_row[c].ch);
      have_row[c] = want_row[c];
    }
  } else {
    end_lines(p);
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
    put_glyph(p, ' ');
    have = cell{};
    return {};
  }
  use_attribute(p, want.attr);
  if (is_blank(want) && erases_as(p, want.attr)) {
    if (const int erased = erase_blanks(p, want_row, have_row, column, columns)) {
      return {erased, true};
    }
  }
  put_glyph(p, want.ch);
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
    if (!cell_differs(p, want_row[column], have_row[column])) {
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
    if (cell_differs(p, want_row[column], have_row[column])) {
      c.changed = true;
      c.in_colours_now =
          c.in_colours_now && want_row[column].known && want_row[column].attr == colours_now;
    }
  }
  return c;
}

}  // namespace

void use_attribute(presenter_state& p, std::uint8_t attribute) {
  if (p.sgr == attribute) {
    return;
  }
  if (p.colours) {
    end_lines(p);
    sequence_sgr_change(p.out, p.sgr, attribute);
  } else {
    std::optional<video_attributes> from;
    if (p.sgr == sgr_default) {
      from = video_attributes{};
    } else if (p.sgr >= 0 && p.sgr <= 0xFF) {
      from = video_of_attribute(static_cast<std::uint8_t>(p.sgr));
    }
    // Only an attribute that looks otherwise costs bytes; the line-drawing set is ended before.
    std::string& change = p.video_change;
    change.clear();
    append_video_change(change, p.video, from, video_of_attribute(attribute));
    if (!change.empty()) {
      end_lines(p);
      p.out += change;
    }
  }
  p.sgr = attribute;
  p.colours_changed = true;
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

}  // namespace kz
