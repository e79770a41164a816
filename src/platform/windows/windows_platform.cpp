// The machine on Windows, the class itself: setup and teardown, whether there is a console, and
// the end of the process. The concerns live in their own files (console_screen, console_output,
// console_input, pipe_input, control_handler, clock, dos_services); nothing here waits.
#include "platform/windows/windows_platform.hpp"

#include <cstdio>
#include <utility>

#include "platform/windows/console_handles.hpp"
#include "platform/windows/control_handler.hpp"

namespace kz {

windows_platform::windows_platform(character_choice characters)
    : characters_(std::move(characters)) {
  QueryPerformanceFrequency(&counter_frequency_);
  link_.ending = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  link_.lock = CreateMutexW(nullptr, FALSE, nullptr);
  InitializeCriticalSection(&pipe_.lock);
  pipe_.ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);

  link_.stdout_handle = GetStdHandle(STD_OUTPUT_HANDLE);
  link_.stdout_console = is_console(link_.stdout_handle);
  link_.stderr_handle = GetStdHandle(STD_ERROR_HANDLE);
  link_.stderr_console = is_console(link_.stderr_handle);

  // The console itself, whatever the standard handles were redirected to.
  link_.input = open_console(L"CONIN$");
  link_.output = open_console(L"CONOUT$");
  CONSOLE_SCREEN_BUFFER_INFO info{};
  link_.console = link_.input != INVALID_HANDLE_VALUE && link_.output != INVALID_HANDLE_VALUE &&
                  GetConsoleMode(link_.input, &link_.saved_input_mode) &&
                  GetConsoleScreenBufferInfo(link_.output, &info);
  if (!link_.console) {
    close_handle(link_.input);
    close_handle(link_.output);
    return;
  }
  // Keys one by one as events, not lines: no line editing, no echo, no mouse, no terminal
  // sequences in place of keys. Processed input stays, so Ctrl-C and Ctrl-Break keep their job;
  // window input reports a change of the buffer's size.
  DWORD mode = link_.saved_input_mode;
  mode &= ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                              ENABLE_VIRTUAL_TERMINAL_INPUT);
  mode |= ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
  link_.input_mode_set = SetConsoleMode(link_.input, mode) != 0;
  if (!GetConsoleCursorInfo(link_.output, &screen_.saved_cursor)) {
    screen_.saved_cursor = CONSOLE_CURSOR_INFO{25, TRUE};
  }
  console_presenter_reset(screen_.presenter, read_window().value_or(console_window{}),
                          info.wAttributes);
  screen_.last_frame.cells = &screen_.last_cells;
  control_handler_install(*this);
}

windows_platform::~windows_platform() {
  {
    console_lock hold(link_.lock);
    restore_console();
  }
  control_handler_remove(*this);
  close_handle(link_.input);
  close_handle(link_.output);
}

void windows_platform::restore_console() {
  if (!link_.console || link_.restored) {
    return;
  }
  link_.restored = true;
  give_back_screen_buffer();
  if (screen_.cursor_changed) {
    SetConsoleCursorInfo(link_.output, &screen_.saved_cursor);
  }
  if (link_.input_mode_set) {
    SetConsoleMode(link_.input, link_.saved_input_mode);
  }
}

void windows_platform::use_output(HANDLE buffer) { link_.output = buffer; }

bool windows_platform::has_terminal() { return link_.console; }

void windows_platform::exit_process(int code) {
  {
    stop_if_ending();
    console_lock hold(link_.lock);
    restore_console();
    write_closing_line();
  }
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace kz
