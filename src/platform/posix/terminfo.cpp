// The one place that calls the terminfo library. The entry is loaded, copied and freed at once,
// so nothing of the library's state lives on.
#include "platform/posix/terminfo.hpp"

#include <unistd.h>

#include <string_view>

#include "console/keys.hpp"

// term.h defines macros named for every capability (columns, lines, tab, ...): it comes after
// every other header, and none of its macros is used below.
#include <term.h>
#undef columns
#undef lines
#undef tab

namespace kz {

namespace {

struct key_capability {
  const char* name;  // terminfo capability name
  std::uint16_t key_code;
};

// The keys the program knows, by their terminfo names.
constexpr key_capability key_capabilities[] = {
    {"kcuu1", keys::up},
    {"kcud1", keys::down},
    {"kcub1", keys::left},
    {"kcuf1", keys::right},
    {"khome", keys::home},
    {"kend", keys::end},
    {"kpp", keys::pgup},
    {"knp", keys::pgdn},
    {"kich1", keys::insert},
    {"kdch1", keys::del},
    {"kf1", keys::f1},
    {"kf2", keys::f2},
    {"kf3", keys::f3},
    {"kf4", keys::f4},
    {"kf5", keys::f5},
    {"kf6", keys::f6},
    {"kf7", keys::f7},
    {"kf8", keys::f8},
    {"kf9", keys::f9},
    {"kf10", keys::f10},
    {"kf11", keys::f11},
    {"kf12", keys::f12},
    // Some entries name Home and End only as the keypad's upper-left and lower-left keys.
    {"ka1", keys::home},
    {"kc1", keys::end},
};

// A string capability, or empty when the entry lacks it (tigetstr gives null for absent and
// (char*)-1 for a name that is no string capability).
std::string string_capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
    return {};
  }
  return value;
}

// Whether the entry's cursor motion is the ANSI one, ESC [ row ; column H with rows and columns
// counted from 1, padding aside (an 8-bit terminal's entry may give CSI as the one byte 0x9B).
// Every sequence the layer sends is ANSI; a terminal that moves its cursor another way (VT52's ESC
// Y, ADM-3A's ESC =, HP's ESC & a) would show them as text.
bool ansi_cursor_motion(std::string_view cup) {
  std::string plain;
  for (std::size_t i = 0; i < cup.size(); ++i) {
    if (cup.substr(i, 2) == "$<") {
      const std::size_t end = cup.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    plain += cup[i];
  }
  // An entry for an 8-bit terminal gives CSI as one byte; such a terminal takes ESC [ too.
  for (const std::string_view csi : {"\x1b[", "\x9b"}) {
    const std::string form = std::string(csi) + "%p1%d;%p2%dH";
    if (plain == std::string(csi) + "%i%p1%d;%p2%dH" || plain == "%i" + form) {
      return true;
    }
  }
  return false;
}

}  // namespace

terminfo_facts terminfo_read(const char* terminal_type) {
  terminfo_facts facts;
  if (terminal_type == nullptr || *terminal_type == '\0') {
    return facts;
  }
  // "dumb" says it cannot place the cursor, with or without an entry installed.
  if (std::string_view(terminal_type) == "dumb") {
    facts.cursor_addressing = false;
  }
  int error = 0;
  // With an error pointer the library reports a missing entry instead of printing and exiting.
  if (setupterm(terminal_type, STDERR_FILENO, &error) != 0) {
    return facts;
  }
  facts.found = true;
  facts.cursor_addressing = facts.cursor_addressing && ansi_cursor_motion(string_capability("cup"));
  facts.back_colour_erase = tigetflag(const_cast<char*>("bce")) > 0;
  facts.erase_characters = string_capability("ech") == "\x1b[%p1%dX";
  for (const key_capability& capability : key_capabilities) {
    std::string sequence = string_capability(capability.name);
    // A key that sends a plain character (some entries give kdch1 as DEL) is no escape sequence
    // for the table; the decoder knows those bytes already.
    // An entry for a terminal in 8-bit mode begins them with CSI (0x9B) or SS3 (0x8F).
    const auto first = sequence.empty() ? 0 : static_cast<unsigned char>(sequence[0]);
    if (sequence.size() >= 2 && (first == 0x1B || first == 0x9B || first == 0x8F)) {
      facts.keys.push_back({std::move(sequence), capability.key_code});
    }
  }
  del_curterm(cur_term);
  return facts;
}

}  // namespace kz
