// The key codes, the words that the system and both platforms share. A key with a character is
// its code page character; a key without one is 0x8000 plus the PC keyboard's scan code.
#pragma once

#include <cstdint>
#include <string_view>

namespace kz {

// The key code of a key that has no character, from its PC scan code.
constexpr std::uint16_t scan_code_key(std::uint8_t scan_code) {
  return static_cast<std::uint16_t>(0x8000 | scan_code);
}

namespace keys {
constexpr std::uint16_t backspace = 8;
constexpr std::uint16_t tab = 9;
constexpr std::uint16_t enter = 13;
constexpr std::uint16_t esc = 27;
// Ctrl-Space and Ctrl-@: scan code 3 with no character.
constexpr std::uint16_t ctrl_at = scan_code_key(0x03);
constexpr std::uint16_t shift_tab = scan_code_key(0x0F);
constexpr std::uint16_t f1 = scan_code_key(0x3B);
constexpr std::uint16_t f2 = scan_code_key(0x3C);
constexpr std::uint16_t f3 = scan_code_key(0x3D);
constexpr std::uint16_t f4 = scan_code_key(0x3E);
constexpr std::uint16_t f5 = scan_code_key(0x3F);
constexpr std::uint16_t f6 = scan_code_key(0x40);
constexpr std::uint16_t f7 = scan_code_key(0x41);
constexpr std::uint16_t f8 = scan_code_key(0x42);
constexpr std::uint16_t f9 = scan_code_key(0x43);
constexpr std::uint16_t f10 = scan_code_key(0x44);
constexpr std::uint16_t f11 = scan_code_key(0x85);
constexpr std::uint16_t f12 = scan_code_key(0x86);
constexpr std::uint16_t home = scan_code_key(0x47);
constexpr std::uint16_t up = scan_code_key(0x48);
constexpr std::uint16_t pgup = scan_code_key(0x49);
constexpr std::uint16_t left = scan_code_key(0x4B);
constexpr std::uint16_t right = scan_code_key(0x4D);
constexpr std::uint16_t end = scan_code_key(0x4F);
constexpr std::uint16_t down = scan_code_key(0x50);
constexpr std::uint16_t pgdn = scan_code_key(0x51);
constexpr std::uint16_t insert = scan_code_key(0x52);
constexpr std::uint16_t del = scan_code_key(0x53);
}  // namespace keys

// Alt with a letter (either case) or a digit: the letter key's scan code, as the PC keyboard
// gives it (Alt+1 to Alt+9 are 0x78 to 0x80, Alt+0 is 0x81); 0 for any other character.
constexpr std::uint16_t alt_key(char c) {
  constexpr std::string_view top_row = "QWERTYUIOP";  // scan codes 0x10-0x19
  constexpr std::string_view home_row = "ASDFGHJKL";  // 0x1E-0x26
  constexpr std::string_view bottom_row = "ZXCVBNM";  // 0x2C-0x32
  if (c >= 'a' && c <= 'z') {
    c = static_cast<char>(c - 'a' + 'A');
  }
  if (const auto at = top_row.find(c); at != std::string_view::npos) {
    return scan_code_key(static_cast<std::uint8_t>(0x10 + at));
  }
  if (const auto at = home_row.find(c); at != std::string_view::npos) {
    return scan_code_key(static_cast<std::uint8_t>(0x1E + at));
  }
  if (const auto at = bottom_row.find(c); at != std::string_view::npos) {
    return scan_code_key(static_cast<std::uint8_t>(0x2C + at));
  }
  if (c >= '1' && c <= '9') {
    return scan_code_key(static_cast<std::uint8_t>(0x78 + (c - '1')));
  }
  return c == '0' ? scan_code_key(0x81) : 0;
}

}  // namespace kz
