// The first stage of MENU mode: the words after MENU become options, the title, the frame
// switch and the items with their display texts. Reads words and the environment; draws
// nothing and decides nothing about where the menu goes.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/text.hpp"
#include "menu/pick_list.hpp"

namespace kz {

struct menu_items_state {
  string_list items;  // display texts, item n is entry n
  std::int16_t item_count = 0;
  std::uint16_t max_width = 2;
  text menu_title;  // at most 35 characters
  bool full_frame = true;
};

menu_items_state& menu_items();
void menu_items_reset();
// The letter of item n: A to Z for 1 to 26, Z for every item after.
text item_letter(std::int16_t n);
// "  " + letter + ". " + text + "  ", cut to 76 characters.
text display_text(std::int16_t n, std::string_view item_text);
// "Executing: " and the text of item n, as the last stage shows the chosen item.
text executing_text(const string_list& items, int n);
// Whether the remaining words name DEBUG, read as read_menu_items reads them but not applied.
bool menu_words_name_debug();
// Reads every remaining word of the command tail; a missing E: variable is fatal.
void read_menu_items();

}  // namespace kz
