// KZSCREEN: whether MENU draws on a screen of its own and gives the shell's screen back at the
// end. Decides the setting only; the machine keeps the screen.
#pragma once

#include <string_view>

#include "console/text.hpp"

namespace kz {

enum class screen_use { shared, restore, unknown };

struct screen_setting {
  screen_use kind = screen_use::shared;
  text value;  // as set, without the blanks around it
};

// What a KZSCREEN value asks for: empty or blanks the terminal's one screen, RESTORE in any
// letter case with blanks or tabs around it a screen of its own, anything else is unknown.
screen_setting screen_setting_of(std::string_view value);
// KZSCREEN as the environment holds it.
screen_setting read_screen_setting();
// The message for a value that is neither.
text screen_setting_message(std::string_view value);

}  // namespace kz
