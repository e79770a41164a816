// The first stage of MENU mode: the words after MENU become options, the title, the frame
// switch and the items with their display texts. Reads words and the environment; draws
// nothing and decides nothing about where the menu goes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/text.hpp"
#include "menu/pick_list.hpp"

namespace kz {

struct menu_items_state {
  string_list items;  // display texts, item n is entry n
  int item_count = 0;
  std::uint16_t max_width = 2;
  text menu_title;  // at most 35 characters
  bool full_frame = true;
  // Each item's own text as the script gave it (the whole word, or an E: variable's whole
  // value, in the script's encoding); kept only when asked for.
  std::vector<std::string> item_sources;
};

// The items as read, read only.
const menu_items_state& menu_items();
void menu_items_reset();
// The letter of item n: A to Z for 1 to 26, Z for every item after.
text item_letter(int n);
// "  " + letter + ". " + text + "  ", cut to 76 characters.
text display_text(int n, std::string_view item_text);
// "Executing: " and the text of item n, as the last stage shows the chosen item.
text executing_text(const string_list& items, int n);
// Whether the remaining words name DEBUG, read as read_menu_items reads them but not applied.
bool menu_words_name_debug();
// Reads every remaining word of the command tail; a missing E: variable is fatal. With
// keep_sources, each item's own text is kept too.
void read_menu_items(bool keep_sources);
// Item n's own text as the script gave it; empty when the texts were not kept.
std::string_view item_source(const menu_items_state& items, int n);

}  // namespace kz
