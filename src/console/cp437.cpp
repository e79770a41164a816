// The code page 437 tables: 256 glyphs as Unicode, their UTF-8 forms and ASCII stand-ins, all
// built at compile time, and the reverse lookup for text coming in. No control byte is ever a
// glyph: 0x01-0x1F and 0x7F have pictures of their own, 0x00 is a blank.
#include "console/cp437.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "console/text.hpp"

namespace kz {

namespace {

// Code page 437 as the PC's character generator draws it, one row per 16 bytes.
constexpr std::array<char32_t, 256> unicode_of = {
    // 0x00-0x0F: 0x00 is a blank; the rest are the glyphs the adapter shows for control codes.
    U' ',
    U'☺',
    U'☻',
    U'♥',
    U'♦',
    U'♣',
    U'♠',
    U'•',
    U'◘',
    U'○',
    U'◙',
    U'♂',
    U'♀',
    U'♪',
    U'♫',
    U'☼',
    // 0x10-0x1F
    U'►',
    U'◄',
    U'↕',
    U'‼',
    U'¶',
    U'§',
    U'▬',
    U'↨',
    U'↑',
    U'↓',
    U'→',
    U'←',
    U'∟',
    U'↔',
    U'▲',
    U'▼',
    // 0x20-0x7F: ASCII, with the house for 0x7F.
    U' ',
    U'!',
    U'"',
    U'#',
    U'$',
    U'%',
    U'&',
    U'\'',
    U'(',
    U')',
    U'*',
    U'+',
    U',',
    U'-',
    U'.',
    U'/',
    U'0',
    U'1',
    U'2',
    U'3',
    U'4',
    U'5',
    U'6',
    U'7',
    U'8',
    U'9',
    U':',
    U';',
    U'<',
    U'=',
    U'>',
    U'?',
    U'@',
    U'A',
    U'B',
    U'C',
    U'D',
    U'E',
    U'F',
    U'G',
    U'H',
    U'I',
    U'J',
    U'K',
    U'L',
    U'M',
    U'N',
    U'O',
    U'P',
    U'Q',
    U'R',
    U'S',
    U'T',
    U'U',
    U'V',
    U'W',
    U'X',
    U'Y',
    U'Z',
    U'[',
    U'\\',
    U']',
    U'^',
    U'_',
    U'`',
    U'a',
    U'b',
    U'c',
    U'd',
    U'e',
    U'f',
    U'g',
    U'h',
    U'i',
    U'j',
    U'k',
    U'l',
    U'm',
    U'n',
    U'o',
    U'p',
    U'q',
    U'r',
    U's',
    U't',
    U'u',
    U'v',
    U'w',
    U'x',
    U'y',
    U'z',
    U'{',
    U'|',
    U'}',
    U'~',
    U'⌂',
    // 0x80-0xAF: accented letters, currency, punctuation.
    U'Ç',
    U'ü',
    U'é',
    U'â',
    U'ä',
    U'à',
    U'å',
    U'ç',
    U'ê',
    U'ë',
    U'è',
    U'ï',
    U'î',
    U'ì',
    U'Ä',
    U'Å',
    U'É',
    U'æ',
    U'Æ',
    U'ô',
    U'ö',
    U'ò',
    U'û',
    U'ù',
    U'ÿ',
    U'Ö',
    U'Ü',
    U'¢',
    U'£',
    U'¥',
    U'₧',
    U'ƒ',
    U'á',
    U'í',
    U'ó',
    U'ú',
    U'ñ',
    U'Ñ',
    U'ª',
    U'º',
    U'¿',
    U'⌐',
    U'¬',
    U'½',
    U'¼',
    U'¡',
    U'«',
    U'»',
    // 0xB0-0xDF: shades, single and double box drawing, blocks.
    U'░',
    U'▒',
    U'▓',
    U'│',
    U'┤',
    U'╡',
    U'╢',
    U'╖',
    U'╕',
    U'╣',
    U'║',
    U'╗',
    U'╝',
    U'╜',
    U'╛',
    U'┐',
    U'└',
    U'┴',
    U'┬',
    U'├',
    U'─',
    U'┼',
    U'╞',
    U'╟',
    U'╚',
    U'╔',
    U'╩',
    U'╦',
    U'╠',
    U'═',
    U'╬',
    U'╧',
    U'╨',
    U'╤',
    U'╥',
    U'╙',
    U'╘',
    U'╒',
    U'╓',
    U'╫',
    U'╪',
    U'┘',
    U'┌',
    U'█',
    U'▄',
    U'▌',
    U'▐',
    U'▀',
    // 0xE0-0xFF: Greek and mathematics; 0xFF is the no-break space.
    U'α',
    U'ß',
    U'Γ',
    U'π',
    U'Σ',
    U'σ',
    U'µ',
    U'τ',
    U'Φ',
    U'Θ',
    U'Ω',
    U'δ',
    U'∞',
    U'φ',
    U'ε',
    U'∩',
    U'≡',
    U'±',
    U'≥',
    U'≤',
    U'⌠',
    U'⌡',
    U'÷',
    U'≈',
    U'°',
    U'∙',
    U'·',
    U'√',
    U'ⁿ',
    U'²',
    U'■',
    U'\u00A0',
};

// What a terminal that is not UTF-8 gets instead: lines as + - |, shades and blocks as #,
// letters without their accents, pictures as the nearest ASCII sign. Never a control byte.
constexpr std::string_view ascii_of =
    // 0x00-0x1F
    " oo*****#o#*****><|!PS-|^v><L-^v"
    // 0x20-0x7F (0x7F, the house, as a caret)
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~^"
    // 0x80-0xAF
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>"
    // 0xB0-0xDF: 0xB3 and 0xBA vertical, 0xC4 and 0xCD horizontal, the rest corners and blocks
    "###|++++++|+++++++++-++++++++-+++++++++++++#####"
    // 0xE0-0xFF
    "aBGpSsutFOOd8fen=+><()/~o..vn2# ";

static_assert(ascii_of.size() == 256, "one stand-in for every byte");

struct glyph_bytes {
  std::array<char, 4> bytes{};
  std::uint8_t length = 0;
};

constexpr glyph_bytes utf8_form(char32_t c) {
  glyph_bytes g;
  if (c < 0x80) {
    g.bytes[0] = static_cast<char>(c);
    g.length = 1;
  } else if (c < 0x800) {
    g.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
    g.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    g.length = 2;
  } else {
    // Every glyph of the table lies in the Basic Multilingual Plane.
    g.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
    g.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    g.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    g.length = 3;
  }
  return g;
}

constexpr std::array<glyph_bytes, 256> utf8_glyphs = [] {
  std::array<glyph_bytes, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = utf8_form(unicode_of[i]);
  }
  return table;
}();

// Unicode to code page 437 for the bytes 0x01-0xFF, sorted by code point, plus a few look-alikes
// that keyboards and other code pages produce for the same glyphs.
constexpr std::size_t alias_count = 5;
using reverse_row = std::pair<char32_t, std::uint8_t>;

constexpr std::array<reverse_row, 255 + alias_count> reverse_table = [] {
  std::array<reverse_row, 255 + alias_count> table{};
  for (std::size_t i = 1; i < 256; ++i) {
    table[i - 1] = {unicode_of[i], static_cast<std::uint8_t>(i)};
  }
  table[255] = {U'\u03B2', 0xE1};  // Greek beta for the sharp s
  table[256] = {U'\u2126', 0xEA};  // ohm sign for Omega
  table[257] = {U'\u03D5', 0xED};  // phi symbol for phi
  table[258] = {U'\u2208', 0xEE};  // element-of for epsilon
  table[259] = {U'\u03BC', 0xE6};  // Greek mu for the micro sign
  std::sort(table.begin(), table.end());
  return table;
}();

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) { return unicode_of[byte]; }

