// The console's code page at the edges: its 256 glyphs as Unicode, their UTF-8 forms and the
// bytes a terminal that is not UTF-8 shows, and the reverse lookup for text coming in, each made
// when first needed after the code page is selected, from the generated upper halves and the PC
// font's glyphs for the control codes. No control byte is ever a glyph: 0x01-0x1F and 0x7F have
// pictures of their own, and 0x00 is the character the code page cannot hold, shown as '?'.
#include "console/code_page_text.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/utf8.hpp"

namespace kz {

namespace {

// The PC font's glyphs for the control codes 0x00-0x1F, the same in every code page; 0x00 is
// the character a code page cannot hold and shows as '?'.
constexpr std::array<char32_t, 32> control_glyphs = {
    // 0x00-0x0F: the glyphs the adapter shows for control codes.
    U'?', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    // 0x10-0x1F
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼'};

// The house, 0x7F's glyph in the PC font.
constexpr char32_t delete_glyph = U'\u2302';

// What a terminal that is not UTF-8 gets instead: lines as + - |, shades and blocks as #,
// letters without their accents, pictures as the nearest ASCII sign. Never a control byte. The
// upper half is code page 437's, and serves every code page by character: one that 437 lacks
// takes iconv's transliteration, else '?'.
constexpr std::string_view ascii_of =
    // 0x00-0x1F (0x00, a character the code page cannot hold, as '?')
    "?oo*****#o#*****><|!PS-|^v><L-^v"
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

// Look-alikes that keyboards and other code pages produce for a glyph a code page has under
// another character: taken only when the code page lacks the character itself.
constexpr std::array<std::pair<char32_t, char32_t>, 5> look_alikes = {{
    {U'\u03B2', U'\u00DF'},  // Greek beta for the sharp s
    {U'\u2126', U'\u03A9'},  // ohm sign for Omega
    {U'\u03D5', U'\u03C6'},  // phi symbol for phi
    {U'\u2208', U'\u03B5'},  // element-of for epsilon
    {U'\u03BC', U'\u00B5'},  // Greek mu for the micro sign
}};

using reverse_row = std::pair<char32_t, std::uint8_t>;

// One code page in every form the edges need. Each form is made when first asked for after
// the code page is selected, not at the selection: a UTF-8 run never shows the stand-ins, and
// most runs never look a character up the other way.
struct code_page_forms {
  const code_page_table* table = nullptr;  // whose forms these are
  bool glyphs_made = false;
  std::array<char32_t, 256> unicode{};
  std::array<utf8_bytes, 256> utf8{};
  // For a terminal that is not UTF-8: the byte it shows, Latin-1 (for a Latin-1 terminal) or an
  // ASCII stand-in.
  bool eight_bit_made = false;
  bool eight_bit_latin1 = false;
  std::array<char, 256> eight_bit{};
  // Unicode to byte, sorted by code point; no row for 0x00.
  bool reverse_made = false;
  std::array<reverse_row, 255> reverse{};
  std::size_t reverse_size = 0;
};

// The console's code page, and the forms of the one last converted with: the console's, unless
// a caller hands over another.
struct code_page_state {
  code_page_view selected;
  code_page_forms forms;
};

code_page_state state;

// The forms kept stand for the table from now on; each is made again when first needed.
void forms_for(const code_page_table& t) {
  code_page_forms& f = state.forms;
  f.table = &t;
  f.glyphs_made = f.eight_bit_made = f.reverse_made = false;
}

code_page_forms& forms_of(const code_page_table& t) {
  if (state.forms.table != &t) {
    forms_for(t);
  }
  return state.forms;
}

// The ASCII stand-in of a character: code page 437's own where it has one, else iconv's
// transliteration (0 when there is none), else '?'.
char ascii_stand_in(char32_t c, char transliteration) {
  const code_page_table& cp437 = code_page_tables[0];
  for (std::size_t i = 0; i < cp437.unicode.size(); ++i) {
    if (cp437.unicode[i] == c) {
      return ascii_of[0x80 + i];
    }
  }
  return transliteration != 0 ? transliteration : '?';
}

// The character of the byte in the code page; 0 where the code page leaves it undefined.
char32_t character_of(const code_page_table& t, std::size_t b) {
  if (b < control_glyphs.size()) {
    return control_glyphs[b];
  }
  if (b == 0x7F) {
    return delete_glyph;
  }
  if (b < 0x80) {
    return static_cast<char32_t>(b);
  }
  return t.unicode[b - 0x80];
}

// The making of the forms stays out of line: a glyph asked for once a cell costs only the
// check that its form is made.
[[gnu::noinline]] void make_glyphs(const code_page_table& t) {
  code_page_forms& s = forms_of(t);
  for (std::size_t b = 0; b < 256; ++b) {
    const char32_t c = character_of(t, b);
    // A byte the code page leaves undefined shows as '?' and is never typed.
    s.unicode[b] = c == 0 ? U'?' : c;
    s.utf8[b] = utf8_form(s.unicode[b]);
  }
  s.glyphs_made = true;
}

[[gnu::noinline]] void make_eight_bit_glyphs(const code_page_view page) {
  code_page_forms& s = forms_of(*page.table);
  const code_page_table& t = *page.table;
  for (std::size_t b = 0; b < 256; ++b) {
    const char32_t c = character_of(t, b);
    char eight = b < 0x80 ? ascii_of[b] : ascii_stand_in(c, t.ascii[b - 0x80]);
    if (page.latin1_terminal && c >= 0xA0 && c <= 0xFF) {
      eight = static_cast<char>(c);
    }
    s.eight_bit[b] = eight;
  }
  s.eight_bit_made = true;
  s.eight_bit_latin1 = page.latin1_terminal;
}

// The glyphs as Unicode and UTF-8.
const code_page_forms& glyphs(const code_page_table& t) {
  const code_page_forms& s = state.forms;
  if (s.table != &t || !s.glyphs_made) {
    make_glyphs(t);
  }
  return s;
}

// What a terminal that is not UTF-8 shows for each byte.
const std::array<char, 256>& eight_bit_glyphs(const code_page_view page) {
  const code_page_forms& s = state.forms;
  if (s.table != page.table || !s.eight_bit_made || s.eight_bit_latin1 != page.latin1_terminal) {
    make_eight_bit_glyphs(page);
  }
  return s.eight_bit;
}

// The reverse table: where a character has two bytes (850's section sign is both 0x15's glyph
// and the letter 0xF5), the printable byte wins, so it can be typed.
const code_page_forms& reverse_table(const code_page_table& t) {
  glyphs(t);
  code_page_forms& s = forms_of(t);
  if (!s.reverse_made) {
    std::size_t n = 0;
    for (std::size_t b = 1; b < 256; ++b) {
      if (b >= 0x80 && t.unicode[b - 0x80] == 0) {
        continue;
      }
      s.reverse[n++] = {s.unicode[b], static_cast<std::uint8_t>(b)};
    }
    const auto control = [](std::uint8_t b) { return b < 0x20 || b == 0x7F; };
    std::sort(s.reverse.begin(), s.reverse.begin() + static_cast<std::ptrdiff_t>(n),
              [&](const reverse_row& x, const reverse_row& y) {
                if (x.first != y.first) {
                  return x.first < y.first;
                }
                return !control(x.second) && control(y.second);
              });
    const auto last =
        std::unique(s.reverse.begin(), s.reverse.begin() + static_cast<std::ptrdiff_t>(n),
                    [](const reverse_row& x, const reverse_row& y) { return x.first == y.first; });
    s.reverse_size = static_cast<std::size_t>(last - s.reverse.begin());
    s.reverse_made = true;
  }
  return s;
}

std::uint8_t reverse_lookup(const code_page_forms& s, char32_t code_point) {
  const auto end = s.reverse.begin() + static_cast<std::ptrdiff_t>(s.reverse_size);
  const auto it = std::lower_bound(
      s.reverse.begin(), end, reverse_row{code_point, 0},
      [](const reverse_row& x, const reverse_row& y) { return x.first < y.first; });
  return it != end && it->first == code_point ? it->second : no_form_byte;
}

}  // namespace

void code_page_text_reset() { state = code_page_state{}; }

code_page_view console_code_page() { return state.selected; }

bool select_code_page(int number) {
  for (const code_page_table& t : code_page_tables) {
    if (t.number == number) {
      if (state.selected.table != &t) {
        // The forms are made afresh for the new code page when first needed.
        state.selected.table = &t;
        forms_for(t);
      }
      return true;
    }
  }
  return false;
}

int selected_code_page() { return state.selected.table->number; }

void select_latin1_terminal(bool latin1) { state.selected.latin1_terminal = latin1; }

char32_t code_page_to_unicode(const code_page_view page, std::uint8_t byte) {
  return glyphs(*page.table).unicode[byte];
}

std::uint8_t unicode_to_code_page(const code_page_view page, char32_t code_point) {
  if (code_point < 0x80) {
    return static_cast<std::uint8_t>(code_point);
  }
  const code_page_forms& s = reverse_table(*page.table);
  const std::uint8_t byte = reverse_lookup(s, code_point);
  if (byte != no_form_byte) {
    return byte;
  }
  for (const auto& [alike, glyph] : look_alikes) {
    if (alike == code_point) {
      return reverse_lookup(s, glyph);
    }
  }
  return no_form_byte;
}

std::string_view code_page_glyph(const code_page_view page, std::uint8_t byte, bool utf8) {
  if (utf8) {
    const utf8_bytes& g = glyphs(*page.table).utf8[byte];
    return std::string_view(g.bytes.data(), g.length);
  }
  return std::string_view(&eight_bit_glyphs(page)[byte], 1);
}

namespace {

// UTF-8 to the code page from text into to, which may be text's own first byte: the form is
// never longer than the UTF-8 it comes from, so no byte is written before it is read. ASCII
// runs are moved whole. The bytes written.
std::size_t decode_utf8_into(const code_page_view page, char* to, std::string_view text) {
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
      std::memmove(to + written, text.data() + i, ascii_end - i);
      written += ascii_end - i;
      i = ascii_end;
      continue;
    }
    const utf8_sequence s = decode_utf8_sequence(text.substr(i));
    if (s.status == utf8_status::complete) {
      to[written++] = static_cast<char>(unicode_to_code_page(page, s.code_point));
      i += s.length;
    } else {
      to[written++] = text[i];
      ++i;
    }
  }
  return written;
}

}  // namespace

