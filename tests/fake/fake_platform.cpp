// The test machine. Time moves only inside waits and sleeps, so scripted runs take no real time.
#include "fake/fake_platform.hpp"

#include <algorithm>
#include <stdexcept>

#include "console/code_page_text.hpp"
#include "console/keys.hpp"

namespace kz_test {

namespace {

using kz::ns_per_ms;
using kz::ns_per_second;

// Implements the test machine in memory: scripted keys, a simulated clock, an environment and a 25
// by 80 terminal, with each effect recorded in fields that tests read. Everything timed shares
// now_ns, which read_key and sleep_until move forward and local_now turns into a calendar date
// through the two day-count helpers. Plain output passes through tty_put and tty_glyph into
// tty_rows, while drawn frames go separately into shown. Entering the program's own screen saves
// tty_rows and the cursor, and leaving restores them. A run ends when exit_process throws
// process_exit, which the caller has to catch.
std::int64_t days_from_civil(int y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = static_cast<int>(y - era * 400);
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Moves the count so that 1 January 1970 is day 0. For 5 March 1993, era is 4, yoe 393, doy 4
  // and doe 143544, which gives day 8464.
  return era * 146097 + doe - 719468;
}

void civil_from_days(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = static_cast<int>(z - era * 146097);
  // Takes out the leap days before dividing by 365, so that the last day of a leap year is not
  // counted into the next one.
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March as 0, so 10 and 11 are January and February; the next line gives
  // those two the following calendar year.
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int>(yoe + era * 400) + (m <= 2);
}

}  // namespace

fake_platform::fake_platform() : tty_rows(25, std::string(80, ' ')) {
  set_time(1993, 3, 5, 10, 0, 0);
}

void fake_platform::key(std::uint16_t code) { key_after(0, code); }

void fake_platform::key_after(std::int64_t milliseconds, std::uint16_t code) {
  // Delays chain from the last key still waiting. Once the script has been used up, they count
  // from the present moment.
  const std::int64_t from = script_.empty() ? now_ns : script_.back().at_ns;
  script_.push_back(scripted_key{from + milliseconds * ns_per_ms, code});
}

void fake_platform::keys(std::string_view typed) {
  for (const char c : typed) {
    key(static_cast<std::uint8_t>(c));
  }
}

void fake_platform::set_env(std::string_view name, std::string_view value) {
  // The "=" belongs to the prefix so that setting KZP cannot remove a longer name that begins with
  // KZP.
  const std::string prefix = std::string(name) + "=";
  // Goes backwards so that an erase does not shift entries still to be checked. Both lists lose
  // the same index, because environment_source looks values up by the position in environment().
  for (std::size_t i = env_.size(); i-- > 0;) {
    if (env_[i].rfind(prefix, 0) == 0) {
      env_.erase(env_.begin() + static_cast<std::ptrdiff_t>(i));
      env_source_.erase(env_source_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  env_.push_back(prefix + std::string(value));
  env_source_.emplace_back(value);
}

void fake_platform::set_env_utf8(std::string_view name, std::string_view value) {
  set_env(name, kz::decode_terminal_text(kz::console_code_page(), value, true));
  // set_env has just appended this variable, so the last source entry is its own; the decoded text
  // there is replaced by the bytes as written.
  env_source_.back() = std::string(value);
}

void fake_platform::set_time(int year, int month, int day, int hour, int minute, int second) {
  // Takes off the whole seconds already elapsed, because local_now adds them again. Set at now_ns
  // = 5 s, the base is 5 s early and the clock reads the requested time at once.
  base_seconds_ = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second -
                  now_ns / ns_per_second;
  time_steps_.clear();
}

void fake_platform::step_time_of_day(std::int64_t at_ms, std::int64_t by_ms) {
  time_steps_.push_back(time_step{now_ns + at_ms * ns_per_ms, by_ms * ns_per_ms});
}

std::string fake_platform::row_text(int row) const { return row_text(row, 0, 80); }

std::string fake_platform::row_text(int row, int column, int length) const {
  std::string s;
  // Stops at column 80, so a length that is too long gives a shorter string instead of running
  // into the next row.
  for (int c = column; c < column + length && c < 80; ++c) {
    const auto& cell = shown[static_cast<std::size_t>(row * 80 + c)];
    s += cell.known ? static_cast<char>(cell.ch) : ' ';
  }
  return s;
}

std::uint8_t fake_platform::attr_at(int row, int column) const {
  return shown[static_cast<std::size_t>(row * 80 + column)].attr;
}

bool fake_platform::has_terminal() { return terminal; }

void fake_platform::present(const kz::screen_frame& frame) {
  // Before the own screen has ever been left, frames are accepted even if it was never entered.
  if (own_screen_leaves > 0 && !on_own_screen) {
    ++presents_after_leaving;
    return;
  }
  shown = *frame.cells;
  ++presents;
  if (keep_presents) {
    presented.push_back(presented_screen{now_ns, *frame.cells, frame});
    // The frame points at the caller's grid, which may change or go away later; the copy in cells
    // is the one to read.
    presented.back().frame.cells = nullptr;
  }
  cursor_visible = frame.cursor_visible;
  if (frame.direct_mode) {
    presented_cursor = frame.cursor_position;
    cursor = frame.cursor_position;
  }
}

std::optional<kz::screen_position> fake_platform::terminal_cursor() {
  ++cursor_queries;
  if (!terminal) {
    return std::nullopt;
  }
  return cursor;
}

void fake_platform::move_terminal_cursor(kz::screen_position at) { cursor = at; }

void fake_platform::bell() { ++bells; }

void fake_platform::tty_scroll() {
  tty_rows.erase(tty_rows.begin());
  tty_rows.push_back(std::string(80, ' '));
}

void fake_platform::tty_put(char c) {
  switch (c) {
    case '\r':
      cursor.column = 0;
      return;
    case '\n':
      if (cursor.row >= 24) {
        tty_scroll();
      } else {
        ++cursor.row;
      }
      return;
    case '\a':
      ++bells;
      return;
    case '\b':
      cursor.column = std::max(cursor.column - 1, 0);
      return;
    default:
      break;
  }
  tty_glyph(c);
}

// The wrap is delayed: after a glyph in column 79 the cursor stands at 80, and only the next glyph
// moves it to a new row. A full row followed by "\r\n" therefore leaves no empty line.
void fake_platform::tty_glyph(char c) {
  if (cursor.column >= 80) {
    cursor.column = 0;
    if (cursor.row >= 24) {
      tty_scroll();
    } else {
      ++cursor.row;
    }
  }
  if (cursor.row >= 0 && cursor.row < 25) {
    tty_rows[static_cast<std::size_t>(cursor.row)][static_cast<std::size_t>(cursor.column)] = c;
  }
  ++cursor.column;
}

void fake_platform::write_stdout(std::string_view bytes) {
  out += bytes;
  // The line is followed even when output is not a terminal; only the drawing into tty_rows
  // depends on that.
  kz::terminal_line_follow(stdout_line, bytes);
  if (stdout_is_terminal && terminal) {
    for (const char c : bytes) {
      tty_put(c);
    }
  }
}

void fake_platform::write_stdout_over(int back, std::string_view bytes) {
  if (stdout_is_terminal && terminal) {
    // The overwrite is worked out from the line as followed so far, then sent through write_stdout
    // so that out, stdout_line and tty_rows all see the same bytes.
    write_stdout(kz::terminal_line_overwrite(stdout_line, back, bytes, kz::screen_columns));
  } else {
    write_stdout(bytes);
  }
}

void fake_platform::write_stderr(std::string_view message) { err += message; }

const kz::cell_grid& fake_platform::screen_at_wait(std::size_t w) const {
  static const kz::cell_grid blank{};
  // The stored number is a count of presents, so the screen on view is at that number minus one.
  // The returned reference points into presented and may dangle after another present.
  const std::size_t before = w < presents_at_wait.size() ? presents_at_wait[w] : 0;
  return before == 0 ? blank : presented[before - 1].cells;
}

void fake_platform::write_terminal(std::string_view glyphs) {
  if (!terminal) {
    return;
  }
  terminal_text += glyphs;
  for (const char c : glyphs) {
    // Goes past tty_put on purpose of the code path: a byte such as 7 is stored as a glyph here
    // and rings no bell.
    tty_glyph(c);
  }
}

void fake_platform::terminal_new_line() {
  if (!terminal) {
    return;
  }
  terminal_text += '\n';
  tty_put('\r');
  tty_put('\n');
}

bool fake_platform::enter_own_screen() {
  if (!own_screen_available || !terminal || on_own_screen) {
    return false;
  }
  on_own_screen = true;
  ++own_screen_entries;
  shell_rows_ = tty_rows;
  shell_cursor_ = cursor;
  tty_rows.assign(25, std::string(80, ' '));
  // Starts the own screen with no known cells. leave_own_screen does not restore shown, so the
  // last frame can still be read after the program ends.
  shown = kz::cell_grid{};
  return true;
}

void fake_platform::leave_own_screen() {
  if (!on_own_screen) {
    return;
  }
  on_own_screen = false;
  ++own_screen_leaves;
  tty_rows = shell_rows_;
  cursor = shell_cursor_;
}

std::optional<std::uint16_t> fake_platform::read_key(std::optional<std::int64_t> deadline_ns) {
  if (keep_presents) {
    presents_at_wait.push_back(presented.size());
  }
  // A key due exactly at the deadline is still delivered. With a key at 3000 ms and a deadline of
  // 1000 ms, the wait ends empty at 1000 ms and the key stays queued.
  if (!script_.empty() && (!deadline_ns || script_.front().at_ns <= *deadline_ns)) {
    // A key whose time has already passed arrives now; max keeps the clock from going back.
    now_ns = std::max(now_ns, script_.front().at_ns);
    const std::uint16_t code = script_.front().code;
    script_.pop_front();
    return code;
  }
  if (deadline_ns) {
    now_ns = std::max(now_ns, *deadline_ns);
    return std::nullopt;
  }
  if (fail_when_out_of_keys) {
    throw std::runtime_error("the program waited for a key that the test never gives");
  }
  return kz::keys::esc;
}

std::optional<std::uint16_t> fake_platform::discard_typeahead() {
  if (typeahead.empty()) {
    return std::nullopt;
  }
  const std::uint16_t last = typeahead.back();
  typeahead.clear();
  return last;
}

std::int64_t fake_platform::monotonic_ns() { return now_ns; }

kz::local_time fake_platform::local_now() {
  std::int64_t local_ns = now_ns;
  for (const auto& step : time_steps_) {
    // Steps add up once their moment is reached. They change only the local time, so deadlines on
    // the monotonic clock are unaffected.
    if (now_ns >= step.at_ns) {
      local_ns += step.by_ns;
    }
  }
  // Rounds down below zero too: -1 ns gives second -1 with 999,999,999 ns, keeping the nanosecond
  // part from going negative. The day count below does the same, so second -1 becomes 23:59:59 of
  // the day before.
  const std::int64_t whole =
      local_ns >= 0 ? local_ns / ns_per_second : (local_ns - ns_per_second + 1) / ns_per_second;
  const std::int64_t seconds = base_seconds_ + whole;
  const std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  const std::int64_t in_day = seconds - days * 86400;
  kz::local_time t;
  civil_from_days(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(in_day / 3600);
  t.minute = static_cast<int>(in_day / 60 % 60);
  t.second = static_cast<int>(in_day % 60);
  t.nanosecond = local_ns - whole * ns_per_second;
  return t;
}

void fake_platform::sleep_until(std::int64_t deadline_ns) {
  if (deadline_ns > now_ns) {
    // Counts sleeps only; time that passes in read_key is not added.
    slept_ns += deadline_ns - now_ns;
    now_ns = deadline_ns;
  }
}

void fake_platform::start_tone(unsigned frequency_hz, unsigned duration_ms) {
  // The tone is only recorded and takes no time on the clock.
  tones.emplace_back(frequency_hz, duration_ms);
}

const std::vector<std::string>& fake_platform::environment() { return env_; }

std::uint64_t fake_platform::free_bytes() { return free; }

std::string fake_platform::working_directory() { return cwd; }

std::string fake_platform::kernel_release() { return release; }

kz::source_text fake_platform::command_source() {
  ++command_source_calls;
  return source.value_or(kz::source_text{tail, false});
}

std::string fake_platform::environment_source(std::size_t index) {
  return index < env_source_.size() ? env_source_[index] : std::string();
}

void fake_platform::set_closing_line(std::string line) { closing_line = std::move(line); }

void fake_platform::exit_process(int code) {
  // Restores the terminal's rows and cursor before the closing line. That line is added to out
  // directly, so tty_rows and stdout_line do not show it.
  leave_own_screen();
  if (closing_line) {
    out += *closing_line + '\n';
  }
  throw process_exit{code};
}

}  // namespace kz_test
