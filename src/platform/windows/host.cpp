// The Windows build's machine and command tail: one windows_platform for the process, the
// console's code page from KZCP or else the system's OEM code page (the one its batch files and
// console use) when it is known, and the tail as the shell passed it, from the raw command line.
#include <windows.h>

#include <string>

#include "console/platform.hpp"
#include "platform/windows/console_text.hpp"
#include "platform/windows/windows_platform.hpp"

namespace kz {

namespace {

// KZCP's value when it is short ASCII, as a code page number is; empty otherwise.
std::string code_page_setting() {
  wchar_t value[16] = {};
  const DWORD length = GetEnvironmentVariableW(L"KZCP", value, 16);
  std::string out;
  if (length == 0 || length >= 16) {
    return length >= 16 ? std::string("?") : out;
  }
  for (DWORD i = 0; i < length; ++i) {
    out += value[i] < 0x80 ? static_cast<char>(value[i]) : '?';
  }
  return out;
}

}  // namespace

platform& host_platform() {
  // Read before the machine is made: the code page of KZCP, else the system's OEM code page.
  static windows_platform machine(
      character_choice{code_page_setting(), static_cast<int>(GetOEMCP()), false});
  return machine;
}

std::string host_command_tail(int, char**) {
  return command_tail_of_command_line(GetCommandLineW());
}

// A failed write on Windows is only a failed write.
void host_plain_output() {}

}  // namespace kz