void append_utf8_to_code_page(const code_page_view page, std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out.resize(start + text.size());
  out.resize(start + decode_utf8_into(page, out.data() + start, text));
}

std::string utf8_to_code_page(const code_page_view page, std::string_view text) {
  std::string out;
  append_utf8_to_code_page(page, out, text);
  return out;
}

std::string decode_terminal_text(const code_page_view page, std::string_view text, bool utf8) {
  std::string out(text);
  decode_terminal_text_in_place(page, out, utf8);
  return out;
}

void decode_terminal_text_in_place(const code_page_view page, std::string& text, bool utf8) {
  if (utf8) {
    text.resize(decode_utf8_into(page, text.data(), text));
  } else if (page.latin1_terminal) {
    // A Latin-1 byte is its own code point; 0x80-0x9F, the 8-bit controls, have no form.
    for (char& c : text) {
      if (static_cast<std::uint8_t>(c) >= 0x80) {
        c = static_cast<char>(unicode_to_code_page(page, static_cast<std::uint8_t>(c)));
      }
    }
  }
}

std::uint16_t key_of_terminal_byte(const code_page_view page, std::uint8_t byte) {
  if (byte < 0x80 || !page.latin1_terminal) {
    return byte;
  }
  const std::uint8_t code = unicode_to_code_page(page, byte);
  // No form, or the glyph of a control code (Latin-1's section sign is 0x15's in 437): no key
  // types that control code.
  const bool control = code < 0x20 || code == 0x7F;
  return control ? no_form_key : code;
}

