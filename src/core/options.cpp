// Option keywords are found anywhere inside the upper-cased word, tried in a fixed order; the
// value is read from the word as passed, after its first "=". Every menu word is offered here,
// so a word that holds no keyword costs no copy.
#include "core/options.hpp"

#include <array>
#include <cstdint>
#include <iterator>

#include "core/exit.hpp"

namespace kz {

namespace {

option_settings settings;

struct keyword_name {
  option_keyword keyword;
  std::string_view name;
};

// In the order they are tried: a word that holds two is taken as the first.
constexpr keyword_name keyword_order[] = {{option_keyword::default_key, "DEFAULT"},
                                          {option_keyword::timeout, "TIMEOUT"},
                                          {option_keyword::debug, "DEBUG"},
                                          {option_keyword::notime, "NOTIME"}};
constexpr std::size_t shortest_keyword = 5;

// For each byte, the keywords that begin with it in either case, one bit each by their place in
// the order: most characters begin none, and cost one look here.
constexpr auto keywords_beginning = [] {
  std::array<std::uint8_t, 256> table{};
  for (std::size_t k = 0; k < std::size(keyword_order); ++k) {
    const char first = keyword_order[k].name[0];
    table[static_cast<unsigned char>(first)] |= static_cast<std::uint8_t>(1U << k);
    table[static_cast<unsigned char>(first - 'A' + 'a')] |= static_cast<std::uint8_t>(1U << k);
  }
  return table;
}();

// Whether the keyword stands in the word at the place, letters a to z compared as upper case.
bool keyword_at(std::string_view word, std::size_t at, std::string_view keyword) {
  if (word.size() - at < keyword.size()) {
    return false;
  }
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    if (upper_letter(word[at + i]) != keyword[i]) {
      return false;
    }
  }
  return true;
}

// The word's value: from the character after its first "=", or the whole word without one.
text option_value(std::string_view word) {
  // find_text gives 0 without "=", so the value then starts at the word's first character.
  return text_slice(word, find_text("=", word) + 1, 255);
}

}  // namespace

option_keyword held_option_keyword(std::string_view word) {
  // One pass over the word, as if over its upper-cased copy: at each place only the keywords
  // that begin with its letter and come before the one found so far are compared, and the
  // first in the order ends the search. Every menu word comes here.
  std::size_t found = std::size(keyword_order);
  for (std::size_t at = 0; at + shortest_keyword <= word.size() && found > 0; ++at) {
    unsigned candidates = keywords_beginning[static_cast<unsigned char>(word[at])];
    candidates &= (1U << found) - 1;
    for (std::size_t k = 0; candidates != 0; ++k, candidates >>= 1) {
      if ((candidates & 1U) != 0 && keyword_at(word, at, keyword_order[k].name)) {
        found = k;
        break;
      }
    }
  }
  return found < std::size(keyword_order) ? keyword_order[found].keyword : option_keyword::none;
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
