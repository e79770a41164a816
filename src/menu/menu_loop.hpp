// Placing and running the menu: the box from the item sizes or KZP, the frame, the screen
// saver's start and the key loop around the pick list. Ends nothing itself except through
// fatal_error for a KZP out of range.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/cells.hpp"
#include "console/text.hpp"
#include "menu/pick_list.hpp"

namespace kz {

struct menu_placement {
  rect box;
  bool overflow = false;   // the box was cut at row 20
  bool kzp_error = false;  // KZP names a row above 16 or a column above 79 (or below 0)
};

// The menu box for the held KZP (at most 4 characters; empty or blanks for the default).
menu_placement place_menu_box(std::string_view kzp, int item_count, int max_width);
// The width the box is made for: the widest item's (max_width), or the title's when it is wider.
int menu_width(std::string_view menu_title, int max_width);
// The menu box for the title and the items: KZP read and checked (out of range is fatal).
menu_placement place_menu(std::string_view menu_title, int item_count, int max_width);
// The pick list's window inside a menu box.
rect pick_window(rect box);
// The first item whose display text begins, after blanks and tabs, with the key's letter
// (its low 8 bits, either case); 0 when the key is no letter or no item bears it.
int item_of_letter(std::uint16_t key, const string_list& items, int item_count);
// Places and draws the menu of the items, runs the key loop; the selection, 0 for Esc. With
// own_screen the menu is drawn on a screen of its own where the machine has one.
int run_menu(bool full_frame, std::string_view menu_title, const string_list& items, int item_count,
             int max_width, bool own_screen = false);
// The key loop on the window over the items; the selection, 0 for Esc.
int menu_keys(rect window, const string_list& items, int item_count);

}  // namespace kz
