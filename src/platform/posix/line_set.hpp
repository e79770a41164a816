// The terminal's own line-drawing set, for a locale that is not UTF-8: which of the code page's
// line, shade, block, diamond and arrow glyphs the entry's set has a form for, and the strings
// that switch the set on and off. Pure; the presenter decides when to send them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/code_page_text.hpp"
#include "platform/posix/terminfo.hpp"

namespace kz {

struct line_set {
  // smacs, rmacs and enacs as the entry gives them; enter is empty where the set is not used.
  std::string enter;
  std::string exit;
  std::string enable;
  // The character the terminal shows in its set for each standard line-drawing name (q, l, x,
  // ...); 0 where the entry has none, or only a control byte.
  std::array<char, 128> by_name{};
};

// The entry's set where it is used: outside a UTF-8 locale, the entry with acsc, smacs and
// rmacs, and not a terminal that may be in UTF-8 mode whatever the locale (U8#1), where the set
// shows as letters. Otherwise an empty one: the glyphs keep their stand-ins.
line_set line_set_of_entry(const terminfo_facts& entry, bool utf8);

// The character that shows the byte's glyph of the code page in the set, or 0 where the set has no
// form for it: lines, corners and tees (double ones as the set's single ones), the shades (its
// checkerboard), the full block, the diamond and the arrows.
char line_set_char(const line_set& set, code_page_view page, std::uint8_t byte);

}  // namespace kz
