// The table of virtual keys with their PC scan codes, and the rules for characters and Alt.
#include "platform/windows/console_keys.hpp"

#include <string_view>

#include "console/code_page_text.hpp"
#include "console/keys.hpp"

namespace kz {

namespace {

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

// The character of Ctrl+C.
constexpr wchar_t ctrl_c = 0x03;

struct virtual_key_row {
  std::uint16_t virtual_key;
  std::uint16_t key_code;
};

// Keys whose code does not depend on a character, with or without Shift, Ctrl or Alt (as the
// terminal decoder gives a modified key its plain code).
constexpr virtual_key_row virtual_key_table[] = {
    {vk_escape, keys::esc},     {vk_return, keys::enter},  // the main Enter and the keypad's
    {vk_back, keys::backspace}, {0x21, keys::pgup},       {0x22, keys::pgdn}, {0x23, keys::end},
    {0x24, keys::home},         {0x25, keys::left},       {0x26, keys::up},   {0x27, keys::right},
    {0x28, keys::down},         {0x2D, keys::insert},     {0x2E, keys::del},  {0x70, keys::f1},
    {0x71, keys::f2},           {0x72, keys::f3},         {0x73, keys::f4},   {0x74, keys::f5},
    {0x75, keys::f6},           {0x76, keys::f7},         {0x77, keys::f8},   {0x78, keys::f9},
    {0x79, keys::f10},          {0x7A, keys::f11},        {0x7B, keys::f12},
};

std::optional<std::uint16_t> virtual_key_code(const console_key_event& e) {
  if (e.virtual_key == vk_tab) {
    // Shift+Tab is the back tab, scan code 0x0F with no character.
    return (e.control_keys & shift) != 0 ? keys::shift_tab : keys::tab;
  }
  for (const virtual_key_row& row : virtual_key_table) {
    if (row.virtual_key == e.virtual_key) {
      return row.key_code;
    }
  }
  return std::nullopt;
}

// Alt with a letter or digit key: 0x8000 plus the PC's scan code for it; nullopt otherwise.
std::optional<std::uint16_t> alt_key_code(const console_key_event& e) {
  const bool alt = (e.control_keys & (left_alt | right_alt)) != 0;
  // AltGr is reported as Right Alt with Left Ctrl: it types characters.
  const bool ctrl = (e.control_keys & (left_ctrl | right_ctrl)) != 0;
  if (!alt || ctrl) {
    return std::nullopt;
  }
  if (e.virtual_key >= 'A' && e.virtual_key <= 'Z' && e.scan_code != 0 && e.scan_code < 0x80) {
    // The console's own scan code: a keyboard of another layout keeps its key's place.
    return scan_code_key(static_cast<std::uint8_t>(e.scan_code));
  }
  // Letters and digits only: other virtual keys (the keypad's among them) share their codes
  // with lower-case letters.
  const bool letter = e.virtual_key >= 'A' && e.virtual_key <= 'Z';
  const bool digit = e.virtual_key >= '0' && e.virtual_key <= '9';
  if (letter || digit) {
    return alt_key(static_cast<char>(e.virtual_key));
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
  const std::uint8_t byte = unicode_to_code_page(console_code_page(), code_point);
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
  if (event.character == ctrl_c) {
    // Ctrl-C belongs to the control handler (processed input). A pseudo console also hands it
    // in as a key record beside the control event: no key.
    reader.high_surrogate = 0;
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
      return keys::ctrl_at;
    }
  }
  return std::nullopt;
}

}  // namespace kz
