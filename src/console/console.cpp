// The screen state, the console stream, the key waits, the speaker and the process end.
// Draws only into the cell buffer; the platform's presenter shows it before each wait and at
// exit. The periodic table runs from inside the waits, never in the middle of an operation.
#include "console.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "own_screen.hpp"
#include "periodic.hpp"
#include "services.hpp"

namespace kz {

namespace {

console_state state;

void put_glyph(std::uint8_t ch);

// Rows 1 to 24 up one row, row 24 blank; the terminal is scrolled with it when presented.
void scroll_whole_screen() {
  std::copy(state.cells.begin() + screen_columns, state.cells.end(), state.cells.begin());
  std::fill(state.cells.end() - screen_columns, state.cells.end(),
            cell{' ', state.current_attribute, true});
  ++state.pending_scrolls;
}

void put_glyph(std::uint8_t ch) {
  state.cells[state.output_position] = cell{ch, state.current_attribute, true};
  ++state.output_position;
  if (state.output_position >= screen_cells) {
    // The last cell scrolls at once; output goes on at the start of row 24.
    scroll_whole_screen();
    state.output_position = (screen_rows - 1) * screen_columns;
  }
}

// One character of the console stream in direct mode, as a teletype.
void teletype(std::uint8_t ch) {
  const int row = state.output_position / screen_columns;
  switch (ch) {
    case 13:
      state.output_position = row * screen_columns;
      break;
    case 10:
      if (row == screen_rows - 1) {
        scroll_whole_screen();
      } else {
        state.output_position += screen_columns;
      }
      break;
    case 9:
      do {
        put_glyph(' ');
      } while (state.output_position % 8 != 0);
      break;
    case 7:
      machine().bell();
      break;
    default:
      put_glyph(ch);
      break;
  }
}

void stream_write(std::string_view t) {
  if (t.empty()) {
    return;
  }
  if (state.terminal_lines) {
    machine().write_terminal(t);
    return;
  }
  if (state.standard_output || !machine().has_terminal()) {
    // With no terminal to draw on, direct output goes to standard output as plain text.
    machine().write_stdout(t);
    state.stdout_cursor_known = false;
    return;
  }
  know_output_position();
  for (const char c : t) {
    teletype(static_cast<std::uint8_t>(c));
  }
}

void known_stdout_cursor() {
  if (state.stdout_cursor_known) {
    return;
  }
  if (auto at = machine().terminal_cursor()) {
    state.stdout_cursor = *at;
  }
  state.stdout_cursor_known = true;
}

// The monotonic time at which the local clock's seconds count next advances.
std::int64_t next_second_boundary() {
  const local_time now = machine().local_now();
  return machine().monotonic_ns() + (ns_per_second - now.nanosecond);
}

// How many seconds the time of day moved forward between two readings, across midnight too;
// negative when the clock was set back. A move of half a day or more counts as set back.
int seconds_moved(std::int32_t from, std::int32_t to) {
  const std::int32_t forward = ((to - from) % 86400 + 86400) % 86400;
  return forward < 43200 ? forward : forward - 86400;
}

std::optional<std::int64_t> earlier(std::optional<std::int64_t> a, std::optional<std::int64_t> b) {
  if (!a) {
    return b;
  }
  if (!b) {
    return a;
  }
  return std::min(*a, *b);
}

std::uint16_t take_queued() {
  const std::uint16_t code = state.key_queue.front();
  state.key_queue.pop_front();
  state.last_key = code;
  return code;
}

// One round of a key wait: the periodic table, the screen, then a key until the deadline.
std::optional<std::uint16_t> wait_round(std::optional<std::int64_t> deadline) {
  const auto due = run_periodic();
  if (!state.key_queue.empty()) {
    return take_queued();
  }
  present_screen();
  auto code = machine().read_key(earlier(deadline, due));
  if (code) {
    state.last_key = *code;
  }
  return code;
}

}  // namespace

console_state& console() { return state; }

platform& machine() { return *state.machine; }

void console_reset(platform& m) {
  state = console_state{};
  state.machine = &m;
  state.output_position = (screen_rows - 1) * screen_columns;
}

void know_output_position() {
  if (state.output_position_known) {
    return;
  }
  state.output_position_known = true;
  screen_position start{screen_rows - 1, 0};
  if (auto at = machine().terminal_cursor()) {
    start = *at;
  }
  start.row = std::clamp(start.row, 0, screen_rows - 1);
  start.column = std::clamp(start.column, 0, screen_columns - 1);
  state.output_position = start.row * screen_columns + start.column;
}

void set_position(int row, int column) {
  if (state.standard_output) {
    state.stdout_cursor = screen_position{row, column};
    state.stdout_cursor_known = true;
    machine().move_terminal_cursor(state.stdout_cursor);
  }
  row = std::clamp(row, 0, screen_rows - 1);
  column = std::clamp(column, 0, screen_columns - 1);
  state.output_position = row * screen_columns + column;
  state.output_position_known = true;
}

int current_row() {
  if (state.standard_output) {
    known_stdout_cursor();
    return state.stdout_cursor.row;
  }
  know_output_position();
  return state.output_position / screen_columns;
}

int current_column() {
  if (state.standard_output) {
    known_stdout_cursor();
    return state.stdout_cursor.column;
  }
  know_output_position();
  return state.output_position % screen_columns;
}

void console_write(std::string_view t, int width) {
  if (width < 0) {
    stream_write(t);
    return;
  }
  width = std::min(width, 255);
  text field(t.substr(0, static_cast<std::size_t>(width)));
  field.resize(static_cast<std::size_t>(width), ' ');
  stream_write(field);
}

void console_write_over(int back, std::string_view t) {
  if (state.terminal_lines) {
    machine().write_terminal(t);
    return;
  }
  if (state.standard_output || !machine().has_terminal()) {
    machine().write_stdout_over(back, t);
    state.stdout_cursor_known = false;
    return;
  }
  know_output_position();
  state.output_position -= std::clamp(back, 0, state.output_position % screen_columns);
  stream_write(t);
}

void console_newline() {
  if (state.terminal_lines) {
    machine().terminal_new_line();
    return;
  }
  stream_write("\r\n");
}

void console_to_standard_output() {
  state.standard_output = true;
  state.stdout_cursor_known = false;
}

void console_to_terminal_lines() { state.terminal_lines = true; }

attribute_pair attributes() { return {state.current_attribute, state.alternate_attribute}; }

void set_attributes(attribute_pair pair) {
  state.current_attribute = pair.current;
  state.alternate_attribute = pair.alternate;
}

void exchange_attributes() { std::swap(state.current_attribute, state.alternate_attribute); }

void cursor_on() { state.cursor_visible = true; }

void cursor_off() { state.cursor_visible = false; }

std::uint16_t wait_key() {
  for (;;) {
    if (auto code = wait_round(std::nullopt)) {
      return *code;
    }
  }
}

std::uint16_t wait_key_for(int seconds) {
  int steps_left = seconds;
  std::int32_t reading = time_of_day_seconds();
  // A step ends when the time of day's seconds count changes (a clock set forward ends as many
  // steps as it moved, one set back ends one), and at the latest one second of monotonic time
  // after it began: a clock set back (the end of daylight saving time, an NTP step) never
  // stretches it.
  std::int64_t step_end = machine().monotonic_ns() + ns_per_second;
  for (;;) {
    if (!state.key_queue.empty()) {
      return take_queued();
    }
    const std::int32_t now_reading = time_of_day_seconds();
    const std::int64_t now = machine().monotonic_ns();
    const int moved = seconds_moved(reading, now_reading);
    if (moved != 0 || now >= step_end) {
      steps_left -= std::max(moved, 1);
      step_end = now + ns_per_second;
    }
    reading = now_reading;
    if (steps_left <= 0) {
      return 0;
    }
    if (auto code = wait_round(std::min(next_second_boundary(), step_end))) {
      return *code;
    }
  }
}

std::uint16_t last_key() { return state.last_key; }

void flush_keys() {
  while (!state.key_queue.empty()) {
    take_queued();
  }
  if (auto code = machine().discard_typeahead()) {
    state.last_key = *code;
  }
}

void push_key(std::uint16_t code) { state.key_queue.push_back(code); }

bool pause_for_key() {
  console_newline();
  console_write("Press any key to continue...", -1);
  return (wait_key() & 0xFF) != 27;
}

void sound_tone(unsigned frequency_hz, unsigned hundredths) {
  const bool sounding = frequency_hz >= 37 && frequency_hz <= 32767;
  if (!sounding && frequency_hz != 0) {
    return;
  }
  present_screen();
  if (sounding) {
    machine().start_tone(frequency_hz, hundredths * 10);
  }
  machine().sleep_until(machine().monotonic_ns() + std::int64_t{hundredths} * 10 * ns_per_ms);
}

void add_exit_action(std::function<void()> action) {
  state.exit_actions.push_back(std::move(action));
}

void exit_process(int code) {
  auto actions = std::move(state.exit_actions);
  state.exit_actions.clear();
  for (auto& action : actions) {
    action();
  }
  present_screen();
  machine().exit_process(code & 0xFF);
  // The machine never returns from its exit; stop here should one ever do.
  std::abort();
}

void runtime_error(int number) {
  const char* what = "internal error";
  switch (number) {
    case 303:
      what = "text too long";
      break;
    case 308:
      what = "list entry beyond the end of the list";
      break;
    case 311:
      what = "operating system version too old";
      break;
    default:
      break;
  }
  // Like any late error, on the terminal's own screen, where it stays.
  give_screen_back();
  machine().write_stdout("\r\nKZCHOOSE runtime error " + long_to_text(number) + ": " + what +
                         "\r\n");
  exit_process(255);
}

void present_screen() {
  screen_frame frame;
  frame.cells = &state.cells;
  frame.scrolls = state.pending_scrolls;
  frame.full_clear = state.pending_full_clear;
  frame.clear_attribute = state.clear_attribute;
  // The plain lines' cursor is the terminal's own, just after the text: never moved.
  frame.direct_mode = !state.standard_output && !state.terminal_lines;
  if (frame.direct_mode) {
    // The cursor goes to the output position, so it must be known by now.
    know_output_position();
  }
  frame.cursor_position = screen_position{state.output_position / screen_columns,
                                          state.output_position % screen_columns};
  frame.cursor_visible = state.cursor_visible;
  machine().present(frame);
  state.pending_scrolls = 0;
  state.pending_full_clear = false;
}

void pause_ms(int milliseconds) {
  present_screen();
  machine().sleep_until(machine().monotonic_ns() + std::int64_t{milliseconds} * ns_per_ms);
}

}  // namespace kz
