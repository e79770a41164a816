// UTF-8 in and out, by the standard's rules and nothing else: the bytes of a code point and the
// code point of a sequence, overlong forms, surrogates and values past U+10FFFF refused. Holds
// no state and knows no code page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kz {

// The UTF-8 bytes of one code point.
struct utf8_bytes {
  std::array<char, 4> bytes{};
  std::uint8_t length = 0;
};

// The UTF-8 form of a code point; U+FFFD's for one past U+10FFFF.
constexpr utf8_bytes utf8_form(char32_t c) {
  if (c > 0x10FFFF) {
    c = U'\uFFFD';
  }
  utf8_bytes g;
  if (c < 0x80) {
    g.bytes[0] = static_cast<char>(c);
    g.length = 1;
  } else if (c < 0x800) {
    g.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
    g.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    g.length = 2;
  } else if (c < 0x10000) {
    g.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
    g.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    g.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    g.length = 3;
  } else {
    g.bytes[0] = static_cast<char>(0xF0 | (c >> 18));
    g.bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    g.bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    g.bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
    g.length = 4;
  }
  return g;
}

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

}  // namespace kz
