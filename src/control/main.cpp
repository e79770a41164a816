// The process: the POSIX machine, the command tail from argv, and the program entry, which
// never returns.
#include <span>
#include <string>

#include "console/command_tail.hpp"
#include "console/posix_platform.hpp"
#include "control/entry.hpp"

int main(int argc, char** argv) {
  static kz::posix_platform machine;
  const std::span<const char* const> args(argv + 1,
                                          static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  const std::string tail = kz::command_tail_from_args(args, machine.utf8());
  kz::reset_program(machine);
  kz::program_entry(tail);
}
