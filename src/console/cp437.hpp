// Code page 437 at the edges of the program: the glyph table to Unicode, UTF-8 in and out, the
// ASCII stand-ins for a terminal that is not UTF-8, and the locale test. Pure memory work; the
// caller says whether the locale is UTF-8. Nothing here reads the environment itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kz {

// The Unicode character shown for a code page 437 byte (0x00 shows as a blank).
char32_t cp437_to_unicode(std::uint8_t byte);
// The code page 437 byte of a Unicode character, or '?' when it has none.
std::uint8_t unicode_to_cp437(char32_t code_point);
// The bytes that show a cell's character: UTF-8 of its glyph, or a printable ASCII stand-in.
std::string_view cp437_glyph(std::uint8_t byte, bool utf8);
// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t code_point);

enum class utf8_status { complete, incomplete, invalid };

struct utf8_sequence {
  utf8_status status = utf8_status::invalid;
  char32_t code_point = 0;
  std::size_t length = 0;  // bytes of a complete sequence
};

// The UTF-8 sequence at the start of the bytes (which must not be empty); incomplete when the
// bytes end inside a sequence that could still become valid.
utf8_sequence decode_utf8_sequence(std::string_view bytes);
// UTF-8 text to code page 437: a character with no code page 437 form becomes '?', a byte that
// is not part of valid UTF-8 is kept as it is.
std::string utf8_to_cp437(std::string_view text);
// utf8_to_cp437, appended to out.
void append_utf8_to_cp437(std::string& out, std::string_view text);
// Text for standard output: bytes below 0x80 unchanged, control codes included; the others as
// UTF-8 of their glyph in a UTF-8 locale, unchanged otherwise.
std::string encode_for_stdout(std::string_view text, bool utf8);
// Text for standard output on a terminal: CR, LF, tab, backspace and bell act as on the console
// device; every other control byte (0x00-0x1F, 0x7F, and 0x80-0x9F outside UTF-8) shows as its
// glyph or stand-in, so no text can send an escape sequence. The rest as encode_for_stdout.
std::string encode_for_terminal(std::string_view text, bool utf8);
// True when the locale variables name UTF-8; the first one set (LC_ALL, LC_CTYPE, LANG) decides.
bool locale_names_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

}  // namespace kz
