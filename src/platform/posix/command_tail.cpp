// The command tail from the arguments. The shell has already split and unquoted the words;
// quotes are put back only where a word's blanks would otherwise split it again, so commas
// inside an argument still separate words as the word reader defines. No length limit.
#include "platform/posix/command_tail.hpp"

#include <string_view>

#include "console/code_page_text.hpp"

namespace kz {

std::string joined_arguments(std::span<const char* const> args) {
  // In one allocation.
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
    const std::string_view word(arg);
    const bool quote =
        word.find(' ') != std::string_view::npos && word.find('"') == std::string_view::npos;
    tail += ' ';
    if (quote) {
      tail += '"';
    }
    tail += word;
    if (quote) {
      tail += '"';
    }
  }
  return tail;
}

std::string command_tail_from_args(std::span<const char* const> args, bool utf8) {
  // The words joined first and then converted in one pass: blanks and double quotes are ASCII
  // and come through the conversion unchanged, and a cut sequence at a word's end stays as it
  // is either way, since an ASCII byte follows it.
  std::string tail = joined_arguments(args);
  decode_terminal_text_in_place(console_code_page(), tail, utf8);
  return tail;
}

}  // namespace kz
