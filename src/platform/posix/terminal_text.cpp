// Text on the terminal: standard output's (ASK's question, its echo and its countdown),
// standard error's messages and the terminal's own lines, and where the text leaves the
// terminal's cursor. The terminal's modes and its buffer are tty's; the moves' bytes are
// presenter_sequences'.
//
// The cursor as this file knows it (cursor_place) is in one of three states:
// - Unknown (cache empty). Where it must be known it is asked of the terminal (query_cursor),
//   except once standard output was written: a question over a slow link may be answered late
//   or never, so the text's own place (below) is taken instead and the text goes out at once.
// - At a place of the screen (cache set, on_text false): screen coordinates, the screen
//   standing on the window's bottom rows, and shift the rows that the terminal moved its text
//   by in resizes beyond that: window row = screen row + rows - 25 + shift (cursor_to_window).
//   A frame in direct mode sets it (shift 0), as do a move and a report.
// - On the text (cache set, on_text true): no place in the window is known, and the cursor is
//   counted in the text's own rows and columns from where the text began, at text_base_row,
//   far above any screen row, so that a place of the text and a place of the screen are never
//   taken for each other. The console may hand such a place back; it is never moved to, as
//   the text is written over in place instead (write_stdout_over, by terminal_line).
// In both known states wrap_pending says that the terminal holds the cursor in the last column
// until the next character (follow_output); where terminals differ on what comes next, the
// place becomes unknown.
//
// A write to standard output on a terminal goes in this order: its line is noted for the
// rewrite in place; a hidden cursor that the last frame left elsewhere is settled where the
// frame wants it, as the text goes there; with nothing known the text's own place begins; the
// text goes out, in the terminal's buffer with the move before it when standard output is the
// terminal itself, else after that buffer is flushed; then the presenter forgets its cursor,
// which the text moved, and this file follows the cursor through the text.
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "console/code_page_text.hpp"
#include "platform/posix/posix_platform.hpp"
#include "platform/posix/presenter_sequences.hpp"
#include "platform/posix/tty_cursor.hpp"

