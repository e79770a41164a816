// The decoder over the escape-sequence table (key_table.cpp). Sequences are matched whole:
// modifiers (Shift, Ctrl, Alt in xterm's ;m form, rxvt's $ ^ @ endings) are taken off first so
// that a modified key gives the plain key, and anything not in the table is dropped whole.
#include "platform/posix/key_decoder.hpp"

#include <string>

#include "console/code_page_text.hpp"
#include "console/keys.hpp"
#include "console/text.hpp"
#include "console/utf8.hpp"
#include "platform/posix/key_table.hpp"

namespace kz {

namespace {

using namespace keys;

constexpr char esc_byte = 0x1B;

constexpr char bel = 0x07;
// The 8-bit string terminator; in a UTF-8 stream the byte alone is part of a character instead,
// and ST comes as U+009C, its lead byte first.
constexpr unsigned char st_8bit = 0x9C;
constexpr unsigned char st_utf8_lead = 0xC2;

bool is_parameter(char c) { return c >= 0x30 && c <= 0x3F; }
bool is_intermediate(char c) { return c >= 0x20 && c <= 0x2F; }
bool is_final(char c) { return c >= 0x40 && c <= 0x7E; }
bool is_csi_body(char c) { return is_parameter(c) || is_intermediate(c); }

bool all_digits(std::string_view s) {
  for (const char c : s) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

key_decode make_key(std::uint16_t code, std::size_t length) {
  key_decode d;
  d.answer = key_answer::key;
  d.key_code = code;
  d.length = length;
  return d;
}

key_decode make_drop(std::size_t length, key_sequence continues = key_sequence::none) {
  key_decode d;
  d.answer = key_answer::drop;
  d.length = length;
  d.continues = continues;
  return d;
}

// Waiting for the rest: of a sequence (the long delay), or of a lone ESC or a character.
key_decode need_more(bool in_sequence) {
  key_decode d;
  d.in_sequence = in_sequence;
  return d;
}

// A sequence of the kind that the end of the buffer cut short: dropped once the delay has
// passed, dropped as far as it came (the rest to follow) once it is too long to keep, awaited
// otherwise.
key_decode cut_short(std::size_t length, key_sequence kind, const key_decoder_options& options) {
  if (options.delay_passed) {
    return make_drop(length);
  }
  if (length > longest_kept_sequence) {
    return make_drop(length, kind);
  }
  return need_more(true);
}

key_decode known_or_drop(std::string_view after_esc, std::size_t length) {
  if (const std::uint16_t code = key_table_lookup(after_esc)) {
    return make_key(code, length);
  }
  return make_drop(length);
}

int small_number(std::string_view digits) {
  int value = 0;
  for (const char c : digits) {
    value = value * 10 + (c - '0');
    if (value > 99999) {
      return 99999;
    }
  }
  return value;
}

// Bytes of one coordinate of a mouse report at the start of the bytes: one, or a whole UTF-8
// character when the terminal encodes large coordinates so (xterm's mode 1005); 0 while cut.
std::size_t mouse_coordinate(std::string_view bytes, const key_decoder_options& options) {
  if (!options.utf8 || static_cast<unsigned char>(bytes[0]) < 0xC2) {
    return 1;
  }
  const utf8_sequence s = decode_utf8_sequence(bytes);
  if (s.status == utf8_status::incomplete) {
    return 0;
  }
  return s.status == utf8_status::complete ? s.length : 1;
}

// ESC [ M and three bytes: an X10 mouse report (button, column, row), no key.
key_decode decode_x10_mouse(std::string_view bytes, const key_decoder_options& options) {
  std::size_t at = 3;
  for (int coordinate = 0; coordinate < 3; ++coordinate) {
    const std::size_t length = at < bytes.size() ? mouse_coordinate(bytes.substr(at), options) : 0;
    if (length == 0) {
      return options.delay_passed ? make_drop(bytes.size()) : need_more(true);
    }
    at += length;
  }
  return make_drop(at);
}

// ESC [ ...: xterm-style CSI keys, the Linux console's ESC [ [ keys, the cursor report; other
// sequences are dropped through their final byte.
key_decode decode_csi(std::string_view bytes, const key_decoder_options& options) {
  if (bytes.size() < 3) {
    return cut_short(bytes.size(), key_sequence::csi, options);
  }
  if (bytes[2] == '[') {
    if (bytes.size() < 4) {
      return cut_short(bytes.size(), key_sequence::csi, options);
    }
    if (!is_final(bytes[3])) {
      return make_drop(3);
    }
    return known_or_drop(bytes.substr(1, 3), 4);
  }
  if (bytes[2] == 'M') {
    return decode_x10_mouse(bytes, options);
  }
  std::size_t i = 2;
  while (i < bytes.size() && is_parameter(bytes[i])) {
    ++i;
  }
  const std::string_view parameters = bytes.substr(2, i - 2);
  // rxvt ends Shift+key with '$', which is an intermediate byte by the standard's grammar.
  const bool rxvt_shift = i < bytes.size() && bytes[i] == '$' && !parameters.empty();
  const std::size_t intermediates_start = i;
  if (!rxvt_shift) {
    while (i < bytes.size() && is_intermediate(bytes[i])) {
      ++i;
    }
  }
  if (i >= bytes.size()) {
    return cut_short(bytes.size(), key_sequence::csi, options);
  }
  const char final_byte = bytes[i];
  if (!rxvt_shift && !is_final(final_byte)) {
    // A broken sequence: drop what came before the stray byte, which is decoded afresh.
    return make_drop(i);
  }
  const std::size_t length = i + 1;
  if (!rxvt_shift && i != intermediates_start) {
    return make_drop(length);
  }

  const std::size_t semicolon = parameters.find(';');
  const std::string_view first = parameters.substr(0, semicolon);
  const std::string_view rest =
      semicolon == std::string_view::npos ? std::string_view() : parameters.substr(semicolon + 1);
  if (!all_digits(first) || !all_digits(rest)) {
    return make_drop(length);
  }
  if (final_byte == 'R' && options.expecting_cursor_report && !first.empty() && !rest.empty()) {
    key_decode report = make_key(0, length);
    report.answer = key_answer::cursor_report;
    report.report_row = small_number(first);
    report.report_column = small_number(rest);
    return report;
  }
  std::string plain = "[";
  if (final_byte == '~' || final_byte == '$' || final_byte == '^' || final_byte == '@') {
    // VT220 form CSI n ~, with xterm's ;m or rxvt's $ ^ @ for the modifiers.
    if (first.empty()) {
      return make_drop(length);
    }
    plain += first;
    plain += '~';
  } else {
    // xterm form CSI 1;m X for a modified cursor or function key.
    if (!(parameters.empty() || first == "1")) {
      return make_drop(length);
    }
    plain += final_byte;
  }
  return known_or_drop(plain, length);
}

// ESC O ...: SS3 keys; old xterms put a modifier digit between the O and the final byte.
key_decode decode_ss3(std::string_view bytes, const key_decoder_options& options) {
  if (bytes.size() < 3) {
    if (options.delay_passed) {
      return make_key(alt_key('O'), 2);
    }
    return need_more(true);
  }
  std::size_t i = 2;
  while (i < bytes.size() && is_parameter(bytes[i])) {
    ++i;
  }
  if (i >= bytes.size()) {
    return cut_short(bytes.size(), key_sequence::csi, options);
  }
  if (!is_final(bytes[i])) {
    return make_drop(i);
  }
  // The modifier is one number from 2 to 16; anything else is no key.
  const std::string_view modifier = bytes.substr(2, i - 2);
  if (modifier.size() > 2 || !all_digits(modifier)) {
    return make_drop(i + 1);
  }
  const char plain[] = {'O', bytes[i]};
  return known_or_drop(std::string_view(plain, 2), i + 1);
}

// The rest of a control sequence after a dropped part: through its final byte.
key_decode skip_csi(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && is_csi_body(bytes[i])) {
    ++i;
  }
  if (i == bytes.size()) {
    return make_drop(i, key_sequence::csi);
  }
  // A final byte ends the sequence; a stray byte ends it too and is decoded afresh.
  return make_drop(is_final(bytes[i]) ? i + 1 : i);
}

// A control string from the byte at start: through BEL or ST (ESC \; 0x9C outside UTF-8,
// U+009C in it). An ESC that begins anything else breaks the string off and starts afresh.
key_decode skip_string(std::string_view bytes, std::size_t start,
                       const key_decoder_options& options) {
  for (std::size_t i = start; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == bel || (!options.utf8 && static_cast<unsigned char>(c) == st_8bit)) {
      return make_drop(i + 1);
    }
    // The lead byte of a UTF-8 character is never the second byte of another one.
    if (options.utf8 && static_cast<unsigned char>(c) == st_utf8_lead) {
      if (i + 1 == bytes.size()) {
        break;
      }
      if (static_cast<unsigned char>(bytes[i + 1]) == st_8bit) {
        return make_drop(i + 2);
      }
    }
    if (c == esc_byte) {
      if (i + 1 == bytes.size()) {
        break;
      }
      return make_drop(bytes[i + 1] == '\\' ? i + 2 : i);
    }
  }
  if (options.delay_passed) {
    return make_drop(bytes.size());
  }
  // An ESC at the end (or in UTF-8 a U+009C's lead byte) may be the first half of ST: it stays
  // for the next bytes.
  const bool half_st = bytes.back() == esc_byte ||
                       (options.utf8 && static_cast<unsigned char>(bytes.back()) == st_utf8_lead);
  const std::size_t whole = half_st ? bytes.size() - 1 : bytes.size();
  if (whole > longest_kept_sequence || (options.inside == key_sequence::string && whole > 0)) {
    return make_drop(whole, key_sequence::string);
  }
  return need_more(true);
}

// ESC X (SOS) is also Alt+X; it begins a string only when more bytes follow at once.
bool starts_string(std::string_view bytes) {
  switch (bytes[1]) {
    case ']':  // OSC: colour and title answers
    case 'P':  // DCS: capability and status answers
    case '_':  // APC
    case '^':  // PM
      return true;
    case 'X':  // SOS
      return bytes.size() > 2;
    default:
      return false;
  }
}

key_decode decode_plain(std::string_view bytes, const key_decoder_options& options) {
  const auto b = static_cast<std::uint8_t>(bytes[0]);
  if (b == 0x7F) {
    // The terminal's Backspace key sends DEL; the PC's sends 8.
    return make_key(backspace, 1);
  }
  if (b == 0x00) {
    return make_key(ctrl_at, 1);
  }
  if (b < 0x80) {
    return make_key(b, 1);
  }
  if (!options.utf8) {
    return make_key(key_of_terminal_byte(b), 1);
  }
  const utf8_sequence s = decode_utf8_sequence(bytes);
  if (s.status == utf8_status::complete) {
    const std::uint8_t code = unicode_to_code_page(s.code_point);
    // A character the code page cannot hold is a key that answers nothing, never '?'.
    if (code == no_form_byte) {
      return make_key(no_form_key, s.length);
    }
    // A glyph of a control code ("←" is ESC's, "♪" CR's) is a character, not that control key;
    // the PC keyboard has no key that types it.
    if (code < 0x20 || code == 0x7F) {
      return make_drop(s.length);
    }
    return make_key(code, s.length);
  }
  if (s.status == utf8_status::incomplete) {
    // A begun character waits for its rest as a begun sequence does: a slow link may cut it.
    if (!options.delay_passed) {
      return need_more(true);
    }
    // Given up on, its first byte is kept as it is; the rest, should it still come, is skipped.
    key_decode d = make_key(b, 1);
    d.continues = key_sequence::character;
    return d;
  }
  // Not UTF-8 after all: the byte is kept as it is.
  return make_key(b, 1);
}

// The continuation bytes of a character given up on (see key_sequence::character); 0 bytes
// when the next key begins at once.
key_decode skip_character(std::string_view bytes) {
  constexpr std::size_t longest_rest = 3;
  std::size_t i = 0;
  while (i < bytes.size() && i < longest_rest &&
         (static_cast<std::uint8_t>(bytes[i]) & 0xC0) == 0x80) {
    ++i;
  }
  return make_drop(
      i, i == bytes.size() && i < longest_rest ? key_sequence::character : key_sequence::none);
}

// A sequence at the start of the bytes after ESC, by the built-in rules.
key_decode decode_escape(std::string_view bytes, const key_decoder_options& options) {
  if (bytes.size() == 1) {
    return options.delay_passed ? make_key(keys::esc, 1) : need_more(false);
  }
  const char second = bytes[1];
  if (second == '[') {
    return decode_csi(bytes, options);
  }
  if (second == 'O') {
    return decode_ss3(bytes, options);
  }
  if (second == esc_byte) {
    // Esc twice in quick succession: the first is a key, the second starts afresh.
    return make_key(keys::esc, 1);
  }
  if (starts_string(bytes)) {
    const key_decode d = skip_string(bytes, 2, options);
    if (d.answer == key_answer::drop && d.length == 2 && second == 'P') {
      // Nothing followed ESC P in time: it was Alt+P.
      return make_key(alt_key('P'), 2);
    }
    return d;
  }
  if (bytes.size() == 2 && second == 'X' && !options.delay_passed) {
    // ESC X may still begin a string.
    return need_more(false);
  }
  if (const std::uint16_t code = key_table_lookup(bytes.substr(1, 1))) {
    return make_key(code, 2);
  }
  if (const std::uint16_t code = alt_key(second)) {
    return make_key(code, 2);
  }
  if (options.utf8 && static_cast<std::uint8_t>(second) >= 0x80) {
    // Alt with a non-ASCII character: no PC key, dropped with the whole character.
    const utf8_sequence s = decode_utf8_sequence(bytes.substr(1));
    if (s.status == utf8_status::incomplete && !options.delay_passed) {
      return need_more(true);
    }
    return make_drop(s.status == utf8_status::complete ? 1 + s.length : 2);
  }
  return make_drop(2);
}

// The key of the TERM entry whose string is the sequence, or 0.
std::uint16_t terminal_key(std::string_view sequence, const key_decoder_options& options) {
  for (const terminfo_key& key : options.terminal_keys) {
    if (key.sequence == sequence) {
      return key.key_code;
    }
  }
  return 0;
}

// The 8-bit controls that begin a sequence (a VT220 in 8-bit mode sends CSI and SS3 for its
// cursor and function keys), by the second byte of their 7-bit form ESC x.
char seven_bit_form(std::uint8_t c1) {
  switch (c1) {
    case 0x9B:  // CSI
      return '[';
    case 0x8F:  // SS3
      return 'O';
    case 0x90:  // DCS
      return 'P';
    case 0x9D:  // OSC
      return ']';
    case 0x9E:  // PM
      return '^';
    case 0x9F:  // APC
      return '_';
    case 0x98:  // SOS
      return 'X';
    default:
      return 0;
  }
}

// An 8-bit control at the start of the bytes: its length there (the byte itself, or U+0080 to
// U+009F as two bytes of UTF-8) and its code; 0 when the bytes begin with none. Outside UTF-8
// only CSI and SS3 count, the controls a terminal's keys send: the other bytes of 0x80-0x9F are
// code page characters there (437's accented capitals and signs).
struct c1_control {
  std::size_t length = 0;
  std::uint8_t code = 0;
};

c1_control c1_at_start(std::string_view bytes, const key_decoder_options& options) {
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  if (options.utf8) {
    if (first == 0xC2 && bytes.size() >= 2) {
      const auto second = static_cast<std::uint8_t>(bytes[1]);
      if (second >= 0x80 && second <= 0x9F) {
        return {2, second};
      }
    }
    // A lone byte of 0x80-0x9F is no UTF-8: the terminal sends 8-bit controls after all.
    if (first >= 0x80 && first <= 0x9F) {
      return {1, first};
    }
    return {};
  }
  if (first == 0x9B || first == 0x8F) {
    return {1, first};
  }
  return {};
}

// A sequence begun by an 8-bit control, decoded as its 7-bit form, so that its final byte is
// never a key of its own. Outside UTF-8 an introducer that nothing follows within the escape
// delay is the code page character of its byte (437's 0x9B is a cent sign), as a lone ESC is
// the Esc key; in UTF-8 it, and every other C1 control, is no key.
key_decode decode_c1(std::string_view bytes, c1_control c1, const key_decoder_options& options) {
  const char second = seven_bit_form(c1.code);
  if (second == 0) {
    return make_drop(c1.length);
  }
  const std::string_view rest = bytes.substr(c1.length);
  if (rest.empty()) {
    if (!options.delay_passed) {
      // In UTF-8 the control is no character, so what follows is waited for as long as after
      // ESC [; outside UTF-8 the byte is also a code page character, as a lone ESC is Esc.
      return need_more(options.utf8);
    }
    return options.utf8 ? make_drop(c1.length) : make_key(c1.code, 1);
  }
  std::string seven_bit = {esc_byte, second};
  seven_bit += rest;
  key_decode d = decode_escape(seven_bit, options);
  if (d.answer == key_answer::need_more) {
    return d;
  }
  if (d.length <= 2) {
    // Only the introducer was taken (a cut sequence dropped, or an Alt key of ESC P, ESC X):
    // no key either way.
    return make_drop(c1.length);
  }
  d.length = d.length - 2 + c1.length;
  // An 8-bit entry's key strings, as for the 7-bit ones below.
  if (d.answer == key_answer::key ||
      (d.answer == key_answer::drop && d.continues == key_sequence::none)) {
    if (const std::uint16_t code = terminal_key(bytes.substr(0, d.length), options)) {
      return make_key(code, d.length);
    }
  }
  return d;
}

}  // namespace

