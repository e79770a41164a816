// Terminal input bytes to BIOS key codes: escape sequences of the common terminal families and
// of the TERM entry, Alt+letter, UTF-8 characters, and the terminal's cursor-position report.
// Control sequences and strings that are no key are dropped whole. A pure function over a byte
// buffer; the caller owns the buffer, the clock and the delays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/posix/terminfo.hpp"

namespace kz {

// What the bytes after a dropped part still belong to, so that a sequence too long to keep is
// skipped through its end however it arrives.
enum class key_sequence : std::uint8_t {
  none,    // a new key starts
  csi,     // the parameters of a control sequence, up to its final byte
  string,  // a control string (OSC, DCS, APC, PM, SOS), up to its terminator
  // The continuation bytes of a UTF-8 character whose first byte was given up on: they belong
  // to it, however late they come, and are never 8-bit controls.
  character,
};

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
  // need_more: a sequence has begun (ESC [, ESC O, ESC ], ESC P and the other strings, their
  // 8-bit forms in UTF-8, a UTF-8 character), so the rest is waited for the sequence delay;
  // otherwise (a lone ESC, outside UTF-8 a lone CSI or SS3 byte) for the escape delay.
  bool in_sequence = false;
  // key or drop: the bytes that follow may still belong to what was used (the rest of a
  // sequence, of a character); the caller passes it back as key_decoder_options::inside with
  // them.
  key_sequence continues = key_sequence::none;
};

struct key_decoder_options {
  // No byte followed within the delay that need_more asked for: a lone ESC is the Esc key, a
  // cut sequence is dropped.
  bool delay_passed = false;
  // The terminal sends UTF-8: multibyte characters become their code page code.
  bool utf8 = false;
  // A cursor-position query is unanswered, so ESC [ row ; column R is its reply (xterm also
  // sends that shape for a modified F3).
  bool expecting_cursor_report = false;
  // The bytes continue a sequence that an earlier drop left unfinished.
  key_sequence inside = key_sequence::none;
  // The key strings of the TERM entry; a sequence they name is their key, before the built-in
  // table.
  std::span<const terminfo_key> terminal_keys = {};
};

// The longest sequence kept whole while its rest is awaited; a longer one is dropped as it
// comes, and its rest after it.
inline constexpr std::size_t longest_kept_sequence = 256;

// Decodes the key at the start of the bytes. Every answer but need_more uses at least one byte;
// with delay_passed the answer is never need_more (unless there are no bytes).
key_decode decode_key(std::string_view bytes, const key_decoder_options& options);

}  // namespace kz
