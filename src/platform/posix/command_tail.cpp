// The command tail from the arguments. The shell has already split and unquoted the words;
// quotes are put back only where a word's blanks would otherwise split it again, so commas
// inside an argument still separate words as the word reader defines. No length limit.
#include "platform/posix/command_tail.hpp"

#include <string_view>

#include "console/cp437.hpp"

namespace kz {

std::string command_tail_from_args(std::span<const char* const> args, bool utf8) {
  std::string tail;
  for (const char* arg : args) {
    if (arg == nullptr) {
      continue;
    }
    const std::string word = utf8 ? utf8_to_cp437(arg) : std::string(arg);
    const bool quote = word.find(' ') != std::string::npos && word.find('"') == std::string::npos;
    tail += ' ';
    if (quote) {
      tail += '"';
      tail += word;
      tail += '"';
    } else {
      tail += word;
    }
  }
  return tail;
}

}  // namespace kz
