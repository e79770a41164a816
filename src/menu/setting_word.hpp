// A setting word of the environment, as KZOUT and KZSCREEN are read: the whole value with the
// blanks and tabs around it taken off (before anything of it is cut), matched in any letter
// case against the words it may be, and named in its message cut to 20 characters.
#pragma once

#include <initializer_list>
#include <string_view>

#include "console/text.hpp"

namespace kz {

struct setting_word {
  // 0 for an empty value (or blanks only), 1 and on for the place of the word it is among
  // the words, -1 for any other value.
  int choice = 0;
  text value;  // as set, without the blanks around it
};

setting_word setting_word_of(std::string_view value, std::initializer_list<std::string_view> words);
// The message for a value that is none of the words: "NAME environment variable VALUE is not
// WORDS".
text setting_word_message(std::string_view name, std::string_view value, std::string_view words);

}  // namespace kz
