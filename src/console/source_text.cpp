// Source texts. The walk follows the decoder's own rule (code_page_text's utf8_to_code_page): a
// complete UTF-8 sequence is one character, and so is each byte that begins none; outside UTF-8
// every byte is one.
#include "console/source_text.hpp"

#include <cstdint>
#include <utility>

#include "console/code_page_text.hpp"
#include "console/utf8.hpp"

namespace kz {

namespace {

constexpr std::string_view no_form_glyph = "?";

bool control_character(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

}  // namespace

std::size_t source_character_length(std::string_view bytes, bool utf8) {
  if (!utf8 || static_cast<unsigned char>(bytes[0]) < 0x80) {
    return 1;
  }
  const utf8_sequence s = decode_utf8_sequence(bytes);
  return s.status == utf8_status::complete ? s.length : 1;
}

source_walker::source_walker(source_text source) : source_(std::move(source)) {}

std::size_t source_walker::byte_of(std::size_t character) {
  if (character < character_) {
    character_ = 0;
    byte_ = 0;
  }
  const std::string_view bytes = source_.bytes;
  while (character_ < character && byte_ < bytes.size()) {
    byte_ += source_character_length(bytes.substr(byte_), source_.utf8);
    ++character_;
  }
  return byte_;
}

std::string_view source_walker::characters(std::size_t from, std::size_t to) {
  if (to <= from) {
    return {};
  }
  const std::size_t first = byte_of(from);
  const std::size_t last = byte_of(to);
  return std::string_view(source_.bytes).substr(first, last - first);
}

std::string source_for_terminal(std::string_view bytes, bool utf8) {
  std::string out;
  out.reserve(bytes.size() + 8);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (!utf8 || b < 0x80) {
      if (control_character(b)) {
        out += code_page_glyph(console_code_page(), b, utf8);
      } else {
        out += static_cast<char>(b);
      }
      ++i;
      continue;
    }
    const utf8_sequence s = decode_utf8_sequence(bytes.substr(i));
    if (s.status != utf8_status::complete) {
      out += code_page_glyph(console_code_page(), b, true);
      ++i;
    } else if (control_character(s.code_point)) {
      // The 8-bit controls have no glyph of their own in any code page.
      out += no_form_glyph;
      i += s.length;
    } else {
      out.append(bytes.substr(i, s.length));
      i += s.length;
    }
  }
  return out;
}

}  // namespace kz
