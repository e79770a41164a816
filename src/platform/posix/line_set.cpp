// The line-drawing names of the code page's glyphs, by their Unicode characters, so that every
// code page's drawing characters find them; the entry's acsc says how its set shows each name.
#include "platform/posix/line_set.hpp"

#include "console/code_page_text.hpp"

namespace kz {

namespace {

// The standard line-drawing name of a Unicode character, 0 for none. The set has single lines
// only: a double or mixed line, corner or tee is drawn as the single one.
char line_name(char32_t c) {
  switch (c) {
    case U'─':
    case U'═':
      return 'q';
    case U'│':
    case U'║':
      return 'x';
    case U'┌':
    case U'╔':
    case U'╒':
    case U'╓':
      return 'l';
    case U'┐':
    case U'╗':
    case U'╕':
    case U'╖':
      return 'k';
    case U'└':
    case U'╚':
    case U'╘':
    case U'╙':
      return 'm';
    case U'┘':
    case U'╝':
    case U'╛':
    case U'╜':
      return 'j';
    case U'├':
    case U'╠':
    case U'╞':
    case U'╟':
      return 't';
    case U'┤':
    case U'╣':
    case U'╡':
    case U'╢':
      return 'u';
    case U'┬':
    case U'╦':
    case U'╤':
    case U'╥':
      return 'w';
    case U'┴':
    case U'╩':
    case U'╧':
    case U'╨':
      return 'v';
    case U'┼':
    case U'╬':
    case U'╪':
    case U'╫':
      return 'n';
    // The set has one shade, its checkerboard.
    case U'░':
    case U'▒':
    case U'▓':
      return 'a';
    case U'█':
      return '0';
    case U'♦':
    case U'◆':
      return '`';
    case U'↑':
      return '-';
    case U'↓':
      return '.';
    case U'→':
      return '+';
    case U'←':
      return ',';
    default:
      return 0;
  }
}

// A byte the terminal shows as a character in its set: no control byte (C0, DEL or C1) is ever
// sent for a cell.
bool shows_as_character(unsigned char byte) {
  return (byte >= 0x20 && byte < 0x7F) || byte >= 0xA0;
}

}  // namespace

line_set line_set_of_entry(const terminfo_facts& entry, bool utf8) {
  line_set set;
  const terminfo_strings& s = entry.strings;
  if (utf8 || !entry.found || entry.always_utf8 || s.enter_lines.empty() || s.exit_lines.empty() ||
      s.line_pairs.empty()) {
    return set;
  }
  // acsc is pairs of a name and the terminal's character; an odd last byte is no pair.
  bool any = false;
  for (std::size_t i = 0; i + 1 < s.line_pairs.size(); i += 2) {
    const auto name = static_cast<unsigned char>(s.line_pairs[i]);
    const auto shown = static_cast<unsigned char>(s.line_pairs[i + 1]);
    if (name < set.by_name.size() && shows_as_character(shown)) {
      set.by_name[name] = static_cast<char>(shown);
      any = true;
    }
  }
  if (!any) {
    return line_set{};
  }
  set.enter = s.enter_lines;
  set.exit = s.exit_lines;
  set.enable = s.enable_lines;
  return set;
}

char line_set_char(const line_set& set, code_page_view page, std::uint8_t byte) {
  if (set.enter.empty()) {
    return 0;
  }
  const char name = line_name(code_page_to_unicode(page, byte));
  return name == 0 ? 0 : set.by_name[static_cast<unsigned char>(name)];
}

}  // namespace kz
