// Option keywords are found anywhere inside the upper-cased word, tried in a fixed order; the
// value is read from the word as passed, after its first "=".
#include "control/core_options.hpp"

#include "control/core_exit.hpp"

namespace kz {

namespace {

option_settings settings;

}  // namespace

option_settings& options() { return settings; }

void options_reset() { settings = option_settings{}; }

bool parse_option(std::string_view word, std::string_view mode) {
  const text upper = to_upper(word);
  // find_text gives 0 without "=", so the value then starts at the word's first character.
  const text value = text_slice(word, find_text("=", word) + 1, 255);
  if (contains_text(upper, "DEFAULT")) {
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
  if (contains_text(upper, "TIMEOUT")) {
    settings.timeout_seconds = static_cast<std::int16_t>(text_to_long(left_text(value, 5)));
    return true;
  }
  if (contains_text(upper, "DEBUG")) {
    set_debug_mode(true);
    return true;
  }
  if (contains_text(upper, "NOTIME")) {
    settings.show_countdown = false;
    return true;
  }
  return false;
}

}  // namespace kz
