// The machine on Windows: the console's screen buffer written with WriteConsoleOutputW, keys read
// as console input events, waits in WaitForMultipleObjects, Ctrl-C, Ctrl-Break and the window's
// close turned into an orderly end, and the clocks, environment, drive and version facts. One
// instance per process; it gives the console back on every way out.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/platform.hpp"
#include "platform/windows/console_keys.hpp"
#include "platform/windows/console_presenter.hpp"

namespace kz {

class windows_platform final : public platform {
 public:
  // Opens the console's input and screen buffer, sets the input mode and installs the control
  // handler; without a console, keys come from standard input.
  windows_platform();
  // Gives the console back.
  ~windows_platform() override;
  windows_platform(const windows_platform&) = delete;
  windows_platform& operator=(const windows_platform&) = delete;

  bool has_terminal() override;
  void present(const screen_frame& frame) override;
  std::optional<screen_position> terminal_cursor() override;
  void move_terminal_cursor(screen_position at) override;
  void bell() override;
  void write_stdout(std::string_view bytes) override;
  void write_stderr(std::string_view message) override;
  void write_terminal(std::string_view glyphs) override;
  void terminal_new_line() override;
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

  // The end by a console control event (on the handler's thread): the console is given back
  // and the thread returns to let Windows end the process as it ends any console program.
  void end_by_control_event();

 private:
  // The visible window of the screen buffer, nullopt when it cannot be read.
  std::optional<console_window> read_window();
  // Brings the console up to date with the frame; the caller holds the console lock.
  void present_locked(const screen_frame& frame);
  // Draws the last frame again, everything known, at the window's current place.
  void redraw();
  // The cursor shown, the input mode back; each only once and only if it was changed.
  void restore_console();
  // Takes the pending console input events and turns them into keys; false when the console
  // is gone.
  bool read_console_events();
  // Blocks until input, a control event or the deadline.
  void wait_for_input(std::optional<std::int64_t> until_ns);
  // Writes to standard output or error: UTF-16 with glyphs to a console, the bytes to a file.
  void write_handle(HANDLE handle, bool console, std::string_view bytes);
  // Writes UTF-16 text to a console handle, in pieces the console takes.
  static void write_console_text(HANDLE handle, std::wstring_view text);
  // Stops the main flow for good once a control event is ending the process.
  void stop_if_ending();
  // closing_line.cpp: the last line on standard output, once the console is given back.
  void write_closing_line();

  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE output_ = INVALID_HANDLE_VALUE;
  bool console_ = false;
  DWORD saved_input_mode_ = 0;
  bool input_mode_set_ = false;
  CONSOLE_CURSOR_INFO saved_cursor_{};
  bool cursor_changed_ = false;
  bool restored_ = false;
  // Set by the control handler; the waits watch it.
  HANDLE ending_ = nullptr;
  // Held around every console change, so that the control handler never restores in mid-frame.
  HANDLE lock_ = nullptr;

  HANDLE stdout_ = INVALID_HANDLE_VALUE;
  bool stdout_console_ = false;
  HANDLE stderr_ = INVALID_HANDLE_VALUE;
  bool stderr_console_ = false;

  console_key_reader key_reader_;
  std::deque<std::uint16_t> keys_;
  bool console_gone_ = false;

  // Keys from standard input without a console: a reader thread fills pipe_bytes_.
  HANDLE pipe_ready_ = nullptr;
  CRITICAL_SECTION pipe_lock_{};
  std::string pipe_bytes_;
  bool pipe_ended_ = false;
  bool pipe_reader_started_ = false;
  bool pipe_cr_seen_ = false;
  void start_pipe_reader();
  static DWORD WINAPI pipe_reader(void* self);
  std::optional<std::uint16_t> take_pipe_key();

  LARGE_INTEGER counter_frequency_{};
  console_presenter presenter_;
  bool presented_ = false;
  cell_grid last_cells_{};
  screen_frame last_frame_;
  bool environment_read_ = false;
  std::vector<std::string> environment_;
  std::optional<std::string> closing_line_;
};

}  // namespace kz
