// ASK mode writes everything through standard output, so it follows the script's own output
// and can be redirected; the keys still come from the terminal.
#include "ask/ask_mode.hpp"

#include "console/console.hpp"
#include "console/key_waits.hpp"
#include "console/services.hpp"
#include "core/code_page_check.hpp"
#include "core/exit.hpp"
#include "core/options.hpp"
#include "core/words.hpp"

namespace kz {

namespace {

constexpr std::size_t prompt_capacity = 128;
constexpr std::size_t option_capacity = 12;
constexpr int option_words = 4;

ask_state state;

void refusal_beep() { sound_tone(150, 6); }

// Upper-cases the key, as read_ask_arguments does with the answer keys, so y and Y both match
// "YN".
text key_character(std::uint16_t code) { return to_upper(code_to_text(code)); }

bool is_answer_key(std::uint16_t code) {
  return contains_text(options().answer_keys, key_character(code));
}

// Whether the option words name DEBUG, read as read_ask_arguments reads them but not applied.
bool ask_words_name_debug() {
  const int start = word_position();
  next_word();
  next_word();
  bool named = false;
  for (int i = 0; i < option_words; ++i) {
    const text word = fixed(to_upper(next_word()), option_capacity);
    named = named || held_option_keyword(word) == option_keyword::debug;
  }
  return_to_word(start);
  return named;
}

}  // namespace

void ask_reset() { state = ask_state{}; }

void read_ask_arguments() {
  state.ask_prompt = fixed(next_word(), prompt_capacity);
  set_answer_keys(fixed(to_upper(next_word()), prompt_capacity));
  for (int i = 0; i < option_words; ++i) {
    const text word = fixed(to_upper(next_word()), option_capacity);
    if (!only_blanks(word)) {
      parse_option(word, "ask");
    }
  }
}

// A default of "0" ends the program here with errorlevel 0. Any other default comes back as a key
// code, as if it had been typed.
std::uint16_t take_default_key() {
  if (text_equal(options().default_key, "0")) {
    exit_with_errorlevel(0);
  }
  return static_cast<std::uint16_t>(text_to_code(options().default_key));
}

// Enter and Esc pass although they are not answers, because ask_mode gives them their own meaning.
bool accept_key(std::uint16_t code) {
  if (is_answer_key(code) || code == keys::enter || code == keys::esc) {
    return true;
  }
  refusal_beep();
  return false;
}

std::uint16_t timed_key_wait() {
  // The plain presentation writes the countdown text once, after the question, and never
  // goes back over it: a screen reader would read every rewritten second aloud.
  const bool count_once = accessible_presentation();
  // Each step is written over the one before, in place from where the text ends: the place
  // just after the question holds whatever the window does meanwhile (a resize, a size it
  // does not tell) and wherever the text goes, and nothing is asked of the terminal.
  int shown = 0;
  const int first = options().timeout_seconds;
  for (int n = first; n >= 1; --n) {
    if (options().show_countdown && (!count_once || n == first)) {
      const text step = " (" + alltrim(long_to_text(n)) + ") ";
      console_write_over(shown, step);
      shown = text_length(step);
    }
    const std::uint16_t code = wait_key_for(1);
    if (code != 0 && accept_key(code)) {
      return code;
    }
  }
  return take_default_key();
}

void ask_mode() {
  console_to_standard_output();
  check_code_page_setting(ask_words_name_debug);
  flush_keys();
  read_ask_arguments();
  console_newline();
  console_write(state.ask_prompt, -1);
  for (;;) {
    std::uint16_t code = options().timeout_seconds == 0 ? wait_key() : timed_key_wait();
    if (code == keys::esc) {
      exit_with_errorlevel(0);
    }
    if (!is_answer_key(code) && code != keys::enter) {
      refusal_beep();
      continue;
    }
    if (code == keys::enter) {
      code = take_default_key();
    }
    console_write(code_to_text(code), -1);
    const text wanted = key_character(code);
    const auto& answer_keys = options().answer_keys;
    for (int i = 1; i <= text_length(answer_keys); ++i) {
      if (text_equal(text_slice(answer_keys, i, 1), wanted)) {
        exit_with_errorlevel(i);
      }
    }
    fatal_error("Program Error: Input key not found!");
  }
}

}  // namespace kz