namespace kz {

namespace {

// Standard output's cursor followed from where its text began, with no place in the window
// known: its rows are counted from here, far above any screen row, so that a place of its text
// and a place on the screen are never taken for each other.
constexpr int text_base_row = -(1 << 20);
// A screen row at or above this is one of the text's rows (see text_base_row).
constexpr int text_rows_below = text_base_row / 2;

}  // namespace

void posix_platform::write_stdout(std::string_view bytes) {
  // Only a tab and a line feed go by the window's width.
  if (tty_.stdout_is_terminal && bytes.find_first_of("\t\n") != std::string_view::npos) {
    cursor_note_stdout(bytes, stdout_columns(), stdout_line_feed_moves_down());
  } else {
    cursor_note_stdout(bytes, 0, false);
  }
  // On a terminal no text sends a control sequence of its own.
  const std::string encoded = tty_.stdout_is_terminal
                                  ? encode_for_terminal(console_code_page(), bytes, utf8_)
                                  : encode_for_stdout(console_code_page(), bytes, utf8_);
  if (tty_.stdout_is_terminal) {
    // The text goes where the program put the cursor, also when it was hidden and left behind.
    write_settled_cursor();
    if (!cursor_.cache && has_terminal()) {
      // No question is asked of the terminal first: its answer may come late over a slow link,
      // or never, and the text goes out at once. The cursor is followed through the text.
      follow_text();
    }
    if (!tty_.stdout_on_tty) {
      flush_tty();
    }
  }
  if (tty_.stdout_on_tty) {
    // The text leaves in one write with the cursor move before it (a countdown step).
    write_tty(encoded);
    flush_tty();
  } else {
    write_all(STDOUT_FILENO, encoded);
  }
  if (tty_.stdout_is_terminal) {
    screen_forget_cursor();
    cursor_follow_stdout(bytes);
  }
}

void posix_platform::write_stdout_over(int back, std::string_view bytes) {
  // Only a terminal that shows the text goes back over it; a file or a pipe keeps every step,
  // and a terminal that cannot place its cursor may not take a backspace as a move either.
  if (!tty_.stdout_is_terminal || !has_terminal()) {
    write_stdout(bytes);
    return;
  }
  write_stdout(terminal_line_overwrite(cursor_.stdout_line, back, bytes, stdout_columns()));
}

void posix_platform::write_stderr(std::string_view message) {
  std::string encoded = tty_.stderr_is_terminal
                            ? encode_for_terminal(console_code_page(), message, utf8_)
                            : encode_for_stdout(console_code_page(), message, utf8_);
  if (tty_.stderr_on_tty && tty_.raw) {
    // A message ends its lines in line feeds; with the terminal's output processing off a line
    // feed only moves down, so each gets its carriage return here.
    std::string lines;
    lines.reserve(encoded.size() + 4);
    for (const char c : encoded) {
      if (c == '\n' && (lines.empty() || lines.back() != '\r')) {
        lines += '\r';
      }
      lines += c;
    }
    encoded = std::move(lines);
  }
  flush_tty();
  write_all(tty_.stderr_on_tty ? tty_.fd : STDERR_FILENO, encoded);
  if (tty_.stderr_is_terminal) {
    // The message moved the terminal's cursor: the presenter neither moves from where it
    // thinks the cursor is nor puts it back over the message.
    screen_forget_cursor();
    // Nor is standard output's text on the same terminal written over past it.
    if (tty_.stderr_on_tty && tty_.stdout_on_tty) {
      cursor_after_message();
    }
  }
}

void posix_platform::write_terminal(std::string_view glyphs) {
  if (tty_.fd < 0 || glyphs.empty()) {
    return;
  }
  // Each byte as a cell shows it, so no text sends a control byte of its own. The bytes wait
  // in the terminal's buffer with the rest: a list of lines leaves in one write.
  write_settled_cursor();
  std::string shown;
  shown.reserve(glyphs.size() * 3);
  const code_page_view page = console_code_page();
  for (const char c : glyphs) {
    shown += code_page_glyph(page, static_cast<std::uint8_t>(c), utf8_);
  }
  write_tty(shown);
  text_moved_cursor();
}

void posix_platform::terminal_new_line() {
  if (tty_.fd < 0) {
    return;
  }
  write_settled_cursor();
  // Output processing is off in raw mode: the carriage return is sent, not added.
  std::string line_end;
  sequence_next_line(line_end);
  write_tty(line_end);
  text_moved_cursor();
}

int posix_platform::stdout_columns() {
  if (tty_.stdout_on_tty) {
    return tty_.window.columns;
  }
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  return screen_columns;
}

bool posix_platform::stdout_line_feed_moves_down() {
  if (tty_.stdout_on_tty) {
    return tty_.raw;
  }
  termios modes{};
  return tcgetattr(STDOUT_FILENO, &modes) == 0 &&
         ((modes.c_oflag & OPOST) == 0 || (modes.c_oflag & ONLCR) == 0);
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
    std::string move;
    sequence_next_line(move);
    write_tty(move);
    screen_forget_cursor();
    cursor_.cache = screen_position{cursor_.cache->row + 1, 0};
  }
  if (cursor_.cache && cursor_.wrap_pending) {
    // The console device moves to the next row as soon as the last column is written; the
    // terminal waits for the next character. On the bottom row that move scrolls, so it is
    // made now for real.
    cursor_.wrap_pending = false;
    screen_position window_at = cursor_window(*cursor_.cache);
    std::string move;
    if (window_at.row >= tty_.window.rows - 1) {
      sequence_next_line(move);
    } else {
      ++window_at.row;
    }
    window_at.column = 0;
    sequence_cup(move, window_at.row, window_at.column);
    write_tty(move);
    screen_forget_cursor();
    cursor_.cache = cursor_screen(window_at);
  }
  return cursor_.cache;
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
    sequence_from_bottom_left(move, screen_rows - 1 - std::min(at.row, screen_rows - 1), at.column);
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
  screen_forget_cursor();
  cursor_.cache = moved_to;
  cursor_.wrap_pending = false;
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

void posix_platform::text_moved_cursor() {
  // Where the text left the cursor is the terminal's to know; it is asked when needed.
  screen_forget_cursor();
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
