// MENU mode: items from the command line, the menu loop and the chosen item's errorlevel.
#pragma once

namespace kz {

// Reads the item words, runs the menu and ends the process with the selection.
[[noreturn]] void menu_mode();
// Every menu module's state back to the start of a run.
void menu_mode_reset();
// True when there is a terminal to draw the menu on.
bool menu_terminal_available();

}  // namespace kz
