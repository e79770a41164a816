// ASK mode: the question on standard output, the answer keys, the default key and the
// time-out with its countdown. Every run ends in the exit routine.
#pragma once

#include <cstdint>

#include "console/text.hpp"

namespace kz {

struct ask_state {
  text ask_prompt;
};

// Back to the start state: no question.
void ask_reset();
[[noreturn]] void ask_mode();
// Fills the question and the answer keys and applies the option words.
void read_ask_arguments();
// A key that ends the wait, or the default key when the time runs out.
std::uint16_t timed_key_wait();
// True for an answer key, Enter or Esc; otherwise the refusal beep and false.
bool accept_key(std::uint16_t code);
// The default key's code; with no default the run ends with errorlevel 0.
std::uint16_t take_default_key();

}  // namespace kz
