// The menu's placement and key loop. KZP and KZSAV are read once, before anything is drawn,
// and handed to the frame and the screen saver. Letters are matched on the display texts
// themselves, so the item bearing a letter is found however the list was built.
#include "menu/menu_loop.hpp"

#include <algorithm>

#include "console/console.hpp"
#include "console/own_screen.hpp"
#include "console/services.hpp"
#include "core/exit.hpp"
#include "screen/colors.hpp"
#include "screen/frame.hpp"
#include "screen/info_screen.hpp"
#include "screen/screen_saver.hpp"

namespace kz {

namespace {

constexpr std::size_t kzp_capacity = 4;
constexpr std::size_t saver_capacity = 60;
// The lowest row a box may end on; a box placed at the highest top, 16, then still has row 19 for
// one item.
constexpr int lowest_box_bottom = 20;
constexpr int highest_box_top = 16;

}  // namespace

// Works out the box from numbers alone, reading no setting and drawing nothing. With kzp_error
// set, bottom and right have not been worked out, so the flag must be tested before the box is
// used.
menu_placement place_menu_box(std::string_view kzp, int item_count, int max_width) {
  menu_placement p;
  rect& b = p.box;
  if (only_blanks(kzp)) {
    b.top = 5;
    // Centred around column 40: a width of 20 gives columns 28 to 52, and four items give rows 5
    // to 12.
    b.left = 38 - max_width / 2;
    b.bottom = 8 + item_count;
    b.right = 42 + max_width / 2;
  } else {
    // Two digits of row, then two of column: "0510" puts the corner at row 5, column 10.
    b.top = text_to_long(text_slice(kzp, 1, 2));
    b.left = text_to_long(text_slice(kzp, 3, 2));
    if (b.top < 0 || b.top > highest_box_top || b.left < 0 || b.left > screen_columns - 1) {
      p.kzp_error = true;
      return p;
    }
    b.bottom = b.top + 3 + item_count;
    b.right = b.left + 3 + max_width;
  }
  // From the default top, 12 items end exactly on row 20; a 13th cuts the box and sets overflow.
  if (b.bottom > lowest_box_bottom) {
    b.bottom = lowest_box_bottom;
    p.overflow = true;
  }
  // A width of 76 centred gives columns 0 to 80, one too many; cut to 79, the window inside still
  // has 76.
  if (b.right > screen_columns - 1 || b.right < 0) {
    b.right = screen_columns - 1;
  }
  return p;
}

// Three rows above the items and one below belong to the box: rows 5 to 12 leave 8 to 11, one for
// each of four items.
rect pick_window(rect box) {
  return rect{box.top + 3, box.left + 2, box.bottom - 1, box.right - 2};
}

int item_of_letter(std::uint16_t key, const string_list& items, int item_count) {
  const text letter = to_upper(code_to_text(key));
  if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') {
    return 0;
  }
  // The first match wins, so among items that share the letter Z only the first can be chosen by
  // it.
  for (int n = 1; n <= item_count; ++n) {
    const text shown = trim_leading(list_get(items, n));
    if (!shown.empty() && to_upper(shown.substr(0, 1)) == letter) {
      return n;
    }
  }
  return 0;
}

int menu_width(std::string_view menu_title, int max_width) {
  return std::max(max_width, static_cast<int>(text_length(menu_title)));
}

menu_placement place_menu(std::string_view menu_title, int item_count, int max_width) {
  const text kzp = fixed(environment_value("KZP"), kzp_capacity);
  const menu_placement placement =
      place_menu_box(kzp, item_count, menu_width(menu_title, max_width));
  if (placement.kzp_error) {
    fatal_error("KZP environment variable " + kzp + " is in error!");
  }
  return placement;
}

int run_menu(bool full_frame, std::string_view menu_title, const string_list& items, int item_count,
             int max_width, bool own_screen) {
  // A bad KZP ends the run here, before the screen is switched.
  const menu_placement placement = place_menu(menu_title, item_count, max_width);
  // Once every setting is checked, before the first cell is drawn.
  if (own_screen) {
    draw_on_own_screen();
  }
  const text saver_text = fixed(environment_value("KZSAV"), saver_capacity);
  const bool clock_runs = !is_blank(saver_text);
  draw_menu_frame(full_frame, menu_title, placement.box, placement.overflow, clock_runs);
  if (clock_runs) {
    setup_screen_saver(saver_text);
  }
  const int selection = menu_keys(pick_window(placement.box), items, item_count);
  cursor_on();
  // menu_keys leaves the cursor on the box's bottom row; this moves it to the row below.
  set_position(placement.box.bottom + 1, 0);
  return selection;
}

int menu_keys(rect window, const string_list& items, int item_count) {
  int current = 1;
  cursor_off();
  set_color("picklist");
  for (;;) {
    const std::uint16_t key = pick_list(items, window.top, window.left, window.bottom, window.right,
                                        current, false, true);
    // These keys choose nothing, so the list is simply entered again.
    if (key == keys::left || key == keys::right) {
      continue;
    }
    // The result is current as pick_list left it; no selection is set here.
    if (key == keys::enter || key == keys::esc) {
      break;
    }
    if (key == keys::f1) {
      show_info_screen();
    }
    if (const int n = item_of_letter(key, items, item_count); n > 0) {
      // The bar goes to the chosen item, and the menu ends on it.
      current = n;
      pick_list(items, window.top, window.left, window.bottom, window.right, current, true, true);
      break;
    }
  }
  set_color("normal");
  cursor_on();
  set_position(window.bottom + 1, 0);
  return current;
}

}  // namespace kz