namespace {

// Each byte of the text in the form the rule gives it: a view of the byte itself, or the text
// that stands for it.
template <typename Form>
std::string encode_each_byte(std::string_view text, Form form) {
  std::string out;
  out.reserve(text.size() * 2);
  for (const char& c : text) {
    out += form(c);
  }
  return out;
}

}  // namespace

std::string encode_for_stdout(const code_page_view page, std::string_view text, bool utf8) {
  const bool eight_bit = !utf8 && page.latin1_terminal;
  return encode_each_byte(text, [page, utf8, eight_bit](const char& c) -> std::string_view {
    const auto b = static_cast<std::uint8_t>(c);
    if (b == no_form_byte) {
      return "?";
    }
    if (b < 0x80 || (!utf8 && !eight_bit)) {
      return {&c, 1};
    }
    return code_page_glyph(page, b, utf8);
  });
}

std::string encode_for_terminal(const code_page_view page, std::string_view text, bool utf8) {
  const bool eight_bit = !utf8 && page.latin1_terminal;
  return encode_each_byte(text, [page, utf8, eight_bit](const char& c) -> std::string_view {
    const auto b = static_cast<std::uint8_t>(c);
    const bool acted_on = c == '\r' || c == '\n' || c == '\t' || c == '\b' || c == '\a';
    // Outside UTF-8, 0x80-0x9F are the 8-bit control codes (0x9B is CSI) to a terminal.
    const bool control = b < 0x20 || b == 0x7F || (!utf8 && b >= 0x80 && b <= 0x9F);
    if ((control && !acted_on) || (b >= 0x80 && (utf8 || eight_bit))) {
      return code_page_glyph(page, b, utf8);
    }
    return {&c, 1};
  });
}

}  // namespace kz
