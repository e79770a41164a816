// The screen of the program's own (KZSCREEN=restore): entered when the menu starts drawing, and
// given back before the last texts of the run, the DEBUG line and a late error, so that they
// stay on the terminal's own screen. The machine gives it back by itself on every other way out.
#pragma once

namespace kz {

struct own_screen_state {
  // The machine switched to a screen of the program's own.
  bool entered = false;
  // It was given back: the console stream writes plain lines on the terminal's own screen.
  bool given_back = false;
};

const own_screen_state& own_screen();
void own_screen_reset();
// Asks the machine for a screen of the program's own; false where it has none, and the run
// goes on as without.
bool draw_on_own_screen();
// Gives the terminal's own screen back, if the program drew on one of its own: from now on
// the console stream writes plain lines at the terminal's cursor. True when the screen was
// given back now or before.
bool give_screen_back();
// A new line on the terminal unless its cursor stands at the start of one, for a line of text
// after what the shell wrote.
void start_terminal_line();

}  // namespace kz
