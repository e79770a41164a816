// The Windows build's machine and command tail: one windows_platform for the process, and the
// tail as the shell passed it, from the raw command line.
#include <windows.h>

#include <string>

#include "console/platform.hpp"
#include "platform/windows/console_text.hpp"
#include "platform/windows/windows_platform.hpp"

namespace kz {

platform& host_platform() {
  static windows_platform machine;
  return machine;
}

std::string host_command_tail(int, char**) {
  return command_tail_of_command_line(GetCommandLineW());
}

}  // namespace kz
