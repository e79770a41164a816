// MENU mode from end to end: the items, the menu (full-screen, or the plain list under
// ACCESSIBLE), and the last stage that shows the chosen item and hands its number back. Never
// draws without a terminal and never without items.
#include "menu/menu_mode.hpp"

#include "console/console.hpp"
#include "console/key_waits.hpp"
#include "console/services.hpp"
#include "core/code_page_check.hpp"
#include "core/exit.hpp"
#include "menu/menu_answer.hpp"
#include "menu/menu_items.hpp"
#include "menu/menu_loop.hpp"
#include "menu/menu_screen.hpp"
#include "menu/pick_list.hpp"
#include "menu/plain_menu.hpp"
#include "screen/colors.hpp"
#include "screen/frame.hpp"

namespace kz {

namespace {

constexpr int executing_row = 23;

[[noreturn]] void show_selection_and_exit(const string_list& items, int selection) {
  flush_keys();
  if (selection > 0) {
    center_on_row(executing_row, blank_text(78));
    set_color("highlight");
    center_on_row(executing_row, executing_text(items, selection));
  }
  exit_with_errorlevel(selection);
}

}  // namespace

bool menu_terminal_available() { return machine().has_terminal(); }

void menu_mode() {
  // Screen bytes must never go into a pipe or a file.
  if (!menu_terminal_available()) {
    machine().write_stderr("KZCHOOSE ERROR: MENU mode needs a terminal to draw on.\n");
    exit_with_errorlevel(0);
  }
  // The plain presentation's lines, its errors included, go to the terminal as they come.
  const bool plain = accessible_presentation();
  if (plain) {
    console_to_terminal_lines();
  }
  check_code_page_setting(menu_words_name_debug);
  // The items' own texts are kept only when KZOUT asks for them. Its value is checked once
  // the words are read, so a DEBUG among them shows the error's errorlevel.
  const answer_setting answer = read_answer_setting();
  read_menu_items(answer.kind == answer_output::text);
  if (answer.kind == answer_output::unknown) {
    fatal_error(answer_setting_message(answer.value));
  }
  // KZSCREEN is checked the same way; the plain list draws no screen, so restore changes
  // nothing there.
  const screen_setting screen = read_screen_setting();
  if (screen.kind == screen_use::unknown) {
    fatal_error(screen_setting_message(screen.value));
  }
  const menu_items_state& m = menu_items();
  // An empty list would only fail once the bar asks for item 1, after the screen is drawn.
  if (m.item_count < 1) {
    fatal_error("No menu items given!");
  }
  if (plain) {
    const int selection =
        run_plain_menu(m.full_frame, m.menu_title, m.items, m.item_count, m.max_width);
    hand_over_answer(answer.kind, m, selection);
    write_selection_and_exit(m.items, selection);
  }
  const int selection = run_menu(m.full_frame, m.menu_title, m.items, m.item_count, m.max_width,
                                 screen.kind == screen_use::restore);
  hand_over_answer(answer.kind, m, selection);
  show_selection_and_exit(m.items, selection);
}

void menu_mode_reset() {
  menu_items_reset();
  pick_list_reset();
}

}  // namespace kz
