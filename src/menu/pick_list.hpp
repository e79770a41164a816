// The bouncing bar: a list of texts in a window with a bar the cursor keys move, and the list
// of texts it shows. top_index is kept from one call to the next. Draws only inside its window;
// knows nothing of letters, F1 or what an entry means.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/text.hpp"

namespace kz {

// The entries one after another in one text, and where each ends: a menu of 100,000 items is
// two allocations, not one for each.
struct string_list {
  text characters;
  std::vector<std::size_t> ends;
};

struct pick_list_state {
  int top_index = 1;
};

// The module's state, read only.
const pick_list_state& pick_list_module();
// top_index back to 1, as at program start.
void pick_list_reset();
// A new empty list; top_index back to 1.
string_list list_create();
// Room for the entries and their characters, so that the list grows without copies.
void list_reserve(string_list& list, std::size_t entries, std::size_t characters);
// Appends the text, cut to 255 characters.
void list_append(string_list& list, std::string_view t);
// Entry n (from 1); 0 or below gives the empty text; past the end stops with runtime error 308.
text list_get(const string_list& list, int n);
int list_count(const string_list& list);
// Shows the list in the window with the bar on current and moves it until Enter, Esc or (with
// keep) a key the list does not handle, and gives that key (0 when display_only, which only
// shows); current is 0 after Esc.
std::uint16_t pick_list(const string_list& list, int top, int left, int bottom, int right,
                        int& current, bool display_only, bool keep);

// What a key asks of the window besides moving the bar.
enum class pick_redraw { none, scroll_up, scroll_down, full };

struct pick_move {
  int current = 1;
  int top_index = 1;
  pick_redraw redraw = pick_redraw::none;
  bool handled = true;  // false for a key the list does not act on
};

// The window's height less one (top and bottom rows given), or count when that is smaller.
int pick_span(int top, int bottom, int count);
// Where the bar and the window's first entry go for a cursor key; span is the window's height
// less one, or the number of entries when that is smaller.
pick_move move_bar(std::uint16_t key, int current, int top_index, int count, int span);

}  // namespace kz
