// The UTF-8 codec.
#include "console/utf8.hpp"

namespace kz {

namespace {

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

void append_utf8(std::string& out, char32_t code_point) {
  const utf8_bytes g = utf8_form(code_point);
  out.append(g.bytes.data(), g.length);
}

utf8_sequence decode_utf8_sequence(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) {
    return {utf8_status::complete, lead, 1};
  }
  std::size_t length = 0;
  char32_t value = 0;
  // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    // After E0, a second byte below A0 would give a value under 0x800, which fits in two bytes.
    low = lead == 0xE0 ? 0xA0 : 0x80;
    // After ED, a second byte above 9F would give D800 or more, the surrogates.
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return {utf8_status::invalid, 0, 0};
  }
  for (std::size_t i = 1; i < length; ++i) {
    // Tested byte by byte, so a wrong byte wins over a short input: E2 82 is incomplete, but E2 41
    // is invalid although its third byte is absent too.
    if (i >= bytes.size()) {
      return {utf8_status::incomplete, 0, 0};
    }
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (i == 1 ? (b < low || b > high) : !is_continuation(b)) {
      return {utf8_status::invalid, 0, 0};
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (b & 0x3F);
  }
  return {utf8_status::complete, value, length};
}

}  // namespace kz
