// The POSIX build's machine and command tail: one posix_platform for the process, and the tail
// rebuilt from argv in the locale's encoding.
#include <span>
#include <string>

#include "console/platform.hpp"
#include "platform/posix/command_tail.hpp"
#include "platform/posix/posix_platform.hpp"

namespace kz {

platform& host_platform() {
  static posix_platform machine;
  return machine;
}

std::string host_command_tail(int argc, char** argv) {
  const std::span<const char* const> args(argv + 1,
                                          static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  return command_tail_from_args(args, posix_utf8_locale());
}

}  // namespace kz
