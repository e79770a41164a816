// Terminal input bytes to BIOS key codes: escape sequences of the common terminal families,
// Alt+letter, UTF-8 characters, and the terminal's cursor-position report. A pure function over
// a byte buffer; the caller owns the buffer, the clock and the escape delay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kz {

enum class key_answer {
  key,            // a key: key_code, length bytes used
  need_more,      // the bytes may still become a key; wait for more or for the escape delay
  drop,           // no key: length bytes are to be dropped
  cursor_report,  // the reply to a cursor-position query: report_row/column, length bytes used
};

struct key_decode {
  key_answer answer = key_answer::need_more;
  std::uint16_t key_code = 0;
  std::size_t length = 0;
  int report_row = 0;  // 1-based, as the terminal counts
  int report_column = 0;
};

struct key_decoder_options {
  // No byte followed within the escape delay: a lone ESC is the Esc key, a cut sequence is
  // dropped.
  bool delay_passed = false;
  // The terminal sends UTF-8: multibyte characters become their code page 437 code.
  bool utf8 = false;
  // A cursor-position query is unanswered, so ESC [ row ; column R is its reply (xterm also
  // sends that shape for a modified F3).
  bool expecting_cursor_report = false;
};

// Decodes the key at the start of the bytes.
key_decode decode_key(std::string_view bytes, const key_decoder_options& options);

}  // namespace kz
