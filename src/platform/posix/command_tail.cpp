// The command tail from the arguments. The shell has already split and unquoted the words;
// quotes are put back only where a word's blanks would otherwise split it again, so commas
// inside an argument still separate words as the word reader defines. No length limit.
#include "platform/posix/command_tail.hpp"

#include <string_view>

#include "console/cp437.hpp"

namespace kz {

std::string command_tail_from_args(std::span<const char* const> args, bool utf8) {
  // One allocation for the whole tail: the conversion never makes a word longer.
  std::size_t length = 0;
  for (const char* arg : args) {
    length += arg == nullptr ? 0 : std::char_traits<char>::length(arg) + 3;
  }
  std::string tail;
  tail.reserve(length);
  for (const char* arg : args) {
    if (arg == nullptr) {
      continue;
    }
    // Blanks and double quotes are ASCII and come through the conversion unchanged.
    const std::string_view word(arg);
    const bool quote =
        word.find(' ') != std::string_view::npos && word.find('"') == std::string_view::npos;
    tail += ' ';
    if (quote) {
      tail += '"';
    }
    if (utf8) {
      append_utf8_to_cp437(tail, word);
    } else {
      tail += word;
    }
    if (quote) {
      tail += '"';
    }
  }
  return tail;
}

}  // namespace kz
