// Placeholder until the menu lands.
#include "menu/menu_mode.hpp"

#include "control/core_exit.hpp"

namespace kz {

void menu_mode() { fatal_error("MENU mode is not available yet"); }

void reset_menu() {}

}  // namespace kz
