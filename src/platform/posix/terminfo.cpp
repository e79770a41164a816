// The one place that calls the terminfo library. The entry is loaded, copied and freed at once,
// so nothing of the library's state lives on.
#include "platform/posix/terminfo.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "console/keys.hpp"

// term.h defines macros named for every capability (columns, lines, tab, ...): it comes after
// every other header, and only the capabilities' own are used below.
#include <term.h>
#undef columns
#undef lines
#undef tab

namespace kz {

namespace {

// A string capability of the entry just read, or empty when the entry lacks it (the library
// keeps absent and cancelled strings as null).
std::string string_capability(const char* value) {
  return value == nullptr ? std::string() : value;
}

// Where tputs puts the bytes of the string being copied (tputs takes a plain function).
std::string* padded_output = nullptr;

int put_padded_byte(int byte) {
  padded_output->push_back(static_cast<char>(byte));
  return byte;
}

// A string capability as tputs sends it to a terminal it knows: padding ($<n>) only where it is
// mandatory ($<n/>) or the terminal has no flow control (xon) and its entry a speed from which
// it needs padding (pb); there tputs makes it into pad characters for the line's speed.
// (Without a curses screen the library would pad every delay.)
std::string padded_capability(const char* value) {
  std::string out;
  if (value == nullptr) {
    return out;
  }
  const bool delays_needed = !xon_xoff && padding_baud_rate > 0;
  std::string needed;
  for (const char* c = value; *c != '\0'; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      const char* end = std::strchr(c, '>');
      if (end != nullptr) {
        const std::string_view delay(c, static_cast<std::size_t>(end - c + 1));
        if (delays_needed || delay.find('/') != std::string_view::npos) {
          needed += delay;
        }
        c = end;
        continue;
      }
    }
    needed += *c;
  }
  padded_output = &out;
  tputs(needed.c_str(), 1, put_padded_byte);
  padded_output = nullptr;
  return out;
}

struct key_capability {
  const char* value;  // the entry's string, null when absent
  std::uint16_t key_code;
};

// The string without its padding ($<5>, $<2*/>): a delay for the library's output routine to
// make, not bytes for the terminal.
std::string without_padding(std::string_view s) {
  std::string plain;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.substr(i, 2) == "$<") {
      const std::size_t end = s.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    plain += s[i];
  }
  return plain;
}

// The entry's smcup and rmcup when they switch to the alternate screen and back: one of the
// switches' ESC [ ? n h in the first and its ESC [ ? n l in the second. An 8-bit entry's CSI
// byte becomes ESC [, as everything else the layer sends is 7-bit.
void read_screen_switch(std::string_view smcup, std::string_view rmcup, terminfo_facts& facts) {
  const auto seven_bit = [](std::string_view s) {
    std::string out;
    for (const char c : without_padding(s)) {
      out += c == '\x9b' ? std::string("\x1b[") : std::string(1, c);
    }
    return out;
  };
  std::string enter = seven_bit(smcup);
  std::string leave = seven_bit(rmcup);
  for (const std::string_view mode : {"47", "1047", "1049"}) {
    const std::string set = "\x1b[?" + std::string(mode);
    if (enter.find(set + "h") != std::string::npos && leave.find(set + "l") != std::string::npos) {
      facts.enter_screen = std::move(enter);
      facts.leave_screen = std::move(leave);
      return;
    }
  }
}

// Whether the entry's cursor motion is the ANSI one, ESC [ row ; column H with rows and columns
// counted from 1, padding aside (an 8-bit terminal's entry may give CSI as the one byte 0x9B).
// Every sequence the layer sends is ANSI; a terminal that moves its cursor another way (VT52's ESC
// Y, ADM-3A's ESC =, HP's ESC & a) would show them as text.
bool ansi_cursor_motion(std::string_view cup) {
  const std::string plain = without_padding(cup);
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
  // It refuses a hard-copy entry with the error value 1 (a missing or generic one gives 0).
  TERMINAL* const before = cur_term;
  if (setupterm(terminal_type, STDERR_FILENO, &error) != 0) {
    // A refused hard-copy entry has been loaded all the same, and made the current one.
    if (cur_term != before) {
      del_curterm(cur_term);
    }
    if (error == 1) {
      facts.is_hard_copy = true;
      facts.cursor_addressing = false;
    }
    return facts;
  }
  facts.found = true;
  // The capabilities by their place in the entry (term.h's names for them: cup, bce and ech
  // among them), not by name: a name is looked up in a table the library builds on first use.
  facts.is_hard_copy = hard_copy;
  facts.cursor_addressing = facts.cursor_addressing && !facts.is_hard_copy &&
                            ansi_cursor_motion(string_capability(cursor_address));
  facts.back_colour_erase = back_color_erase;
  facts.erase_characters = string_capability(erase_chars) == "\x1b[%p1%dX";
  facts.colours = std::max(static_cast<int>(max_colors), 0);
  facts.magic_cookie = std::max(static_cast<int>(magic_cookie_glitch), -1);
  // U8 is no standard capability: it is found by its name among the entry's own.
  facts.always_utf8 = tigetnum(const_cast<char*>("U8")) == 1;
  terminfo_strings& strings = facts.strings;
  strings.reverse = padded_capability(enter_reverse_mode);
  strings.standout = padded_capability(enter_standout_mode);
  strings.bold = padded_capability(enter_bold_mode);
  strings.reset = padded_capability(exit_attribute_mode);
  strings.enter_lines = padded_capability(enter_alt_charset_mode);
  strings.exit_lines = padded_capability(exit_alt_charset_mode);
  strings.enable_lines = padded_capability(ena_acs);
  strings.line_pairs = string_capability(acs_chars);
  read_screen_switch(string_capability(enter_ca_mode), string_capability(exit_ca_mode), facts);
  // The keys the program knows.
  const key_capability key_capabilities[] = {
      {key_up, keys::up},
      {key_down, keys::down},
      {key_left, keys::left},
      {key_right, keys::right},
      {key_home, keys::home},
      {key_end, keys::end},
      {key_ppage, keys::pgup},
      {key_npage, keys::pgdn},
      {key_ic, keys::insert},
      {key_dc, keys::del},
      {key_f1, keys::f1},
      {key_f2, keys::f2},
      {key_f3, keys::f3},
      {key_f4, keys::f4},
      {key_f5, keys::f5},
      {key_f6, keys::f6},
      {key_f7, keys::f7},
      {key_f8, keys::f8},
      {key_f9, keys::f9},
      {key_f10, keys::f10},
      {key_f11, keys::f11},
      {key_f12, keys::f12},
      // Some entries name Home and End only as the keypad's upper-left and lower-left keys.
      {key_a1, keys::home},
      {key_c1, keys::end},
  };
  for (const key_capability& capability : key_capabilities) {
    std::string sequence = string_capability(capability.value);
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
