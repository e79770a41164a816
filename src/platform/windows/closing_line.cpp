// The script's own texts on Windows, and the closing line: the command line and the environment
// in UTF-8 as Windows holds them in UTF-16, and the answer line written once the console is
// given back, as Unicode on a console and in the console's output code page into a pipe or a
// file, where a batch file's for /f reads it.
#include <windows.h>

#include "platform/windows/console_handles.hpp"
#include "platform/windows/console_text.hpp"
#include "platform/windows/windows_platform.hpp"

namespace kz {

namespace {

// The text in the code page, '?' for what it lacks (never a near look-alike).
std::string in_code_page(std::wstring_view text, UINT code_page) {
  if (text.empty()) {
    return std::string();
  }
  const int length = static_cast<int>(text.size());
  // Some code pages refuse the flag and the default character (UTF-7, the ISO-2022 ones).
  for (const bool exact : {true, false}) {
    const DWORD flags = exact ? WC_NO_BEST_FIT_CHARS : 0;
    const char* fallback = exact ? "?" : nullptr;
    const int size =
        WideCharToMultiByte(code_page, flags, text.data(), length, nullptr, 0, fallback, nullptr);
    if (size <= 0) {
      continue;
    }
    std::string out(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(code_page, flags, text.data(), length, out.data(), size, fallback,
                            nullptr) == size) {
      return out;
    }
  }
  return std::string(text.size(), '?');
}

}  // namespace

source_text windows_platform::command_source() {
  return source_text{wide_to_utf8(tail_of_command_line(GetCommandLineW())), true};
}

std::string windows_platform::environment_source(std::size_t index) {
  // environment() lists the same block in the same order, one entry each.
  const std::vector<std::wstring> entries = environment_block();
  if (index >= entries.size()) {
    return std::string();
  }
  // A leading '=' belongs to the name, as environment_entry_of reads it.
  const std::wstring_view text = entries[index];
  const std::size_t equals = text.find(L'=', 1);
  return equals != std::wstring_view::npos ? wide_to_utf8(text.substr(equals + 1)) : std::string();
}

void windows_platform::set_closing_line(std::string line) { closing_line_ = std::move(line); }

void windows_platform::write_closing_line() {
  const HANDLE out = link_.stdout_handle;
  if (!closing_line_ || out == INVALID_HANDLE_VALUE || out == nullptr) {
    return;
  }
  if (link_.stdout_console) {
    // From the start of a line, as any later output: the bottom row after a menu, a line of
    // its own after the plain list's text. No character of it acts on the console.
    std::wstring text;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(out, &info) && info.dwCursorPosition.X != 0) {
      text += L"\r\n";
    }
    text += utf8_to_wide(*closing_line_, true);
    text += L"\r\n";
    write_console_text(out, text);
    return;
  }
  UINT code_page = GetConsoleOutputCP();
  if (code_page == 0) {
    code_page = GetOEMCP();
  }
  std::string bytes = code_page == CP_UTF8
                          ? *closing_line_
                          : in_code_page(utf8_to_wide(*closing_line_, false), code_page);
  bytes += "\r\n";
  // A pipe whose reader has gone or a full disk: the write fails, and the run ends as it would.
  write_file_bytes(out, bytes);
}

}  // namespace kz