std::uint8_t unicode_to_cp437(char32_t code_point) {
  if (code_point < 0x80) {
    return static_cast<std::uint8_t>(code_point);
  }
  const auto it =
      std::lower_bound(reverse_table.begin(), reverse_table.end(), reverse_row{code_point, 0});
  if (it != reverse_table.end() && it->first == code_point) {
    return it->second;
  }
  return '?';
}

std::string_view cp437_glyph(std::uint8_t byte, bool utf8) {
  if (utf8) {
    const glyph_bytes& g = utf8_glyphs[byte];
    return std::string_view(g.bytes.data(), g.length);
  }
  return ascii_of.substr(byte, 1);
}

void append_utf8(std::string& out, char32_t c) {
  if (c >= 0x10000 && c <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
    return;
  }
  const glyph_bytes g = utf8_form(c > 0xFFFF ? U'\uFFFD' : c);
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
    low = lead == 0xE0 ? 0xA0 : 0x80;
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
    if (i >= bytes.size()) {
      return {utf8_status::incomplete, 0, 0};
    }
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (i == 1 ? (b < low || b > high) : !is_continuation(b)) {
      return {utf8_status::invalid, 0, 0};
    }
    value = (value << 6) | (b & 0x3F);
  }
  return {utf8_status::complete, value, length};
}

