// The POSIX build's machine and command tail: one posix_platform for the process, the console's
// code page from KZCP (437 by default), and the tail rebuilt from argv in the locale's encoding.
#include <signal.h>

#include <cstdlib>
#include <span>
#include <string>

#include "console/code_page.hpp"
#include "console/cp437.hpp"
#include "console/platform.hpp"
#include "platform/posix/command_tail.hpp"
#include "platform/posix/locale_charset.hpp"
#include "platform/posix/posix_platform.hpp"

namespace kz {

namespace {

// Made before the machine, so before anything is converted: the code page and the terminal's
// character set.
struct chosen_characters {
  chosen_characters() {
    choose_code_page(std::getenv("KZCP"), default_code_page);
    select_latin1_terminal(posix_latin1_locale());
  }
};

}  // namespace

platform& host_platform() {
  static const chosen_characters chosen;
  static posix_platform machine;
  return machine;
}

std::string host_command_tail(int argc, char** argv) {
  host_platform();
  const std::span<const char* const> args(argv + 1,
                                          static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  return command_tail_from_args(args, posix_utf8_locale());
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
