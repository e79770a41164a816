// The plain menu. Every line begins with a new line, so the cursor always stands just after
// the last text, where a screen reader or a braille display looks. The current item moves by
// the bar's own rule in a window of the size the full-screen menu would give it, so every key
// chooses what it chooses there.
#include "menu/plain_menu.hpp"

#include <algorithm>

#include "console/console.hpp"
#include "console/key_waits.hpp"
#include "console/services.hpp"
#include "core/exit.hpp"
#include "menu/menu_items.hpp"
#include "menu/menu_loop.hpp"
#include "screen/frame.hpp"
#include "screen/info_screen.hpp"

namespace kz {

namespace {

constexpr int letters_in_menu = 26;

void write_line(std::string_view t) {
  console_newline();
  console_write(t, -1);
}

}  // namespace

text plain_prompt(int item_count) {
  const int shown = std::min(item_count, letters_in_menu);
  // Every letter is followed by a comma: a speech synthesizer reads "A" before a word ("A to
  // C", "A or B") as the article, and the letter before a pause. The line fits 80 columns.
  text letters = "A";
  if (shown == 2) {
    letters += ", or B";
  } else if (shown == 3) {
    letters += ", B, or C";
  } else if (shown > 3) {
    letters += ", B, up to " + item_letter(shown);
  }
  return "Press " + letters + ", Enter for the current item, Esc to leave, F1 for info.";
}

text plain_item_line(const string_list& items, int n) { return alltrim(list_get(items, n)); }

int run_plain_menu(bool full_frame, std::string_view menu_title, const string_list& items,
                   int item_count, int max_width) {
  const rect window = pick_window(place_menu(menu_title, item_count, max_width).box);
  const int count = list_count(items);
  const int span = pick_span(window.top, window.bottom, count);
  const text prompt = plain_prompt(item_count);

  if (full_frame) {
    if (const text title = screen_title_setting(); !title.empty()) {
      write_line(title);
    }
  }
  if (!is_blank(menu_title)) {
    write_line(alltrim(menu_title));
  }
  for (int n = 1; n <= count; ++n) {
    write_line(plain_item_line(items, n));
  }
  write_line(prompt);

  int current = 1;
  int top_index = 1;
  for (;;) {
    const std::uint16_t key = wait_key();
    if (key == keys::esc) {
      return 0;
    }
    if (key == keys::enter) {
      return current;
    }
    if (key == keys::left || key == keys::right) {
      continue;
    }
    if (const pick_move m = move_bar(key, current, top_index, count, span); m.handled) {
      current = m.current;
      top_index = m.top_index;
      // Written also when the item stays (Up on the first): the user hears where the bar is.
      write_line(plain_item_line(items, current));
      continue;
    }
    if (key == keys::f1) {
      for (const text& line : info_lines()) {
        write_line(line);
      }
      write_line(prompt);
    }
    if (const int n = item_of_letter(key, items, item_count); n > 0) {
      return n;
    }
  }
}

void write_selection_and_exit(const string_list& items, int selection) {
  flush_keys();
  if (selection > 0) {
    write_line(executing_text(items, selection));
  }
  exit_with_errorlevel(selection);
}

}  // namespace kz
