// Entry and dispatch. No mode returns: every run ends in the exit routine or, for the banner,
// in the process end with code 0.
#include "control/entry.hpp"

#include <utility>

#include "ask/ask_mode.hpp"
#include "console/code_page.hpp"
#include "console/code_page_text.hpp"
#include "console/console.hpp"
#include "console/key_waits.hpp"
#include "console/own_screen.hpp"
#include "console/periodic.hpp"
#include "console/services.hpp"
#include "control/banner.hpp"
#include "core/code_page_check.hpp"
#include "core/exit.hpp"
#include "core/options.hpp"
#include "core/words.hpp"
#include "menu/menu_mode.hpp"
#include "screen/screen_saver.hpp"

namespace kz {

namespace {

constexpr std::size_t command_word_capacity = 20;

void check_system_version() {
  if (text_to_long(dos_version_text()) < 2) {
    runtime_error(311);
  }
}

}  // namespace

void program_reset(platform& m) {
  // First, before any text is converted: the characters of the run, as the machine read them.
  code_page_text_reset();
  select_characters(m.characters());
  console_reset(m);
  key_waits_reset();
  own_screen_reset();
  periodic_reset();
  options_reset();
  exit_reset();
  words_reset();
  ask_reset();
  menu_mode_reset();
  saver_reset();
}

void program_entry(text tail) {
  check_system_version();
  flush_keys();
  if (text_length(skip_leading(tail)) < 3) {
    show_usage();
    exit_process(0);
  }
  // The tail moves into the reader: a long menu's is not copied again.
  store_command_tail(std::move(tail));
  const text command_word = fixed(to_upper(next_word()), command_word_capacity);
  // Each mode checks KZCP itself, once it knows where its errors go.
  if (text_equal(command_word, "ASK")) {
    ask_mode();
  }
  if (text_equal(command_word, "MENU")) {
    menu_mode();
  }
  check_code_page_setting([] { return false; });
  fatal_error("Unknown Command [" + command_word + "]  Enter \"KZCHOOSE /?\" For Help");
}

}  // namespace kz
