// Small pieces every file of the Windows machine shares: the console lock held around a change,
// the tests and the closing of handles, UTF-16 text written to a console and bytes to a file or
// a pipe, the environment block's entries, a coordinate for the
// console's SHORT fields and the visible window of a screen buffer.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/console_presenter.hpp"

namespace kz {

// Holds the console lock for one console change.
class console_lock {
 public:
  explicit console_lock(HANDLE mutex);
  ~console_lock();
  console_lock(const console_lock&) = delete;
  console_lock& operator=(const console_lock&) = delete;

 private:
  HANDLE mutex_;
};

// True when the handle is a console's (its mode can be read).
bool is_console(HANDLE handle);
// Opens the console's input ("CONIN$") or screen buffer ("CONOUT$"), whatever the standard
// handles were redirected to.
HANDLE open_console(const wchar_t* name);
// Writes UTF-16 text to a console handle, in pieces the console takes.
void write_console_text(HANDLE handle, std::wstring_view text);
// Writes bytes to a file or a pipe until all are written or a write fails (a reader gone, a
// full disk).
void write_file_bytes(HANDLE handle, std::string_view bytes);
// Closes the handle if it is one; it is INVALID_HANDLE_VALUE after.
void close_handle(HANDLE& handle);
// The entries of the process's environment block in its order, one NAME=value each.
std::vector<std::wstring> environment_block();
// A coordinate for the console's SHORT fields, held to their range.
SHORT to_short(int v);
// The visible window of the console's buffer, from the buffer's information.
console_window window_of(const CONSOLE_SCREEN_BUFFER_INFO& info);

}  // namespace kz
