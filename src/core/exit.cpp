// Fatal errors and the exit routine. Both write through the console stream as it stands:
// standard output in ASK mode, the screen otherwise.
#include "core/exit.hpp"

#include "console/console.hpp"
#include "console/key_waits.hpp"
#include "console/own_screen.hpp"
#include "console/services.hpp"

namespace kz {

namespace {

struct exit_state {
  bool debug = false;  // DEBUG: the errorlevel is shown before the end
};

exit_state state;

}  // namespace

void exit_reset() { state = exit_state{}; }

void set_debug_mode(bool on) { state.debug = on; }

bool debug_mode() { return state.debug; }

void error_sound() {
  sound_tone(300, 10);
  sound_tone(500, 20);
  sound_tone(700, 25);
}

void fatal_error(std::string_view message) {
  // An error after the menu began drawing on a screen of its own is shown on the terminal's
  // own screen, where it stays.
  give_screen_back();
  error_sound();
  console_newline();
  console_newline();
  console_write(concat_text("KZCHOOSE ERROR: ", message), -1);
  pause_for_key();
  console_newline();
  exit_with_errorlevel(0);
}

void exit_with_errorlevel(int level) {
  // The DEBUG line must stay to be seen: after a screen of the program's own it goes on the
  // terminal's as a line of its own, like any later output.
  const bool screen_given_back = give_screen_back();
  if (state.debug && screen_given_back) {
    start_terminal_line();
    console_write("DOS Errorlevel = " + long_to_text(level), -1);
    console_newline();
  } else if (state.debug) {
    console_newline();
    console_write("DOS Errorlevel = " + long_to_text(level), -1);
  }
  cursor_on();
  // In the plain presentation the cursor stays just after the last text, where a screen
  // reader or a braille display looks; a jump to the bottom line would land back over it.
  if (!accessible_presentation() && !screen_given_back) {
    set_position(24, 0);
  }
  // The one place a level becomes an exit status: its low 8 bits, as the errorlevel keeps them.
  exit_process(level & 0xFF);
}

}  // namespace kz
