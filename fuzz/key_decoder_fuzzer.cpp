// The key decoder over arbitrary bytes arriving in pieces with arbitrary gaps, driven as the key
// wait drives it. Every answer must use bytes, every wait must end once its delay has passed,
// the buffer must stay bounded, and every key must be one a keyboard has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/code_page_text.hpp"
#include "console/keys.hpp"
#include "platform/posix/key_decoder.hpp"

namespace {

// The keys that a TERM entry may add, some of them against the built-in table.
const std::vector<kz::terminfo_key> entry_keys = {
    {"\x1bOw", kz::keys::home},
    {"\x1b[4h", kz::keys::insert},
    {"\x1b[P", kz::keys::del},
    {"\x1b"
     "A",
     kz::keys::up},
    {"\x1b[11~", kz::keys::f1},
};

void check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// The scan codes a key may have: Ctrl-@, Shift+Tab, Alt+letters and digits, F1-F12, the
// cursor and editing keys.
bool is_scan_key(std::uint16_t code) {
  const std::uint16_t scan = code & 0xFF;
  if ((code & 0xFF00) != 0x8000) {
    return false;
  }
  return scan == 0x03 || scan == 0x0F || (scan >= 0x10 && scan <= 0x19) ||
         (scan >= 0x1E && scan <= 0x26) || (scan >= 0x2C && scan <= 0x32) ||
         (scan >= 0x3B && scan <= 0x44) || scan == 0x47 || scan == 0x48 || scan == 0x49 ||
         scan == 0x4B || scan == 0x4D || (scan >= 0x4F && scan <= 0x53) ||
         (scan >= 0x78 && scan <= 0x81) || scan == 0x85 || scan == 0x86;
}

// A character key is the byte typed, or (from UTF-8 or a sequence) no control code but Enter
// from the keypad.
bool is_valid_key(std::uint16_t code, const std::string& bytes) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (code == kz::no_form_key) {
    // A character the code page cannot hold: UTF-8, or one Latin-1 byte.
    return (first >= 0xC2 && bytes.size() >= 2) || (first >= 0x80 && bytes.size() == 1);
  }
  if (code >= 0x100) {
    return is_scan_key(code);
  }
  if (bytes.size() == 1) {
    // The byte itself, or outside UTF-8 its Latin-1 character in the code page.
    return code == first || code == kz::key_of_terminal_byte(kz::console_code_page(), first) ||
           (first == 0x7F && code == 8);
  }
  if (first == 0x1B) {
    return code == 13 && bytes.size() >= 3 && bytes[1] == 'O' && bytes.back() == 'M';
  }
  // SS3 M (keypad Enter) with the 8-bit SS3, as a byte or as U+008F in UTF-8.
  const bool ss3 = first == 0x8F || (first == 0xC2 && static_cast<unsigned char>(bytes[1]) == 0x8F);
  if (ss3 && code == 13) {
    return bytes.back() == 'M';
  }
  return code >= 0x20 && code != 0x7F;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const bool utf8 = (data[0] & 1) != 0;
  const bool report = (data[0] & 2) != 0;
  const bool with_entry = (data[0] & 4) != 0;
  // A Latin-1 terminal, in one of the code pages.
  kz::select_latin1_terminal((data[0] & 8) != 0);
  kz::select_code_page(kz::code_page_tables[(data[0] >> 4) % kz::code_page_count].number);
  kz::key_decoder_options options{false, utf8, report};
  if (with_entry) {
    options.terminal_keys = entry_keys;
  }

  std::string buffer;
  std::int64_t now_ms = 0;
  std::int64_t last_byte_ms = -1000;
  auto drain = [&] {
    while (!buffer.empty()) {
      options.delay_passed = false;
      kz::key_decode d = kz::decode_key(buffer, options);
      if (d.answer == kz::key_answer::need_more) {
        check(buffer.size() <= kz::longest_kept_sequence + 8);
        const std::int64_t wait_ms = d.in_sequence ? 200 : 30;
        if (now_ms - last_byte_ms < wait_ms) {
          return;
        }
        options.delay_passed = true;
        d = kz::decode_key(buffer, options);
        check(d.answer != kz::key_answer::need_more);
      }
      check(d.length >= 1 && d.length <= buffer.size());
      if (d.answer == kz::key_answer::key) {
        check(is_valid_key(d.key_code, buffer.substr(0, d.length)));
      }
      if (d.answer == kz::key_answer::cursor_report) {
        check(report && d.report_row >= 0 && d.report_column >= 0);
      }
      // Only a drop, or the first byte of a character given up on, leaves something to follow.
      const bool goes_on =
          d.answer == kz::key_answer::drop ||
          (d.answer == kz::key_answer::key && d.continues == kz::key_sequence::character);
      check(goes_on || d.continues == kz::key_sequence::none);
      options.inside = goes_on ? d.continues : kz::key_sequence::none;
      buffer.erase(0, d.length);
    }
  };

  // Then pieces: a gap (in 2 ms steps), a length, the bytes.
  std::size_t at = 1;
  while (at + 2 <= size) {
    now_ms += data[at] * 2;
    const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
    at += 2;
    drain();
    if (now_ms - last_byte_ms >= 200 && options.inside != kz::key_sequence::character) {
      options.inside = kz::key_sequence::none;
    }
    buffer.append(reinterpret_cast<const char*>(data + at), length);
    at += length;
    last_byte_ms = now_ms;
    drain();
  }
  // Nothing more comes: every wait runs out and every byte is decided.
  now_ms += 1000;
  drain();
  check(buffer.empty());
  return 0;
}
