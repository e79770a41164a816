// Entry and dispatch. No mode returns: every run ends in the exit routine or, for the banner,
// in the process end with code 0.
#include "control/entry.hpp"

#include "ask/ask_mode.hpp"
#include "console/code_page.hpp"
#include "console/console.hpp"
#include "console/periodic.hpp"
#include "console/services.hpp"
#include "control/banner.hpp"
#include "core/exit.hpp"
#include "core/options.hpp"
#include "core/words.hpp"
#include "menu/menu_mode.hpp"
#include "screen/screen_saver.hpp"

namespace kz {

namespace {

constexpr std::size_t command_word_capacity = 20;
constexpr std::size_t kzcp_capacity = 20;

void check_system_version() {
  if (text_to_long(dos_version_text()) < 2) {
    runtime_error(311);
  }
}

// The platform has read KZCP already (a code page it does not know leaves it on its default);
// here an unknown value stops the run before a mode shows anything in the wrong letters. The
// message goes where the mode's own errors go: ASK's to standard output, the plain list's as
// lines on the terminal.
void check_code_page_setting(std::string_view command_word) {
  const text setting = environment_value("KZCP");
  if (code_page_setting_valid(setting)) {
    return;
  }
  if (text_equal(command_word, "ASK")) {
    console_to_standard_output();
  } else if (text_equal(command_word, "MENU") && accessible_presentation() &&
             machine().has_terminal()) {
    console_to_terminal_lines();
  }
  fatal_error("KZCP environment variable " + fixed(setting, kzcp_capacity) +
              " is not a code page: " + known_code_pages_text());
}

}  // namespace

void reset_program(platform& m) {
  console_reset(m);
  periodic_reset();
  options_reset();
  set_debug_mode(false);
  store_command_tail("");
  ask_reset();
  reset_menu();
  saver_reset();
}

void program_entry(std::string_view tail) {
  check_system_version();
  flush_keys();
  if (text_length(trim_leading(tail)) < 3) {
    show_usage();
    exit_process(0);
  }
  store_command_tail(tail);
  const text command_word = fixed(to_upper(next_word()), command_word_capacity);
  check_code_page_setting(command_word);
  if (text_equal(command_word, "ASK")) {
    ask_mode();
  }
  if (text_equal(command_word, "MENU")) {
    menu_mode();
  }
  fatal_error("Unknown Command [" + command_word + "]  Enter \"KZCHOOSE /?\" For Help");
}

}  // namespace kz
