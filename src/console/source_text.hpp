// The script's own texts beside their code page forms: where a character of the code page form
// stands in the text the script wrote, and that text made safe for a terminal. Pure memory work
// over what the platform handed over (command_source); nothing here reads the machine.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/platform.hpp"

namespace kz {

// Walks a source text in step with its code page form: the bytes of a run of its characters.
// Runs asked for in increasing order cost one pass over the text in all.
class source_walker {
 public:
  explicit source_walker(source_text source);
  // The bytes of the code page form's characters from (counted from 0) up to before to; what
  // lies past the text's end is not there.
  std::string_view characters(std::size_t from, std::size_t to);

 private:
  // The byte at which the character begins (the text's size past its end).
  std::size_t byte_of(std::size_t character);

  source_text source_;
  std::size_t character_ = 0;
  std::size_t byte_ = 0;
};

// The bytes one character of a source text takes at its start (which must not be empty): a
// whole UTF-8 sequence, else one byte.
std::size_t source_character_length(std::string_view bytes, bool utf8);
// A source text for a terminal: every control character (0x00-0x1F and 0x7F, and the 8-bit
// controls 0x80-0x9F) shows as its glyph or stand-in, a byte that is not UTF-8 in a UTF-8
// locale as the code page's glyph of that byte, as the menu shows it; the rest goes as it is.
std::string source_for_terminal(std::string_view bytes, bool utf8);

}  // namespace kz
