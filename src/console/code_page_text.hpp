// The console's code page at the edges of the program: its glyph table to Unicode, text from
// UTF-8 and to it (over the codec of utf8.hpp), the Latin-1 or ASCII bytes for a terminal that
// is not UTF-8.
// "Code page" is the console's code page: 437 unless another is selected (KZCP). Pure
// memory work; the caller says whether the locale is UTF-8 and which code page to use. Nothing
// here reads the environment itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/code_page_tables.hpp"
#include "console/text.hpp"

namespace kz {

// The byte that stands in a text for a character with no form in the code page (0x00): no
// text from outside holds it otherwise (they are C strings), and no key types it, since a key
// whose character code is 0 answers nothing. It shows as '?'.
inline constexpr auto no_form_byte = static_cast<std::uint8_t>(no_form_character);
// The key of a typed character with no form in the code page: no character and no scan code,
// so it matches no answer key and no item, and a question refuses it with its beep.
inline constexpr std::uint16_t no_form_key = 0x8000;

// A code page as the conversions below take it: its table, and whether a terminal that is not
// UTF-8 shows its Latin-1 characters (else ASCII alone). A small value, passed as it is; the
// forms made from a table are kept until a conversion is handed another table or another code
// page is selected, so a glyph's view holds until then.
struct code_page_view {
  const code_page_table* table = &code_page_tables[0];
  bool latin1_terminal = false;
};

// Code page 437 and an ASCII terminal again, as at program start.
void code_page_text_reset();
// The console's code page, as selected below: the one the text of a run is in.
code_page_view console_code_page();
// Makes the code page of the number the console's; false (nothing changed) when it is unknown.
bool select_code_page(int number);
// The console's code page (437 until another is selected).
int selected_code_page();
// A terminal that is not UTF-8 shows Latin-1 (true) or only ASCII (false, the start).
void select_latin1_terminal(bool latin1);

// The Unicode character shown for a byte of the code page ('?' for 0x00 and undefined bytes).
char32_t code_page_to_unicode(code_page_view page, std::uint8_t byte);
// The code page's byte of a Unicode character, or no_form_byte when it has none.
std::uint8_t unicode_to_code_page(code_page_view page, char32_t code_point);
// The bytes that show a cell's character: UTF-8 of its glyph, or outside UTF-8 one byte, the
// Latin-1 character in a Latin-1 terminal where it has it, else a printable ASCII stand-in.
std::string_view code_page_glyph(code_page_view page, std::uint8_t byte, bool utf8);
// UTF-8 text to the code page: a character with no form becomes no_form_byte, a byte that is
// not part of valid UTF-8 is kept as it is.
std::string utf8_to_code_page(code_page_view page, std::string_view text);
// utf8_to_code_page, appended to out.
void append_utf8_to_code_page(code_page_view page, std::string& out, std::string_view text);
// Text in the terminal's encoding (an argument, an environment value) to the code page: UTF-8
// as utf8_to_code_page, Latin-1 character by character, otherwise the bytes as they are.
std::string decode_terminal_text(code_page_view page, std::string_view text, bool utf8);
// The same in the text's own storage (the code page form is never longer): a long command
// line is converted without a second copy.
void decode_terminal_text_in_place(code_page_view page, std::string& text, bool utf8);
// The key of a byte typed on a terminal that is not UTF-8: itself, or in a Latin-1 terminal
// its character's byte in the code page (no_form_key when it has none, or when that byte is a
// control code whose glyph the character is).
std::uint16_t key_of_terminal_byte(code_page_view page, std::uint8_t byte);
// Text for standard output: bytes below 0x80 unchanged, control codes included, no_form_byte
// as '?'; the others as UTF-8 of their glyph in a UTF-8 locale, as code_page_glyph shows them in a
// Latin-1 one, unchanged otherwise.
std::string encode_for_stdout(code_page_view page, std::string_view text, bool utf8);
// Text for standard output on a terminal: CR, LF, tab, backspace and bell act as on the console
// device; every other control byte (0x00-0x1F, 0x7F, and 0x80-0x9F outside UTF-8) shows as its
// glyph or stand-in, so no text can send an escape sequence. The rest as encode_for_stdout.
std::string encode_for_terminal(code_page_view page, std::string_view text, bool utf8);

}  // namespace kz
