// The grammar of control sequences and strings after their introducer, 7-bit or 8-bit alike.
#include "platform/posix/key_sequences.hpp"

#include <string>

#include "console/utf8.hpp"
#include "platform/posix/key_table.hpp"

namespace kz {

key_decode make_key(std::uint16_t code, std::size_t length) {
  key_decode d;
  d.answer = key_answer::key;
  d.key_code = code;
  d.length = length;
  return d;
}

key_decode make_drop(std::size_t length, key_sequence continues) {
  key_decode d;
  d.answer = key_answer::drop;
  d.length = length;
  d.continues = continues;
  return d;
}

key_decode need_more(bool in_sequence) {
  key_decode d;
  d.in_sequence = in_sequence;
  return d;
}

namespace {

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

// CSI M and three bytes: an X10 mouse report (button, column, row), no key; start is the
// button's place.
key_decode decode_x10_mouse(std::string_view bytes, std::size_t start,
                            const key_decoder_options& options) {
  std::size_t at = start;
  for (int coordinate = 0; coordinate < 3; ++coordinate) {
    const std::size_t length = at < bytes.size() ? mouse_coordinate(bytes.substr(at), options) : 0;
    if (length == 0) {
      return options.delay_passed ? make_drop(bytes.size()) : need_more(true);
    }
    at += length;
  }
  return make_drop(at);
}

}  // namespace

key_decode decode_csi(std::string_view bytes, std::size_t introducer,
                      const key_decoder_options& options) {
  if (bytes.size() <= introducer) {
    return cut_short(bytes.size(), key_sequence::csi, options);
  }
  if (bytes[introducer] == '[') {
    if (bytes.size() <= introducer + 1) {
      return cut_short(bytes.size(), key_sequence::csi, options);
    }
    if (!is_final(bytes[introducer + 1])) {
      return make_drop(introducer + 1);
    }
    // The table holds the keys by their 7-bit form after ESC.
    const char linux_key[] = {'[', '[', bytes[introducer + 1]};
    return known_or_drop(std::string_view(linux_key, 3), introducer + 2);
  }
  if (bytes[introducer] == 'M') {
    return decode_x10_mouse(bytes, introducer + 1, options);
  }
  std::size_t i = introducer;
  while (i < bytes.size() && is_parameter(bytes[i])) {
    ++i;
  }
  const std::string_view parameters = bytes.substr(introducer, i - introducer);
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

key_decode decode_ss3(std::string_view bytes, std::size_t introducer,
                      const key_decoder_options& options) {
  std::size_t i = introducer;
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
  const std::string_view modifier = bytes.substr(introducer, i - introducer);
  if (modifier.size() > 2 || !all_digits(modifier)) {
    return make_drop(i + 1);
  }
  const char plain[] = {'O', bytes[i]};
  return known_or_drop(std::string_view(plain, 2), i + 1);
}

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

}  // namespace kz
