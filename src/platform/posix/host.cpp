// The POSIX build's machine and command tail: one posix_platform for the process, told the run's
// characters (the code page from KZCP, 437 by default, and the locale's character set), and the
// tail rebuilt from argv in the locale's encoding.
#include <signal.h>

#include <cstdlib>
#include <span>
#include <string>

#include "console/code_page.hpp"
#include "console/platform.hpp"
#include "platform/posix/command_tail.hpp"
#include "platform/posix/locale_charset.hpp"
#include "platform/posix/posix_platform.hpp"

namespace kz {

namespace {

// Read before the machine is made, so before anything is converted: the KZCP setting and the
// terminal's character set. The locale is read here once, for the machine and the command tail
// alike.
struct host_characters {
  bool utf8 = posix_utf8_locale();
  character_choice choice{kzcp_setting(), default_code_page, !utf8 && posix_latin1_locale()};

  static std::string kzcp_setting() {
    const char* value = std::getenv("KZCP");
    return value != nullptr ? value : "";
  }
};

posix_platform& host_machine() {
  static const host_characters chosen;
  static posix_platform machine(chosen.utf8, chosen.choice);
  return machine;
}

}  // namespace

platform& host_platform() { return host_machine(); }

std::string host_command_tail(int argc, char** argv) {
  posix_platform& machine = host_machine();
  const std::span<const char* const> args(argv + (argc > 0 ? 1 : 0),
                                          static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  machine.keep_arguments(args);
  return command_tail_from_args(args, machine.utf8());
}

void host_plain_output() {
  // A reader gone (SIGPIPE) and the file size limit (SIGXFSZ) make the write fail instead; one
  // that the caller ignored stays ignored, and nothing else waits for a signal here.
  struct sigaction ignore {};
  sigemptyset(&ignore.sa_mask);
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace kz
