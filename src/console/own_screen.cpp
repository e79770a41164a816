// The screen of the program's own, from the console's side: the machine switches and gives back;
// the console stream turns to the terminal's lines once the screen is given back, since the
// cells it drew are gone with it.
#include "console/own_screen.hpp"

#include "console/console.hpp"

namespace kz {

namespace {

own_screen_state state;

}  // namespace

const own_screen_state& own_screen() { return state; }

void own_screen_reset() { state = own_screen_state{}; }

bool draw_on_own_screen() {
  if (!state.entered && !state.given_back) {
    state.entered = machine().enter_own_screen();
  }
  return state.entered;
}

bool give_screen_back() {
  if (state.entered) {
    state.entered = false;
    state.given_back = true;
    machine().leave_own_screen();
    console_to_terminal_lines();
  }
  return state.given_back;
}

void start_terminal_line() {
  if (const auto at = machine().terminal_cursor(); !at || at->column != 0) {
    machine().terminal_new_line();
  }
}

}  // namespace kz
