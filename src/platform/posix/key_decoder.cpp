// The decoder over the escape-sequence table (key_table.cpp): what a key begins with, a
// character, ESC or an 8-bit control (key_c1.cpp), and the TERM entry's strings. Sequences are
// matched whole by their grammar (key_sequences.cpp): modifiers (Shift, Ctrl, Alt in xterm's ;m
// form, rxvt's $ ^ @ endings) are taken off first so that a modified key gives the plain key,
// and anything not in the table is dropped whole.
#include "platform/posix/key_decoder.hpp"

#include "console/code_page_text.hpp"
#include "console/keys.hpp"
#include "console/utf8.hpp"
#include "platform/posix/key_c1.hpp"
#include "platform/posix/key_sequences.hpp"
#include "platform/posix/key_table.hpp"

namespace kz {

namespace {

using namespace keys;

constexpr char esc_byte = 0x1B;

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
    return make_key(key_of_terminal_byte(console_code_page(), b), 1);
  }
  const utf8_sequence s = decode_utf8_sequence(bytes);
  if (s.status == utf8_status::complete) {
    const std::uint8_t code = unicode_to_code_page(console_code_page(), s.code_point);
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
    return decode_csi(bytes, 2, options);
  }
  if (second == 'O') {
    if (bytes.size() == 2) {
      return options.delay_passed ? make_key(alt_key('O'), 2) : need_more(true);
    }
    return decode_ss3(bytes, 2, options);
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
  const c1_control c1 = c1_at_start(bytes, options);
  if (c1.length == 0 && bytes[0] != esc_byte) {
    return decode_plain(bytes, options);
  }
  key_decode d = c1.length > 0 ? decode_c1(bytes, c1, options) : decode_escape(bytes, options);
  // The entry's strings are whole sequences by the same grammar, in either form; one it names
  // is its key, even where the built-in table says otherwise (st sends ESC [ 4 h for Insert).
  const std::size_t introducer = c1.length > 0 ? c1.length : 1;
  if ((d.answer == key_answer::key ||
       (d.answer == key_answer::drop && d.continues == key_sequence::none)) &&
      d.length > introducer) {
    if (const std::uint16_t code = terminal_key(bytes.substr(0, d.length), options)) {
      return make_key(code, d.length);
    }
  }
  return d;
}

}  // namespace kz
