// The program's own screen on Windows: a second console screen buffer, made active while the
// menu is drawn on it. The console's own buffer (the CONOUT$ handle, which the console repaints
// when it is made active again) keeps the batch file's text and cursor; it is made active again
// when the screen is given back and on every way out (restore_console).
#include "platform/windows/console_handles.hpp"
#include "platform/windows/windows_platform.hpp"

namespace kz {

bool windows_platform::enter_own_screen() {
  if (!link_.console || link_.restored || own_.left || own_.buffer != INVALID_HANDLE_VALUE) {
    return false;
  }
  stop_if_ending();
  console_lock hold(link_.lock);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(link_.output, &info)) {
    return false;
  }
  const HANDLE buffer =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (buffer == INVALID_HANDLE_VALUE) {
    return false;
  }
  if (!SetConsoleActiveScreenBuffer(buffer)) {
    CloseHandle(buffer);
    return false;
  }
  own_.buffer = buffer;
  own_.original = link_.output;
  use_output(buffer);
  start_screen_buffer(info.wAttributes);
  return true;
}

void windows_platform::leave_own_screen() {
  if (own_.buffer == INVALID_HANDLE_VALUE) {
    return;
  }
  stop_if_ending();
  console_lock hold(link_.lock);
  give_back_screen_buffer();
  own_.left = true;
  forget_last_frame();
}

void windows_platform::give_back_screen_buffer() {
  if (own_.buffer == INVALID_HANDLE_VALUE) {
    return;
  }
  SetConsoleActiveScreenBuffer(own_.original);
  use_output(own_.original);
  CloseHandle(own_.buffer);
  own_.buffer = INVALID_HANDLE_VALUE;
}

}  // namespace kz
