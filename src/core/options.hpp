// The option words DEFAULT, TIMEOUT, DEBUG and NOTIME, the settings they change, and the ASK
// answer key list that DEFAULT is tested against.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/text.hpp"

namespace kz {

struct option_settings {
  text default_key = "0";
  std::int16_t timeout_seconds = 0;
  bool show_countdown = true;
  text answer_keys;
};

// The keywords in the order they are tried.
enum class option_keyword { none, default_key, timeout, debug, notime };

// The keyword that the word is taken as: the first of the four it holds.
option_keyword held_option_keyword(std::string_view word);
// The settings, read only: they change through the operations below.
const option_settings& options();
void options_reset();
// ASK's answer key list, which DEFAULT is tested against.
void set_answer_keys(std::string_view keys);
// Applies the word when it holds an option keyword; mode is "ask" or "menu".
bool parse_option(std::string_view word, std::string_view mode);

}  // namespace kz
