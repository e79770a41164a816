// Option keywords are found anywhere inside the upper-cased word, tried in a fixed order; the
// value is read from the word as passed, after its first "=". Every menu word is offered here,
// so a word that holds no keyword costs no copy.
#include "core/options.hpp"

#include "core/exit.hpp"

namespace kz {

namespace {

option_settings settings;

// Whether the word holds the upper-case keyword, letters a to z compared as upper case: the
// upper-cased copy searched for it, without making the copy (every menu word comes here).
bool holds_keyword(std::string_view word, std::string_view keyword) {
  if (word.size() < keyword.size()) {
    return false;
  }
  for (std::size_t at = 0; at + keyword.size() <= word.size(); ++at) {
    std::size_t i = 0;
    while (i < keyword.size()) {
      if (upper_letter(word[at + i]) != keyword[i]) break;
      ++i;
    }
    if (i == keyword.size()) {
      return true;
    }
  }
  return false;
}

// The word's value: from the character after its first "=", or the whole word without one.
text option_value(std::string_view word) {
  // find_text gives 0 without "=", so the value then starts at the word's first character.
  return text_slice(word, find_text("=", word) + 1, 255);
}

}  // namespace

option_keyword held_option_keyword(std::string_view word) {
  struct keyword_name {
    option_keyword keyword;
    std::string_view name;
  };
  static constexpr keyword_name order[] = {{option_keyword::default_key, "DEFAULT"},
                                           {option_keyword::timeout, "TIMEOUT"},
                                           {option_keyword::debug, "DEBUG"},
                                           {option_keyword::notime, "NOTIME"}};
  for (const auto& [keyword, name] : order) {
    if (holds_keyword(word, name)) {
      return keyword;
    }
  }
  return option_keyword::none;
}

const option_settings& options() { return settings; }

void options_reset() { settings = option_settings{}; }

void set_answer_keys(std::string_view keys) { settings.answer_keys = keys; }

bool parse_option(std::string_view word, std::string_view mode) {
  switch (held_option_keyword(word)) {
    case option_keyword::default_key: {
      const text value = option_value(word);
      if (text_equal(mode, "ask")) {
        settings.default_key = left_text(value, 1);
        if (!contains_text(settings.answer_keys, settings.default_key)) {
          fatal_error("The default key is not a valid key!");
        }
      } else {
        const std::int32_t level = text_to_long(left_text(value, 3));
        if (level < 0 || level > 250) {
          fatal_error("The Errorlevel number key is not between 0 and 250!");
        }
      }
      return true;
    }
    case option_keyword::timeout:
      settings.timeout_seconds =
          static_cast<std::int16_t>(text_to_long(left_text(option_value(word), 5)));
      return true;
    case option_keyword::debug:
      set_debug_mode(true);
      return true;
    case option_keyword::notime:
      settings.show_countdown = false;
      return true;
    case option_keyword::none:
      break;
  }
  return false;
}

}  // namespace kz
