// The process: --help and --version answered before anything else is touched, otherwise the
// machine of this build, the command tail it hands over, and the program entry, which never
// returns.
#include <cstdio>
#include <span>
#include <string>
#include <utility>

#include "console/platform.hpp"
#include "control/conventions.hpp"
#include "control/entry.hpp"

namespace {

// Writes the answer to standard output; a write that fails (a full disk, a closed descriptor)
// is reported and ends with status 1, never as a success.
int write_answer(std::string_view answer) {
  const bool written = std::fwrite(answer.data(), 1, answer.size(), stdout) == answer.size() &&
                       std::fflush(stdout) == 0;
  if (!written) {
    std::fputs("kzchoose: cannot write to standard output\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::span<const char* const> arguments(argv + (argc > 0 ? 1 : 0),
                                               static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  if (const auto answer = kz::convention_answer(arguments)) {
    kz::host_plain_output();
    return write_answer(*answer);
  }
  kz::platform& machine = kz::host_platform();
  // The reset selects the machine's characters, in which the command tail is decoded.
  kz::program_reset(machine);
  std::string tail = kz::host_command_tail(argc, argv);
  kz::program_entry(std::move(tail));
}
