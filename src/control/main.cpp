// The process: the machine of this build, the command tail it hands over, and the program
// entry, which never returns.
#include <string>

#include "console/platform.hpp"
#include "control/entry.hpp"

int main(int argc, char** argv) {
  kz::platform& machine = kz::host_platform();
  const std::string tail = kz::host_command_tail(argc, argv);
  kz::reset_program(machine);
  kz::program_entry(tail);
}
