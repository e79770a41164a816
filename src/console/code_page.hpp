// The KZCP setting: which code page a value names, the list of those known, and the choice a
// platform makes at start-up from the setting and its own default. The check that turns an
// unknown value into a fatal error belongs to the modes (core/code_page_check).
#pragma once

#include <string>
#include <string_view>

#include "console/platform.hpp"

namespace kz {

// The code page of a system that names none.
inline constexpr int default_code_page = 437;

// The code page a KZCP value names (decimal digits of a known one, blanks around them allowed),
// 0 when it names none.
int code_page_of_setting(std::string_view value);
// True when the value is empty or blank (unset) or names a known code page.
bool code_page_setting_valid(std::string_view value);
// The known code pages, "437 737 ... 869".
std::string known_code_pages_text();
// Selects the console's code page at start-up: the one KZCP names (nullptr when unset), else
// the system's when it is known, else 437.
void choose_code_page(const char* setting, int system_code_page);
// Selects the run's characters as the machine gives them: the code page chosen from its setting
// and the system's, and the terminal's Latin-1 or ASCII. Every start of the program makes this
// choice again, so nothing of an earlier run's stays.
void select_characters(const character_choice& choice);

}  // namespace kz
