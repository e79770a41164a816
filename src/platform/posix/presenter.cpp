// The presenter: compares the frame with what the terminal is known to show and appends the
// differences to one buffer. It never sends a control byte from a cell, never touches a cell
// it does not know, and never writes past the window's last column without moving explicitly.
#include "platform/posix/presenter.hpp"

#include <algorithm>

#include "platform/posix/presenter_cells.hpp"
#include "platform/posix/presenter_sequences.hpp"

namespace kz {

namespace {

constexpr std::size_t reserved_bytes = 64 * 1024;

window_size usable(window_size w) {
  return window_size{std::max(w.rows, 1), std::max(w.columns, 1)};
}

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
  p.lines_enabled = false;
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
  const bool in_reverse = !p.colours && video_of_attribute(attribute).reverse;
  // Without colours a clear in reverse blanks the window in the default rendition: the rest of a
  // larger window stays plain, as terminals that erase in reverse would not keep it.
  if (in_reverse) {
    use_default_colours(p);
  } else {
    use_attribute(p, attribute);
  }
  p.out += erase_display;
  // A terminal that erases in the colour set now shows blanks in the attribute's background,
  // and on a blank only the background is seen; one that erases in its default colours shows
  // blanks of no colour of ours, so the screen's blanks are still sent there. Without colours
  // a blank shows only whether it stands in reverse, and every terminal's erased blank is a
  // plain one, so only blanks in reverse are still sent (no terminal erases in reverse video).
  const bool erased_as_blanks = (p.erase_in_colour || !p.colours) && !in_reverse;
  p.shown.fill(erased_as_blanks ? cell{' ', attribute, true} : cell{});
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

void presenter_use_entry(presenter_state& p, const terminfo_facts& entry) {
  presenter_use_erase(p, entry.back_colour_erase, entry.erase_characters);
  p.entry_colours = !entry.found || entry.colours >= 8;
  p.video = video_strings_of_entry(entry);
  p.lines = line_set_of_entry(entry, p.utf8);
  // An entry whose reset enters its line-drawing set (aaa-60-dec-rv's ESC [ 7 m SO) has it
  // ended after the reset, so that no letter is drawn in the set.
  if (!p.lines.enter.empty() && p.video.reset.find(p.lines.enter) != std::string::npos) {
    p.video.reset += p.lines.exit;
  }
  p.colours = p.entry_colours;
}

namespace {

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
  // Colours, or video attributes alone: the record of what the terminal shows is in the other's
  // terms after a change.
  const bool colours = p.entry_colours && frame.colours;
  if (colours != p.colours) {
    p.colours = colours;
    forget_cells(p);
  }
  render_pass r{p, !frame.direct_mode, false};
  start_render(r, frame);
  clear_or_scroll(r, frame);
  if (frame.cells != nullptr) {
    draw_changed_rows(r, *frame.cells);
  }
  // The set is never left on between frames: what follows is moves and sequences.
  end_lines(p);
  finish_render(r, frame);
}

// The line-drawing set ended once more, whatever the record says: a write cut short may have
// left the terminal in it.
void end_lines_for_good(presenter_state& p) {
  if (p.lines_used) {
    p.out += p.lines.exit;
    p.lines_on = false;
  }
}

void teardown(presenter_state& p) {
  settle_cursor(p);
  end_lines_for_good(p);
  if (p.colours_changed && p.sgr != sgr_default) {
    p.out += rendition_reset(p);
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
  end_lines_for_good(p);
  if (p.colours_changed || p.cursor_visible.has_value()) {
    p.out += rendition_reset(p);
    p.out += show_cursor;
  }
  p.sgr = sgr_default;
  p.cursor_visible = true;
  return p.out;
}

std::string presenter_fault_reset(const presenter_state& p) {
  std::string out = p.lines.exit;
  out += p.entry_colours ? sgr_reset : std::string_view(p.video.reset);
  out += show_cursor;
  return out;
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
