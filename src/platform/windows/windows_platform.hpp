// The machine on Windows: the console's screen buffer written with WriteConsoleOutputW, keys read
// as console input events, waits in WaitForMultipleObjects, Ctrl-C, Ctrl-Break and the window's
// close turned into an orderly end, and the clocks, environment, drive and version facts. One
// instance per process; it gives the console back on every way out. Its state is a few structs,
// each owned by the file of its concern.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/platform.hpp"
#include "console/terminal_line.hpp"
#include "platform/windows/console_keys.hpp"
#include "platform/windows/console_presenter.hpp"
#include "platform/windows/pipe_keys.hpp"

namespace kz {

// The console and the standard handles, the input mode found at start and the two objects the
// control handler shares with the main flow; windows_platform.cpp owns it.
struct console_link {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  bool console = false;
  DWORD saved_input_mode = 0;
  bool input_mode_set = false;
  // The console was given back; nothing changes it after.
  bool restored = false;
  // Set by the control handler; the waits watch it.
  HANDLE ending = nullptr;
  // Held around every console change, so that the control handler never restores in mid-frame.
  HANDLE lock = nullptr;
  HANDLE stdout_handle = INVALID_HANDLE_VALUE;
  bool stdout_console = false;
  // Standard output's line on its console, for the text written over its end in place.
  terminal_line stdout_line;
  HANDLE stderr_handle = INVALID_HANDLE_VALUE;
  bool stderr_console = false;
};

// The last frame presented, for the redraws after a change of the window, and the cursor's
// look; console_screen.cpp owns it.
struct drawn_console {
  console_presenter presenter;
  bool presented = false;
  cell_grid last_cells{};
  screen_frame last_frame;
  // A block's cells as the console's own, kept from frame to frame so that no frame allocates.
  std::vector<CHAR_INFO> block_cells;
  // The cursor's look found at start, given back at the end if it was changed.
  CONSOLE_CURSOR_INFO saved_cursor{};
  bool cursor_changed = false;
};

// The second console screen buffer that the menu is drawn on (KZSCREEN=restore), while it is
// the active one; own_screen.cpp owns it.
struct own_console_screen {
  HANDLE buffer = INVALID_HANDLE_VALUE;
  // The console's own buffer (CONOUT$), made active again at the end.
  HANDLE original = INVALID_HANDLE_VALUE;
  // Given back for good: nothing more is drawn.
  bool left = false;
};

// The keys from the console's input events; console_input.cpp owns it.
struct console_keys_in {
  console_key_reader reader;
  std::deque<std::uint16_t> keys;
  // The console's input cannot be read any more.
  bool gone = false;
};

// Keys from standard input without a console: a reader thread fills bytes; pipe_input.cpp owns
// it.
struct pipe_keys_in {
  // Set while bytes wait or the input ended.
  HANDLE ready = nullptr;
  // Guards bytes and ended between the reader thread and the main flow.
  CRITICAL_SECTION lock{};
  std::string bytes;
  bool ended = false;
  bool reader_started = false;
  pipe_key_reader reader;
};

class windows_platform final : public platform {
 public:
  // Opens the console's input and screen buffer, sets the input mode and installs the control
  // handler; without a console, keys come from standard input. characters: the run's, read
  // before the machine was made.
  explicit windows_platform(character_choice characters = {});
  // Gives the console back.
  ~windows_platform() override;
  windows_platform(const windows_platform&) = delete;
  windows_platform& operator=(const windows_platform&) = delete;

  character_choice characters() override { return characters_; }
  bool has_terminal() override;
  void present(const screen_frame& frame) override;
  std::optional<screen_position> terminal_cursor() override;
  void move_terminal_cursor(screen_position at) override;
  void bell() override;
  void write_stdout(std::string_view bytes) override;
  void write_stdout_over(int back, std::string_view bytes) override;
  void write_stderr(std::string_view message) override;
  void write_terminal(std::string_view glyphs) override;
  void terminal_new_line() override;
  bool enter_own_screen() override;
  void leave_own_screen() override;
  std::optional<std::uint16_t> read_key(std::optional<std::int64_t> deadline_ns) override;
  std::optional<std::uint16_t> discard_typeahead() override;
  std::int64_t monotonic_ns() override;
  local_time local_now() override;
  void sleep_until(std::int64_t deadline_ns) override;
  void start_tone(unsigned frequency_hz, unsigned duration_ms) override;
  const std::vector<std::string>& environment() override;
  int drive_number() override;
  std::uint64_t free_bytes() override;
  std::string working_directory() override;
  std::string kernel_release() override;
  source_text command_source() override;
  std::string environment_source(std::size_t index) override;
  void set_closing_line(std::string line) override;
  [[noreturn]] void exit_process(int code) override;

  // control_handler.cpp: the end by a console control event (on the handler's thread): the
  // console is given back and the thread returns to let Windows end the process as it ends any
  // console program.
  void end_by_control_event();

 private:
  // windows_platform.cpp: the cursor shown, the input mode back; each only once and only if it
  // was changed.
  void restore_console();
  // The screen buffer that frames and text go to from now on.
  void use_output(HANDLE buffer);

  // own_screen.cpp: the console's own screen buffer active again, if the program's was; the
  // caller holds the console lock.
  void give_back_screen_buffer();

  // control_handler.cpp: stops the main flow for good once a control event is ending the
  // process.
  void stop_if_ending();

  // console_screen.cpp: the frames on the console's screen buffer.
  // The visible window of the screen buffer, nullopt when it cannot be read.
  std::optional<console_window> read_window();
  // Brings the console up to date with the frame; the caller holds the console lock.
  void present_locked(const screen_frame& frame);
  // Draws the last frame again, everything known, at the window's current place.
  void redraw();
  // Frames from now on go to a new screen buffer that shows nothing known yet; blank cells in
  // the attribute.
  void start_screen_buffer(WORD blank_attribute);
  // The last frame is gone with the buffer it was drawn on: it is not drawn again.
  void forget_last_frame();

  // closing_line.cpp: the last line on standard output, once the console is given back.
  void write_closing_line();

  // console_output.cpp: text written to the console and the standard handles.
  // Writes to standard output or error: UTF-16 with glyphs to a console, the bytes to a file.
  void write_handle(HANDLE handle, bool console, std::string_view bytes);

  // console_input.cpp: the key wait.
  // Takes the pending console input events and turns them into keys; false when the console
  // is gone.
  bool read_console_events();
  // Blocks until input, a control event or the deadline.
  void wait_for_input(std::optional<std::int64_t> until_ns);

  // pipe_input.cpp: keys from standard input without a console.
  void start_pipe_reader();
  static DWORD WINAPI pipe_reader(void* self);
  std::optional<std::uint16_t> take_pipe_key();
  // True when the piped input ended and every byte of it was taken.
  bool pipe_input_over();
  // The piped input can no longer be waited on: it ended.
  void end_pipe_input();

  character_choice characters_;
  console_link link_;
  drawn_console screen_;
  own_console_screen own_;
  console_keys_in console_keys_;
  pipe_keys_in pipe_;
  // clock.cpp: the performance counter's ticks per second, read once at start.
  LARGE_INTEGER counter_frequency_{};
  // The environment, decoded once when first asked for.
  std::optional<std::vector<std::string>> environment_;
  std::optional<std::string> closing_line_;
};

}  // namespace kz
