// The command tail rebuilt from the program's arguments, as the word reader expects it. Pure:
// the caller passes the arguments and says whether the locale is UTF-8.
#pragma once

#include <span>
#include <string>

namespace kz {

// A blank, then the arguments joined by single blanks; an argument holding a blank and no
// double quote is wrapped in double quotes. Empty when there are no arguments. In the
// arguments' own encoding: the script's text of the tail.
std::string joined_arguments(std::span<const char* const> args);
// The joined arguments decoded to the code page, character for character.
std::string command_tail_from_args(std::span<const char* const> args, bool utf8);

}  // namespace kz
