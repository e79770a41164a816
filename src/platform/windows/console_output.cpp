// Text written to the console and to the standard handles: to a console as UTF-16 with the
// code page's glyphs (WriteConsoleW), to a file or a pipe as the program's bytes. Every write
// to the console holds the console lock and tells the presenter that the cursor moved.
#include <algorithm>
#include <string>

#include "console/code_page_text.hpp"
#include "platform/windows/console_handles.hpp"
#include "platform/windows/console_text.hpp"
#include "platform/windows/windows_platform.hpp"

namespace kz {

void windows_platform::bell() {
  if (link_.console) {
    console_lock hold(link_.lock);
    DWORD written = 0;
    WriteConsoleW(link_.output, L"\a", 1, &written, nullptr);
  }
}

void windows_platform::write_handle(HANDLE handle, bool console, std::string_view bytes) {
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || bytes.empty()) {
    return;
  }
  if (console) {
    write_console_text(handle, console_text_of(bytes));
    return;
  }
  // Into a file or a pipe the bytes go as the program wrote them, a character the code page
  // cannot hold as '?'.
  std::string file_bytes(bytes);
  std::replace(file_bytes.begin(), file_bytes.end(), static_cast<char>(no_form_byte), '?');
  write_file_bytes(handle, file_bytes);
}

void windows_platform::write_terminal(std::string_view glyphs) {
  if (!link_.console || glyphs.empty()) {
    return;
  }
  stop_if_ending();
  console_lock hold(link_.lock);
  write_console_text(link_.output, console_glyphs_of(glyphs));
  console_presenter_forget_cursor(screen_.presenter);
}

void windows_platform::terminal_new_line() {
  if (!link_.console) {
    return;
  }
  stop_if_ending();
  console_lock hold(link_.lock);
  write_console_text(link_.output, L"\r\n");
  console_presenter_forget_cursor(screen_.presenter);
}

void windows_platform::write_stdout(std::string_view bytes) {
  if (link_.stdout_console) {
    terminal_line_follow(link_.stdout_line, bytes);
    stop_if_ending();
    console_lock hold(link_.lock);
    write_handle(link_.stdout_handle, true, bytes);
    console_presenter_forget_cursor(screen_.presenter);
    return;
  }
  write_handle(link_.stdout_handle, false, bytes);
}

void windows_platform::write_stdout_over(int back, std::string_view bytes) {
  // A file or a pipe keeps every step; a console goes back over the last on its row. Its lines
  // wrap at the buffer's width.
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!link_.stdout_console || !GetConsoleScreenBufferInfo(link_.stdout_handle, &info)) {
    write_stdout(bytes);
    return;
  }
  write_stdout(terminal_line_overwrite(link_.stdout_line, back, bytes, info.dwSize.X));
}

void windows_platform::write_stderr(std::string_view message) {
  if (link_.stderr_console) {
    console_lock hold(link_.lock);
    write_handle(link_.stderr_handle, true, message);
    console_presenter_forget_cursor(screen_.presenter);
    return;
  }
  write_handle(link_.stderr_handle, false, message);
}

}  // namespace kz
