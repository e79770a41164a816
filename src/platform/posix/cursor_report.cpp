// The terminal asked where its cursor is: a cursor-position query, whose reply is taken out
// of the key input, answered in time or never asked again. Where the cursor stands between
// questions, and where text leaves it, is terminal_text's to know.
#include <algorithm>

#include "platform/posix/posix_platform.hpp"

namespace kz {

namespace {

// How long the terminal has to answer a cursor-position query.
constexpr std::int64_t cursor_report_limit_ns = 100 * ns_per_ms;
// How often a cursor-position query is asked again when the window changes size before its
// report is in (the report may give the place before the change).
constexpr int cursor_query_attempts = 3;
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
  // A terminal that cannot place the cursor is not asked where it is either, nor one that the
  // shell has for good: the question would never reach it.
  if (!has_terminal() || reports_.unanswered || tty_.lost) {
    return std::nullopt;
  }
  write_settled_cursor();
  write_tty(query_cursor_position);
  flush_tty();
  expect_cursor_report();
  const std::int64_t limit = monotonic_ns() + cursor_report_limit_ns;
  for (;;) {
    // Keys typed meanwhile stay in the buffer for read_key; only the report is taken out.
    if (const auto report = take_cursor_report()) {
      return report;
    }
    if (monotonic_ns() >= limit) {
      // A terminal that does not answer is not asked again; a late reply is still expected
      // and taken out of the key input when it comes.
      reports_.unanswered = true;
      return std::nullopt;
    }
    wait_for_input(limit);
  }
}

}  // namespace kz
