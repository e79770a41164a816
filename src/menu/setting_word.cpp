// A setting word of the environment: trimmed, then matched in upper case.
#include "menu/setting_word.hpp"

namespace kz {

namespace {

// As much of a wrong value as its message shows, like KZCP's.
constexpr std::size_t shown_value_capacity = 20;

}  // namespace

setting_word setting_word_of(std::string_view value,
                             std::initializer_list<std::string_view> words) {
  value = skip_blanks_and_tabs(value);
  setting_word setting{-1, text(value)};
  const text upper = to_upper(value);
  if (upper.empty()) {
    setting.choice = 0;
    return setting;
  }
  int place = 1;
  for (const std::string_view word : words) {
    if (upper == word) {
      setting.choice = place;
      break;
    }
    ++place;
  }
  return setting;
}

text setting_word_message(std::string_view name, std::string_view value, std::string_view words) {
  return text(name) + " environment variable " + fixed(value, shown_value_capacity) + " is not " +
         text(words);
}

}  // namespace kz
