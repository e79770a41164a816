// The table of virtual keys with their PC scan codes, and the rules for characters and Alt.
#include "platform/windows/console_keys.hpp"

#include <string_view>

#include "console/cp437.hpp"

namespace kz {

namespace {

constexpr std::uint16_t scan(std::uint8_t code) {
  return static_cast<std::uint16_t>(0x8000 | code);
}

// dwControlKeyState bits.
constexpr std::uint32_t right_alt = 0x0001;
constexpr std::uint32_t left_alt = 0x0002;
constexpr std::uint32_t right_ctrl = 0x0004;
constexpr std::uint32_t left_ctrl = 0x0008;
constexpr std::uint32_t shift = 0x0010;

// Virtual keys.
constexpr std::uint16_t vk_back = 0x08;
constexpr std::uint16_t vk_tab = 0x09;
constexpr std::uint16_t vk_return = 0x0D;
constexpr std::uint16_t vk_menu = 0x12;  // Alt
constexpr std::uint16_t vk_escape = 0x1B;
constexpr std::uint16_t vk_space = 0x20;

struct virtual_key_row {
  std::uint16_t virtual_key;
  std::uint16_t key_code;
};

// Keys whose code does not depend on a character, with or without Shift, Ctrl or Alt (as the
// terminal decoder gives a modified key its plain code).
constexpr virtual_key_row virtual_key_table[] = {
    {vk_escape, 27},    {vk_return, 13},     // the main Enter and the keypad's
    {vk_back, 8},       {0x21, scan(0x49)},  // PgUp
    {0x22, scan(0x51)},                      // PgDn
    {0x23, scan(0x4F)},                      // End
    {0x24, scan(0x47)},                      // Home
    {0x25, scan(0x4B)},                      // Left
    {0x26, scan(0x48)},                      // Up
    {0x27, scan(0x4D)},                      // Right
    {0x28, scan(0x50)},                      // Down
    {0x2D, scan(0x52)},                      // Insert
    {0x2E, scan(0x53)},                      // Delete
    {0x70, scan(0x3B)},                      // F1 to F10 are scan codes 0x3B to 0x44
    {0x71, scan(0x3C)}, {0x72, scan(0x3D)}, {0x73, scan(0x3E)}, {0x74, scan(0x3F)},
    {0x75, scan(0x40)}, {0x76, scan(0x41)}, {0x77, scan(0x42)}, {0x78, scan(0x43)},
    {0x79, scan(0x44)}, {0x7A, scan(0x85)},  // F11
    {0x7B, scan(0x86)},                      // F12
};

std::optional<std::uint16_t> virtual_key_code(const console_key_event& e) {
  if (e.virtual_key == vk_tab) {
    // Shift+Tab is the back tab, scan code 0x0F with no character.
    return (e.control_keys & shift) != 0 ? scan(0x0F) : std::uint16_t{9};
  }
  for (const virtual_key_row& row : virtual_key_table) {
    if (row.virtual_key == e.virtual_key) {
      return row.key_code;
    }
  }
  return std::nullopt;
}

// The PC scan codes of the letter keys, for a console that reports none.
std::uint8_t letter_scan_code(char letter) {
  static constexpr std::string_view top_row = "QWERTYUIOP";  // 0x10-0x19
  static constexpr std::string_view home_row = "ASDFGHJKL";  // 0x1E-0x26
  static constexpr std::string_view bottom_row = "ZXCVBNM";  // 0x2C-0x32
  if (auto at = top_row.find(letter); at != std::string_view::npos) {
    return static_cast<std::uint8_t>(0x10 + at);
  }
  if (auto at = home_row.find(letter); at != std::string_view::npos) {
    return static_cast<std::uint8_t>(0x1E + at);
  }
  const auto at = bottom_row.find(letter);
  return static_cast<std::uint8_t>(0x2C + at);
}

// Alt with a letter or digit key: 0x8000 plus the PC's scan code for it; nullopt otherwise.
std::optional<std::uint16_t> alt_key_code(const console_key_event& e) {
  const bool alt = (e.control_keys & (left_alt | right_alt)) != 0;
  // AltGr is reported as Right Alt with Left Ctrl: it types characters.
  const bool ctrl = (e.control_keys & (left_ctrl | right_ctrl)) != 0;
  if (!alt || ctrl) {
    return std::nullopt;
  }
  if (e.virtual_key >= 'A' && e.virtual_key <= 'Z') {
    if (e.scan_code != 0 && e.scan_code < 0x80) {
      return scan(static_cast<std::uint8_t>(e.scan_code));
    }
    return scan(letter_scan_code(static_cast<char>(e.virtual_key)));
  }
  // Alt+1 to Alt+9 are scan codes 0x78 to 0x80, Alt+0 is 0x81.
  if (e.virtual_key >= '1' && e.virtual_key <= '9') {
    return scan(static_cast<std::uint8_t>(0x78 + (e.virtual_key - '1')));
  }
  if (e.virtual_key == '0') {
    return scan(0x81);
  }
  return std::nullopt;
}

std::optional<std::uint16_t> character_key_code(console_key_reader& reader, wchar_t c) {
  char32_t code_point = static_cast<char32_t>(c);
  if (c >= 0xD800 && c <= 0xDBFF) {
    reader.high_surrogate = c;
    return std::nullopt;
  }
  if (c >= 0xDC00 && c <= 0xDFFF) {
    if (reader.high_surrogate == 0) {
      return std::nullopt;
    }
    code_point = 0x10000 + ((static_cast<char32_t>(reader.high_surrogate) - 0xD800) << 10) +
                 (static_cast<char32_t>(c) - 0xDC00);
  }
  reader.high_surrogate = 0;
  if (code_point < 0x80) {
    // ASCII as the keyboard gives it, Ctrl+letter codes included.
    return static_cast<std::uint16_t>(code_point);
  }
  const std::uint8_t byte = unicode_to_cp437(code_point);
  // A character the code page cannot hold is a key that answers nothing, never '?'.
  if (byte == no_form_byte) {
    return no_form_key;
  }
  // A typed or pasted glyph never acts as a control key.
  if (byte < 0x20 || byte == 0x7F) {
    return std::nullopt;
  }
  return byte;
}

}  // namespace

std::optional<std::uint16_t> console_key_code(console_key_reader& reader,
                                              const console_key_event& event) {
  if (!event.key_down) {
    // A character typed on the keypad with Alt held comes when Alt is let go.
    if (event.virtual_key == vk_menu && event.character != 0) {
      return character_key_code(reader, event.character);
    }
    return std::nullopt;
  }
  if (auto code = virtual_key_code(event)) {
    reader.high_surrogate = 0;
    return code;
  }
  if (auto code = alt_key_code(event)) {
    reader.high_surrogate = 0;
    return code;
  }
  if (event.character != 0) {
    return character_key_code(reader, event.character);
  }
  if (event.virtual_key == vk_space || event.virtual_key == '2') {
    // Ctrl+Space and Ctrl+@ have no character; the PC gives them scan code 3.
    if ((event.control_keys & (left_ctrl | right_ctrl)) != 0) {
      return scan(0x03);
    }
  }
  return std::nullopt;
}

}  // namespace kz
