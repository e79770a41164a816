// What the terminfo entry of a terminal type says about it: whether it can place the cursor,
// how it erases, and the strings its keys send. Read once through ncurses' terminfo
// library; the rest of the layer works on the copy and never calls the library again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kz {

struct terminfo_key {
  std::string sequence;  // the bytes the key sends, ESC included
  std::uint16_t key_code = 0;
};

struct terminfo_facts {
  // The entry was found and read; false leaves the built-in table to serve alone.
  bool found = false;
  // The entry places the cursor the ANSI way (its cup is ESC [ row ; column H); a terminal
  // without cup, or with another kind of cursor motion, has no screen to draw on, since every
  // sequence sent is ANSI. True when no entry was found: the program assumes the common
  // terminals' sequences.
  bool cursor_addressing = true;
  // An erase fills with the background colour set (bce), not the terminal's default colours.
  bool back_colour_erase = false;
  // The entry erases characters in place the ANSI way (its ech is ESC [ n X).
  bool erase_characters = false;
  // What the entry sends to enter and to leave its alternate screen (smcup and rmcup, padding
  // taken out, CSI as ESC [); both empty unless they switch screens with ?47, ?1047 or ?1049,
  // as on many entries smcup does something else (a scroll region, a mode, a clear).
  std::string enter_screen;
  std::string leave_screen;
  // Cursor keys, Home, End, PgUp, PgDn, Insert, Delete and F1-F12 that the entry names.
  std::vector<terminfo_key> keys;
};

// Reads the entry of the terminal type (the TERM value; null or empty: none).
terminfo_facts terminfo_read(const char* terminal_type);

}  // namespace kz
