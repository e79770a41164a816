// The script's own texts on POSIX, and the closing line: the arguments and the environment as
// the process received them, and the answer line written after the terminal was given back,
// where a script's $(...) or pipe reads it. Nothing here decodes: the bytes are the script's.
#include <unistd.h>

#include <cstring>

#include "console/source_text.hpp"
#include "platform/posix/command_tail.hpp"
#include "platform/posix/posix_platform.hpp"
#include "platform/posix/presenter_sequences.hpp"

extern char** environ;

namespace kz {

source_text posix_platform::command_source() {
  return source_text{joined_arguments(arguments_), utf8_};
}

std::string posix_platform::environment_source(std::size_t index) {
  // environment() lists environ in its order, one entry each.
  for (std::size_t i = 0; environ != nullptr && environ[i] != nullptr; ++i) {
    if (i == index) {
      const char* equals = std::strchr(environ[i], '=');
      return equals != nullptr ? std::string(equals + 1) : std::string();
    }
  }
  return std::string();
}

void posix_platform::set_closing_line(std::string line) { closing_line_ = std::move(line); }

void posix_platform::learn_closing_line_start() {
  // After the program's own screen the line follows the shell's text or the DEBUG line, whose
  // end the terminal knows: asked while the terminal is still raw, so the reply is not echoed.
  if (closing_line_ && tty_.stdout_on_tty && own_.left && !cursor_.cache && !tty_.lost &&
      !stop_.given_back) {
    terminal_cursor();
  }
}

void posix_platform::write_closing_line() {
  if (!closing_line_) {
    return;
  }
  std::string out;
  if (tty_.stdout_is_terminal) {
    // Like any later output, from the start of a line: the bottom row after a menu, a line of
    // its own after the plain list's text. No character of it acts on the terminal.
    if (tty_.stdout_on_tty && !(cursor_.cache && cursor_.cache->column == 0)) {
      sequence_next_line(out);
    }
    out += source_for_terminal(*closing_line_, utf8_);
  } else {
    out += *closing_line_;
  }
  // The terminal's modes are its own again: a line feed ends the line as for any program.
  out += '\n';
  if (tty_.stdout_on_tty) {
    write_tty(out);
    flush_tty();
  } else {
    // A reader that has gone, a full disk: the write fails and the run ends as it would.
    write_all(STDOUT_FILENO, out);
  }
}

}  // namespace kz
