// The two words of the POSIX convention that come before the program's own reading of the
// command line: --help and --version. Their answers are plain text for standard output; the
// terminal, the keys and the screen take no part.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace kz {

// "kzchoose" and the version, one line.
std::string_view version_line();
// The usage summary: command words, directives, option words, environment and exit statuses.
std::string_view help_text();
// The answer when the argument list is exactly "--help" or exactly "--version"; nullopt for
// every other list, which the program reads as its own command line.
std::optional<std::string_view> convention_answer(std::span<const char* const> arguments);

}  // namespace kz
