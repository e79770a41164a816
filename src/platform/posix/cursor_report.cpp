// The terminal's cursor: where it is (followed through the text, or asked of the terminal with
// a cursor-position query whose reply is taken out of the key input), and the moves to a
// place on the screen; standard output's text is never moved back to, only written over in
// place (terminal_line). The moves are made by presenter_sequences; the writes are the tty's.
#include <algorithm>
#include <climits>

#include "platform/posix/posix_platform.hpp"
#include "platform/posix/presenter_sequences.hpp"
#include "platform/posix/tty_cursor.hpp"

namespace kz {

namespace {

// How long the terminal has to answer a cursor-position query.
constexpr std::int64_t cursor_report_limit_ns = 100 * ns_per_ms;
// How often a cursor-position query is asked again when the window changes size before its
// report is in (the report may give the place before the change).
constexpr int cursor_query_attempts = 3;
// Standard output's cursor followed from where its text began, with no place in the window
// known: its rows are counted from here, far above any screen row, so that a place of its text
// and a place on the screen are never taken for each other.
constexpr int text_base_row = -(1 << 20);
// A screen row at or above this is one of the text's rows (see text_base_row).
constexpr int text_rows_below = text_base_row / 2;
// Terminal sequences sent from here (the presenter has its own).
constexpr std::string_view query_cursor_position = "\x1b[6n";  // DSR 6: answered with CPR

}  // namespace

std::optional<screen_position> posix_platform::query_cursor() {
  // A window that changed size meanwhile may have been answered for before the change, and the
  // place cannot be told from the report.
  for (int attempt = 0; attempt < cursor_query_attempts; ++attempt) {
    const unsigned changes = tty_.window_changes;
    const std::optional<screen_position> window_at = read_cursor_report();
    if (!window_at) {
      return std::nullopt;
    }
    if (tty_.window_changes == changes) {
      screen_position found = cursor_screen(*window_at);
      // Columns beyond the screen's 80 stay as reported: in a wider window a long question
      // ends there, and the countdown must follow it.
      found.row = std::min(found.row, cursor_screen(screen_position{tty_.window.rows - 1, 0}).row);
      found.column = std::max(found.column, 0);
      return found;
    }
  }
  return std::nullopt;
}

std::optional<screen_position> posix_platform::read_cursor_report() {
  // A terminal that cannot place the cursor is not asked where it is either.
  if (!has_terminal() || cursor_.reports_unanswered) {
    return std::nullopt;
  }
  write_settled_cursor();
  write_tty(query_cursor_position);
  flush_tty();
  expect_cursor_report();
  const std::int64_t limit = monotonic_ns() + cursor_report_limit_ns;
  for (;;) {
    // Keys typed meanwhile stay in the buffer for read_key; only the report is taken out.
    if (const auto report = key_buffer_take_report(keys_.buffer, key_context())) {
      return report;
    }
    if (monotonic_ns() >= limit) {
      // A terminal that does not answer is not asked again; a late reply is still expected
      // and taken out of the key input when it comes.
      cursor_.reports_unanswered = true;
      return std::nullopt;
    }
    wait_for_input(limit);
  }
}

std::optional<screen_position> posix_platform::terminal_cursor() {
  if (!cursor_.cache) {
    if (cursor_.stdout_written) {
      follow_text();
    } else {
      cursor_.cache = query_cursor();
      cursor_.wrap_pending = false;
    }
  }
  if (cursor_.cache && cursor_.wrap_pending && cursor_.on_text) {
    // As below, by the text's own rows.
    cursor_.wrap_pending = false;
    write_tty("\r\n");
    presenter_forget_cursor(screen_.presenter);
    cursor_.cache = screen_position{cursor_.cache->row + 1, 0};
  }
  if (cursor_.cache && cursor_.wrap_pending) {
    // The console device moves to the next row as soon as the last column is written; the
    // terminal waits for the next character. On the bottom row that move scrolls, so it is
    // made now for real.
    cursor_.wrap_pending = false;
    screen_position window_at = cursor_window(*cursor_.cache);
    if (window_at.row >= tty_.window.rows - 1) {
      write_tty("\r\n");
    } else {
      ++window_at.row;
    }
    window_at.column = 0;
    std::string move;
    sequence_cup(move, window_at.row, window_at.column);
    write_tty(move);
    presenter_forget_cursor(screen_.presenter);
    cursor_.cache = cursor_screen(window_at);
  }
  return cursor_.cache;
}

void posix_platform::follow_moved_text(screen_position noted) {
  const std::optional<screen_position> found = query_cursor();
  if (!found) {
    // Without a report the text is taken to stand where it stood.
    return;
  }
  const screen_position window_at = cursor_window(*found);
  cursor_.shift = cursor_shift_after_resize(noted.row, window_at.row, tty_.window.rows);
  cursor_.cache = cursor_screen(window_at);
  cursor_.wrap_pending = false;
}

void posix_platform::follow_text() {
  cursor_.cache = screen_position{text_base_row, 0};
  cursor_.wrap_pending = false;
  cursor_.on_text = true;
}

screen_position posix_platform::cursor_window(screen_position at) const {
  return cursor_to_window(at, tty_.window.rows, cursor_.shift);
}

screen_position posix_platform::cursor_screen(screen_position window_at) const {
  return cursor_to_screen(window_at, tty_.window.rows, cursor_.shift);
}

void posix_platform::move_terminal_cursor(screen_position at) {
  if (!has_terminal()) {
    return;
  }
  std::string move;
  screen_position moved_to = at;
  if (cursor_.on_text && at.row <= text_rows_below) {
    // A place of the text has no place in the window to move to: text is written over in
    // place instead (write_stdout_over), on whichever terminal it went to.
    return;
  }
  if (!tty_.window_known) {
    // A place on the screen in a window of unknown size: the screen stands on the window's
    // bottom rows, and the bottom row is where a long move down stops.
    move = "\r\x1b[999B";
    sequence_steps(move, screen_rows - 1 - std::min(at.row, screen_rows - 1), 'A');
    sequence_steps(move, at.column, 'C');
    cursor_.on_text = false;
  } else {
    screen_position window_at = cursor_window(at);
    window_at.row = std::clamp(window_at.row, 0, tty_.window.rows - 1);
    window_at.column = std::clamp(window_at.column, 0, tty_.window.columns - 1);
    sequence_cup(move, window_at.row, window_at.column);
    moved_to = cursor_screen(window_at);
    cursor_.on_text = false;
  }
  write_tty(move);
  presenter_forget_cursor(screen_.presenter);
  cursor_.cache = moved_to;
  cursor_.wrap_pending = false;
}

void posix_platform::text_moved_cursor() {
  // Where the text left the cursor is the terminal's to know; it is asked when needed.
  presenter_forget_cursor(screen_.presenter);
  cursor_.cache.reset();
  cursor_.wrap_pending = false;
}

void posix_platform::cursor_note_stdout(std::string_view bytes, int columns,
                                        bool line_feed_moves_down) {
  cursor_.stdout_written = true;
  terminal_line_follow(cursor_.stdout_line, bytes, columns, line_feed_moves_down);
}

void posix_platform::cursor_follow_stdout(std::string_view bytes) {
  // Follow the cursor through the text where it can be told; ask the terminal otherwise.
  std::optional<tty_cursor> after;
  if (cursor_.cache && cursor_.on_text) {
    // The text's rows never run out: at the window's bottom it scrolls up with the cursor.
    after = follow_output(tty_cursor{*cursor_.cache, cursor_.wrap_pending}, bytes, INT_MAX,
                          tty_.window.columns);
  } else if (cursor_.cache) {
    after = follow_output(tty_cursor{cursor_window(*cursor_.cache), cursor_.wrap_pending}, bytes,
                          tty_.window.rows, tty_.window.columns);
    if (after) {
      after->at = cursor_screen(after->at);
    }
  }
  if (after) {
    cursor_.cache = after->at;
    cursor_.wrap_pending = after->wrap_pending;
  } else {
    cursor_.cache.reset();
    cursor_.wrap_pending = false;
  }
}

void posix_platform::cursor_after_frame(const screen_frame& frame) {
  if (!frame.direct_mode) {
    return;
  }
  cursor_.shift = 0;
  if (screen_.presenter.cursor_target) {
    cursor_.cache = window_to_screen(*screen_.presenter.cursor_target, tty_.window);
    cursor_.wrap_pending = false;
    cursor_.on_text = false;
  }
}

void posix_platform::cursor_after_resize() {
  // The text's own rows and columns moved with it: the cursor followed from it stays.
  if (!cursor_.on_text) {
    cursor_.cache.reset();
    cursor_.wrap_pending = false;
  }
}

void posix_platform::cursor_after_redraw(const screen_frame& frame) {
  if (frame.direct_mode) {
    cursor_.cache.reset();
  }
}

void posix_platform::cursor_after_resume() {
  // The shell wrote its lines below the text meanwhile: the countdown goes on where the cursor
  // now stands, as if that were its place.
  cursor_.stdout_line.ours = false;
  cursor_.cache.reset();
}

void posix_platform::cursor_after_message() { cursor_.stdout_line.ours = false; }

void posix_platform::cursor_after_own_screen(std::optional<screen_position> at) {
  cursor_.cache = at;
  cursor_.wrap_pending = false;
}

}  // namespace kz
