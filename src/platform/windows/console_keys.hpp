// Console key events to the program's key codes: Esc, Enter and the extended keys by virtual
// key (some consoles, Wine's among them, give Esc no character), Alt+letter by the key's scan
// code as the PC keyboard gives it, every other key by its character in the console's code page.
// Pure: the machine reads the events and hands in their fields.
#pragma once

#include <cstdint>
#include <optional>

namespace kz {

// The fields of a console KEY_EVENT_RECORD that decide the key.
struct console_key_event {
  bool key_down = true;
  std::uint16_t virtual_key = 0;
  std::uint16_t scan_code = 0;
  wchar_t character = 0;
  std::uint32_t control_keys = 0;  // dwControlKeyState
};

// The state between events: half of a surrogate pair.
struct console_key_reader {
  wchar_t high_surrogate = 0;
};

// The key code of one event, or nullopt when it is no key (a key released, a modifier alone, a
// character whose code page form is a control code, Ctrl+C, which ends the run by its control
// event).
std::optional<std::uint16_t> console_key_code(console_key_reader& reader,
                                              const console_key_event& event);

}  // namespace kz
