// The screen state, the console stream, the speaker and the process end. Draws only into the
// cell buffer; the platform's presenter shows it before each key wait (key_waits.cpp) and at
// exit.
#include "console.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "own_screen.hpp"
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

void set_colours_shown(bool shown) { state.colours = shown; }

void cursor_on() { state.cursor_visible = true; }

void cursor_off() { state.cursor_visible = false; }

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
  machine().exit_process(code);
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
  frame.colours = state.colours;
  machine().present(frame);
  state.pending_scrolls = 0;
  state.pending_full_clear = false;
}

void pause_ms(int milliseconds) {
  present_screen();
  machine().sleep_until(machine().monotonic_ns() + std::int64_t{milliseconds} * ns_per_ms);
}

}  // namespace kz
