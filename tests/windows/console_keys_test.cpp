// Console key events to key codes, with the events as the Windows console and Wine's console in
// a terminal report them (Wine gives Esc no character and some keys no scan code).
#include "platform/windows/console_keys.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "console/code_page_text.hpp"
#include "console/keys.hpp"

namespace {

// Feeds key events to the reader and compares the key code it answers, or the absence of one. Most
// cases are single events in a table, each given to a new reader. The surrogate pair test keeps
// one reader over several calls, because a character outside the 16-bit range arrives as two
// events and the reader has to remember the first half.
constexpr std::uint32_t shift = 0x10;
// The five masks have the values of the Windows control key state flags, and may be combined with
// "|".
constexpr std::uint32_t left_alt = 0x02;
constexpr std::uint32_t right_alt = 0x01;
constexpr std::uint32_t left_ctrl = 0x08;
constexpr std::uint32_t right_ctrl = 0x04;

std::optional<std::uint16_t> key_of(kz::console_key_event event) {
  // A new reader for each event keeps a half pair left by one case from changing the next.
  kz::console_key_reader reader;
  return kz::console_key_code(reader, event);
}

TEST(ConsoleKeys, EventsToKeyCodes) {
  struct key_case {
    const char* name;
    kz::console_key_event event;
    // No value means the event is no key at all, while no_form_key is a key press whose character
    // has no code.
    std::optional<std::uint16_t> code;
  };
  // Events list key down, virtual key, scan code, character and modifiers. Alt codes are 0x8000
  // plus the scan code, so A with 0x1E gives 0x801E; without a scan code the virtual key decides.
  // Alt with a digit adds 0x76 more: scan code 0x02 gives 0x8078. AltGr arrives as right Alt with
  // left Ctrl and must not count as Alt, or "@" could not be typed. Glyphs of control codes are
  // dropped, since U+266A turned back into 13 would act as Enter. Letting go of Alt is a release
  // that does give a key, the character typed on the keypad.
  const key_case cases[] = {
      {"Esc without a character (Wine)", {true, 0x1B, 0x01, 0, 0}, 27},
      {"Esc with its character", {true, 0x1B, 0x01, 0x1B, 0}, 27},
      {"Enter", {true, 0x0D, 0x1C, 0x0D, 0}, 13},
      {"Ctrl+Enter is Enter", {true, 0x0D, 0x1C, 0x0A, left_ctrl}, 13},
      {"Backspace", {true, 0x08, 0x0E, 0x08, 0}, 8},
      {"Tab", {true, 0x09, 0x0F, 0x09, 0}, 9},
      {"Shift+Tab", {true, 0x09, 0x0F, 0x09, shift}, kz::keys::shift_tab},
      {"Up", {true, 0x26, 0x48, 0, 0}, kz::keys::up},
      {"Down", {true, 0x28, 0x50, 0, 0}, kz::keys::down},
      {"Left", {true, 0x25, 0x4B, 0, 0}, kz::keys::left},
      {"Right", {true, 0x27, 0x4D, 0, 0}, kz::keys::right},
      {"Home", {true, 0x24, 0x47, 0, 0}, kz::keys::home},
      {"End", {true, 0x23, 0x4F, 0, 0}, kz::keys::end},
      {"PgUp", {true, 0x21, 0x49, 0, 0}, kz::keys::pgup},
      {"PgDn", {true, 0x22, 0x51, 0, 0}, kz::keys::pgdn},
      {"Insert", {true, 0x2D, 0x52, 0, 0}, kz::keys::insert},
      {"Delete", {true, 0x2E, 0x53, 0, 0}, kz::keys::del},
      {"Shift+Down is Down", {true, 0x28, 0x50, 0, shift}, kz::keys::down},
      {"F1", {true, 0x70, 0x3B, 0, 0}, kz::keys::f1},
      {"F10", {true, 0x79, 0x44, 0, 0}, kz::keys::f10},
      {"F11", {true, 0x7A, 0x57, 0, 0}, kz::keys::f11},
      {"F12", {true, 0x7B, 0x58, 0, 0}, kz::keys::f12},
      {"a letter", {true, 0x41, 0x1E, L'a', 0}, 'a'},
      {"a capital", {true, 0x41, 0x1E, L'A', shift}, 'A'},
      {"a keypad digit with NumLock", {true, 0x68, 0x48, L'8', 0}, '8'},
      {"Ctrl+A", {true, 0x41, 0x1E, 0x01, left_ctrl}, 1},
      // A pseudo console hands Ctrl+C in as a key record too, beside its control event.
      {"Ctrl+C is no key", {true, 0x43, 0x2E, 0x03, left_ctrl}, std::nullopt},
      {"right Ctrl+C without a scan code", {true, 0x43, 0, 0x03, right_ctrl}, std::nullopt},
      {"Ctrl+Shift+C is no key either", {true, 0x43, 0x2E, 0x03, left_ctrl | shift}, std::nullopt},
      {"Ctrl+Space", {true, 0x20, 0x39, 0, left_ctrl}, kz::keys::ctrl_at},
      {"Alt+A by its scan code", {true, 0x41, 0x1E, L'a', left_alt}, 0x801E},
      {"Alt+Q without a scan code", {true, 0x51, 0, L'q', left_alt}, 0x8010},
      {"Alt+M", {true, 0x4D, 0x32, 0, right_alt}, 0x8032},
      {"Alt+1", {true, 0x31, 0x02, L'1', left_alt}, 0x8078},
      {"Alt+0", {true, 0x30, 0x0B, L'0', left_alt}, 0x8081},
      {"AltGr types its character", {true, 0x51, 0x10, L'@', right_alt | left_ctrl}, '@'},
      {"Alt with a key of no PC code", {true, 0xBC, 0x33, L',', left_alt}, ','},
      {"a code page 437 letter", {true, 0, 0, 0x00E9, 0}, 0x82},
      {"a box-drawing character", {true, 0, 0, 0x2591, 0}, 0xB0},
      // A character the code page cannot hold is a key that answers nothing.
      {"no code page 437 form", {true, 0, 0, 0x20AC, 0}, kz::no_form_key},
      {"a glyph of a control code is no key", {true, 0, 0, 0x263A, 0}, std::nullopt},
      {"the glyph of Esc is no key", {true, 0, 0, 0x2190, 0}, std::nullopt},
      {"the glyph of Enter is no key", {true, 0, 0, 0x266A, 0}, std::nullopt},
      {"the glyph of 0x7F is no key", {true, 0, 0, 0x2302, 0}, std::nullopt},
      {"a released key", {false, 0x41, 0x1E, L'a', 0}, std::nullopt},
      {"Shift alone", {true, 0x10, 0x2A, 0, shift}, std::nullopt},
      {"an unknown key without a character", {true, 0, 0, 0, 0}, std::nullopt},
      {"Alt let go after a keypad code", {false, 0x12, 0x38, 0x00E9, 0}, 0x82},
  };
  for (const key_case& c : cases) {
    EXPECT_EQ(key_of(c.event), c.code) << c.name;
  }
}

TEST(ConsoleKeys, SurrogatePairIsOneCharacter) {
  kz::console_key_reader reader;
  // The high half alone answers nothing yet. With the low half DE00 it makes U+1F600, which code
  // page 437 lacks, so the pair gives a single no_form_key.
  EXPECT_EQ(kz::console_key_code(reader, {true, 0, 0, 0xD83D, 0}), std::nullopt);
  EXPECT_EQ(kz::console_key_code(reader, {true, 0, 0, 0xDE00, 0}),
            std::optional<std::uint16_t>(kz::no_form_key));
  // A low half with no high half before it is nothing.
  EXPECT_EQ(kz::console_key_code(reader, {true, 0, 0, 0xDE00, 0}), std::nullopt);
  // An ordinary letter still comes through after the stray half, so the reader is not left
  // waiting.
  EXPECT_EQ(kz::console_key_code(reader, {true, 0x41, 0x1E, L'a', 0}),
            std::optional<std::uint16_t>('a'));
}

}  // namespace
