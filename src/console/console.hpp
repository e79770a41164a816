// The screen state (cells, the two attribute bytes, the output position, the cursor), the
// console stream in direct and standard-output mode, the speaker and the end of the process
// (the keys are key_waits.hpp's). Everything reaches the machine through the platform seam;
// nothing here blocks but the speaker's sleep.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "keys.hpp"
#include "platform.hpp"
#include "text.hpp"

namespace kz {

struct console_state {
  platform* machine = nullptr;
  cell_grid cells{};
  std::uint8_t current_attribute = 0x07;
  std::uint8_t alternate_attribute = 0x70;
  int output_position = 0;  // row * 80 + column
  // The start position is the terminal's cursor, asked for only when first used: a display
  // that clears the screen or places its output first never waits for the terminal's answer.
  bool output_position_known = false;
  bool cursor_visible = true;
  bool standard_output = false;
  // The plain presentation's stream: lines of glyphs at the terminal's cursor (see
  // console_to_terminal_lines); the cells stay unused.
  bool terminal_lines = false;
  // For the presenter: what happened since the last present.
  int pending_scrolls = 0;
  bool pending_full_clear = false;
  std::uint8_t clear_attribute = 0x07;
  // The attributes may be shown in colour (see screen_frame::colours).
  bool colours = true;
  // Standard-output mode: the terminal cursor as last placed or read; invalid after output.
  bool stdout_cursor_known = false;
  screen_position stdout_cursor;
  std::vector<std::function<void()>> exit_actions;
};

// The module's state, for the other console files and for tests; the modules above the console
// change it only through the operations below.
console_state& console();
// Start state on the given machine: the output position is the terminal's cursor.
void console_reset(platform& machine);
// Makes output_position valid: at the first use, the terminal's cursor (bottom-left without
// an answer).
void know_output_position();
// The machine the console runs on.
platform& machine();

// The two attribute bytes that all output, clearing, boxes and scrolling use.
struct attribute_pair {
  std::uint8_t current = 0x07;
  std::uint8_t alternate = 0x70;
};
attribute_pair attributes();
void set_attributes(attribute_pair pair);
// Exchanges current_attribute and alternate_attribute, as a bar is drawn.
void exchange_attributes();
// Whether the attributes may be shown in colour, or by video attributes alone (NO_COLOR).
void set_colours_shown(bool shown);

void set_position(int row, int column);
int current_row();
int current_column();
// Width -1: the whole text; 0: nothing; 1 to 255: cut or padded to width (larger counts 255).
void console_write(std::string_view t, int width);
void console_newline();
// Writes the text over the last back columns of the console stream's line, in place (the
// countdown's steps); in standard-output mode the platform decides how (see
// platform::write_stdout_over).
void console_write_over(int back, std::string_view t);
void console_to_standard_output();
// From now on the console stream writes plain lines on the terminal, whatever standard output
// is: every character of a text as its glyph (no control code acts), a new line only through
// console_newline, the terminal scrolling them as any output; nothing moves the terminal's
// cursor back, so it stays just after the last text.
void console_to_terminal_lines();
void cursor_on();
void cursor_off();
void sound_tone(unsigned frequency_hz, unsigned hundredths);
// Registers an action for exit_process, run in order.
void add_exit_action(std::function<void()> action);
// Runs the exit actions, brings the terminal up to date and ends the process with the code, an
// exit status from 0 to 255.
[[noreturn]] void exit_process(int code);
// Reports the runtime error number on standard output and ends the process.
[[noreturn]] void runtime_error(int number);
// Brings the terminal up to date with the cells (before waits, at animation steps, at exit).
void present_screen();
// Sleeps for the milliseconds, showing the screen first (animation steps).
void pause_ms(int milliseconds);

}  // namespace kz
