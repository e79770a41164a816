// What the terminfo entry of a terminal type says about it: whether it can place the cursor,
// how it erases, its colours, video attributes and line-drawing set, and the strings its keys
// send. Read once through ncurses' terminfo library; the rest of the layer works on the copy
// and never calls the library again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kz {

struct terminfo_key {
  std::string sequence;  // the bytes the key sends, ESC included
  std::uint16_t key_code = 0;
};

// The entry's strings for what the layer sends besides its ANSI moves, each as the library's
// tputs sends it (its padding done); empty where the entry has none.
struct terminfo_strings {
  std::string reverse{};       // rev: reverse video on
  std::string standout{};      // smso: standout on
  std::string bold{};          // bold: extra bright on
  std::string reset{};         // sgr0: every video attribute off
  std::string enter_lines{};   // smacs: the line-drawing set on
  std::string exit_lines{};    // rmacs: the line-drawing set off
  std::string enable_lines{};  // enacs: makes the line-drawing set ready, once
  // acsc, not sent: pairs of the standard line-drawing name (q for a horizontal line, l for
  // the upper-left corner, ...) and the character the terminal shows it by in its set.
  std::string line_pairs{};
};

struct terminfo_facts {
  // The entry was found and read; false leaves the built-in table to serve alone.
  bool found = false;
  // The entry says the terminal is hard copy (hc: the library refuses to load such an entry,
  // and says so by its error value): it cannot place the cursor.
  bool is_hard_copy = false;
  // The entry places the cursor the ANSI way (its cup is ESC [ row ; column H); a terminal
  // without cup, or with another kind of cursor motion, has no screen to draw on, since every
  // sequence sent is ANSI. True when no entry was found: the program assumes the common
  // terminals' sequences.
  bool cursor_addressing = true;
  // The colours the entry has (colors), 0 without the capability.
  int colours = 0;
  // The screen cells an attribute change takes (xmc, a magic-cookie terminal); -1 without.
  int magic_cookie = -1;
  // U8#1: the terminal may be in UTF-8 mode whatever the locale says (screen, tmux, the Linux
  // console), and then does not show its line-drawing set.
  bool always_utf8 = false;
  terminfo_strings strings;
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