key_decode decode_key(std::string_view bytes, const key_decoder_options& options) {
  if (bytes.empty()) {
    return need_more(false);
  }
  if (options.inside != key_sequence::none) {
    const key_decode d = options.inside == key_sequence::csi ? skip_csi(bytes)
                         : options.inside == key_sequence::character
                             ? skip_character(bytes)
                             : skip_string(bytes, 0, options);
    if (d.length > 0) {
      return d;
    }
    // The sequence ended right where these bytes begin: they start afresh.
    key_decoder_options fresh = options;
    fresh.inside = key_sequence::none;
    return decode_key(bytes, fresh);
  }
  if (const c1_control c1 = c1_at_start(bytes, options); c1.length > 0) {
    return decode_c1(bytes, c1, options);
  }
  if (bytes[0] != esc_byte) {
    return decode_plain(bytes, options);
  }
  key_decode d = decode_escape(bytes, options);
  // The entry's strings are whole sequences by the same grammar; one it names is its key, even
  // where the built-in table says otherwise (st sends ESC [ 4 h for Insert).
  if ((d.answer == key_answer::key ||
       (d.answer == key_answer::drop && d.continues == key_sequence::none)) &&
      d.length >= 2) {
    if (const std::uint16_t code = terminal_key(bytes.substr(0, d.length), options)) {
      return make_key(code, d.length);
    }
  }
  return d;
}

}  // namespace kz