void append_utf8_to_cp437(std::string& out, std::string_view text) {
  // Never longer than the UTF-8 it comes from: written in place, ASCII runs copied whole.
  const std::size_t start = out.size();
  out.resize(start + text.size());
  char* const to = out.data() + start;
  std::size_t written = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t ascii_end = i;
    // Eight bytes at a time while none has its top bit set.
    std::uint64_t eight = 0;
    while (ascii_end + sizeof eight <= text.size()) {
      std::memcpy(&eight, text.data() + ascii_end, sizeof eight);
      if ((eight & 0x8080808080808080u) != 0) {
        break;
      }
      ascii_end += sizeof eight;
    }
    while (ascii_end < text.size() && static_cast<unsigned char>(text[ascii_end]) < 0x80) {
      ++ascii_end;
    }
    if (ascii_end > i) {
      text.copy(to + written, ascii_end - i, i);
      written += ascii_end - i;
      i = ascii_end;
      continue;
    }
    const utf8_sequence s = decode_utf8_sequence(text.substr(i));
    if (s.status == utf8_status::complete) {
      to[written++] = static_cast<char>(unicode_to_cp437(s.code_point));
      i += s.length;
    } else {
      to[written++] = text[i];
      ++i;
    }
  }
  out.resize(start + written);
}

std::string utf8_to_cp437(std::string_view text) {
  std::string out;
  append_utf8_to_cp437(out, text);
  return out;
}

std::string encode_for_stdout(std::string_view text, bool utf8) {
  if (!utf8) {
    return std::string(text);
  }
  std::string out;
  out.reserve(text.size() * 2);
  for (const char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += cp437_glyph(b, true);
    }
  }
  return out;
}

std::string encode_for_terminal(std::string_view text, bool utf8) {
  std::string out;
  out.reserve(text.size() * 2);
  for (const char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    const bool acted_on = c == '\r' || c == '\n' || c == '\t' || c == '\b' || c == '\a';
    // Outside UTF-8, 0x80-0x9F are the 8-bit control codes (0x9B is CSI) to a terminal.
    const bool control = b < 0x20 || b == 0x7F || (!utf8 && b >= 0x80 && b <= 0x9F);
    if (control && !acted_on) {
      out += cp437_glyph(b, utf8);
    } else if (b < 0x80 || !utf8) {
      out += c;
    } else {
      out += cp437_glyph(b, true);
    }
  }
  return out;
}

bool locale_names_utf8(const char* lc_all, const char* lc_ctype, const char* lang) {
  for (const char* value : {lc_all, lc_ctype, lang}) {
    if (value == nullptr || *value == '\0') {
      continue;
    }
    std::string upper;
    for (const char* p = value; *p != '\0'; ++p) {
      const char c = *p;
      if (c != '-') {
        upper += upper_letter(c);
      }
    }
    return upper.find("UTF8") != std::string::npos;
  }
  return false;
}

}  // namespace kz
