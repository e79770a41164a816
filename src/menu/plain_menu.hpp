// The plain presentation of the menu, for screen readers and braille displays: the titles, the
// items and a prompt written once as lines on the terminal, a line for each move of the current
// item, and the same keys and selections as the full-screen menu. Draws no cell, sets no colour,
// never moves the cursor back and writes nothing while no key comes.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/text.hpp"
#include "menu/pick_list.hpp"

namespace kz {

// The line that says which keys answer a menu of item_count items (1 or more).
text plain_prompt(int item_count);
// Item n as its line: the display text without the blanks around it ("A. Editor").
text plain_item_line(const string_list& items, int n);
// Writes the list of the items and runs its keys; the selection, 0 for Esc.
int run_plain_menu(bool full_frame, std::string_view menu_title, const string_list& items,
                   int item_count, int max_width);
// Writes the "Executing: " line of the chosen item and ends the process with the selection.
[[noreturn]] void write_selection_and_exit(const string_list& items, int selection);

}  // namespace kz
