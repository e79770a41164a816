// Texts and numbers: comparison, trimming, slicing, searching and the number conversions that
// every other module uses. A text is a std::string of the console's code page bytes; a NUL inside
// stands for a character that the code page cannot hold (the platform's conversions put it there).
// Nothing here touches the terminal, the clock or the environment; only concat_text's over-long
// join ends the run, through the console's runtime error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kz {

using text = std::string;

enum class text_order { less, equal, greater };

// A character with no form in the code page: shown as '?', typed by no key.
constexpr char no_form_character = '\0';

// Byte order, trailing blanks ignored on both sides; an empty left equals only an empty right.
text_order compare_text(std::string_view left, std::string_view right);
// compare_text(left, right) == equal.
bool text_equal(std::string_view left, std::string_view right);
// True when the text does not compare greater than a single blank (a text that begins with
// no_form_character is not blank).
bool is_blank(std::string_view t);
// Empty or made only of blanks.
bool only_blanks(std::string_view t);

// Number of characters.
int text_length(std::string_view t);
// Head then tail; 255 characters or more keeps 254 and stops with runtime error 303.
text concat_text(std::string_view head, std::string_view tail);
// a to z become A to Z; every other byte stays.
constexpr char upper_letter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
text to_upper(std::string_view t);
// Without leading blanks and tabs.
text trim_leading(std::string_view t);
// The same as a view into t, without the copy.
std::string_view skip_leading(std::string_view t);
// Without leading and trailing blanks and tabs, as a view into t.
std::string_view skip_blanks_and_tabs(std::string_view t);
// Without trailing blanks (trailing tabs stay).
text trim_trailing(std::string_view t);
// trim_trailing, then trim_leading.
text alltrim(std::string_view t);
// From 1-based start, at most count characters; empty for start <= 0 or past the end.
text text_slice(std::string_view t, int start, int count);
// The first n characters; n above 254 counts as 254.
text left_text(std::string_view t, unsigned n);
// n blanks (0 to 255).
text blank_text(int n);
// The text n times; when that makes 256 or more, n becomes 256 div length.
text repeat_text(std::string_view t, int n);
// One-character text of the code's low 8 bits; empty when they are 0.
text code_to_text(std::uint16_t code);
// Code of the first character, 0 for the empty text.
int text_to_code(std::string_view t);
// 1-based position of the first needle in haystack; 0 when absent, when either is empty, or
// when the needle holds no_form_character.
int find_text(std::string_view needle, std::string_view haystack);
// True when needle occurs in haystack; false when either is empty.
bool contains_text(std::string_view haystack, std::string_view needle);
// Blanks skipped, 0x for hex, optional sign, digits; wraps in 32 bits; no digits gives 0.
std::int32_t text_to_long(std::string_view t);
// Plain decimal, minus sign when negative.
text long_to_text(std::int32_t v);
// Decimal right-aligned in width characters, blanks on the left.
text number_to_field(std::int64_t v, int width);
// The number in a picture of 9s and commas ("999,999,999"); a number with more digits than the
// picture holds widens the picture by "999," groups at its left end.
text picture_format(std::uint64_t v, std::string_view picture);
// The first capacity characters: storing into a fixed-capacity variable.
text fixed(std::string_view t, std::size_t capacity);

}  // namespace kz
