// The presenter's bytes as each kind of terminal's entry makes it draw, fed to a small model of
// a VT100-like terminal without colours: the bar in reverse, the lines in the entry's own set and
// nothing else while the set is on; and a colour terminal in a UTF-8 locale keeping the bytes it
// has always had, byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "console/keys.hpp"
#include "console/utf8.hpp"
#include "fake/program_run.hpp"
#include "platform/posix/presenter.hpp"
#include "platform/posix/terminfo.hpp"

namespace kz {
namespace {

// Every present of a menu run on the recording machine: the menu, a Down, the information
// screen and back, Esc.
const std::vector<kz_test::fake_platform::presented_screen>& menu_run() {
  static const auto presents = [] {
    kz_test::recording_platform machine;
    machine.set_env("PATH", "/usr/bin:/bin");
    machine.set_time(1993, 3, 5, 9, 0, 0);
    machine.free = 123'456'789;
    machine.cwd = "/home/user/projects";
    machine.key(keys::down);
    machine.key(keys::f1);
    machine.key(keys::esc);
    machine.key(keys::esc);
    EXPECT_EQ(kz_test::run_program(machine, " MENU \"T:Tools\" Editor \"Paint Shop\" Quit"), 0);
    return machine.presented;
  }();
  return presents;
}

// All the bytes the presenter sends for the run, the teardown included, on the entry's terminal;
// colours false: as under NO_COLOR.
std::string run_bytes(const terminfo_facts& entry, bool utf8, bool colours = true) {
  presenter_state p;
  presenter_reset(p, window_size{}, utf8);
  presenter_use_entry(p, entry);
  std::string out;
  for (const auto& present : menu_run()) {
    screen_frame frame = present.frame;
    frame.cells = &present.cells;
    frame.colours = colours;
    out += presenter_render(p, frame);
  }
  out += presenter_teardown(p);
  return out;
}

// VT100's line-drawing characters as it shows them.
const std::map<char, char32_t> vt100_lines = {
    {'q', U'─'}, {'x', U'│'}, {'l', U'┌'}, {'k', U'┐'}, {'m', U'└'}, {'j', U'┘'}, {'t', U'├'},
    {'u', U'┤'}, {'w', U'┬'}, {'v', U'┴'}, {'n', U'┼'}, {'a', U'▒'}, {'`', U'◆'},
};

struct video_cell {
  char32_t ch = U'.';
  bool bold = false;
  bool reverse = false;
};

// Enough of a VT100 without colours for the presenter's bytes: the moves, SGR 0, 1 and 7 (any
// colour parameter is noted as a fault), the erases (which give plain blanks: no terminal
// erases in reverse), DECTCEM, DECSC and DECRC, and the character sets: ESC ( and ESC ) designate
// G0 and G1 (0 the line-drawing set), SO and SI shift between them. A character outside the
// line-drawing set, or a sequence other than one that leaves it, while it is on is a fault.
struct video_terminal {
  std::array<video_cell, screen_cells> grid{};
  int row = screen_rows - 1;
  int column = 0;
  bool bold = false;
  bool reverse = false;
  std::array<char, 2> sets = {'B', 'B'};
  int shift = 0;
  std::vector<std::string> faults;

  video_cell& at(int r, int c) { return grid[static_cast<std::size_t>(r * screen_columns + c)]; }
  bool in_lines() const { return sets[static_cast<std::size_t>(shift)] == '0'; }

  void put(char32_t ch) {
    if (in_lines() && ch < 0x80) {
      const auto line = vt100_lines.find(static_cast<char>(ch));
      if (line == vt100_lines.end()) {
        faults.push_back("a character outside the line-drawing set while it is on");
      } else {
        ch = line->second;
      }
    }
    at(row, column) = video_cell{ch, bold, reverse};
    column = std::min(column + 1, screen_columns - 1);
  }

  void erase(int from, int to) {
    for (int c = from; c < to; ++c) {
      at(row, c) = video_cell{U' ', false, false};
    }
  }

  void feed(std::string_view bytes, bool utf8) {
    for (std::size_t i = 0; i < bytes.size();) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1B) {
        i = escape(bytes, i + 1);
      } else if (b == 0x0E || b == 0x0F) {
        shift = b == 0x0E ? 1 : 0;
        ++i;
      } else if (b == '\r' || b == '\n' || b == '\b') {
        column = b == '\r' ? 0 : b == '\b' ? std::max(column - 1, 0) : column;
        row = b == '\n' ? std::min(row + 1, screen_rows - 1) : row;
        ++i;
      } else if (b < 0x20 || b == 0x7F) {
        faults.push_back("a control byte " + std::to_string(b));
        ++i;
      } else if (utf8) {
        const utf8_sequence seq = decode_utf8_sequence(bytes.substr(i));
        put(seq.code_point);
        i += std::max<std::size_t>(seq.length, 1);
      } else {
        put(b);
        ++i;
      }
    }
  }

  std::size_t escape(std::string_view bytes, std::size_t i) {
    const char kind = bytes[i];
    if (in_lines() && kind != '(' && kind != ')') {
      faults.push_back("a sequence while the line-drawing set is on");
    }
    if (kind == '(' || kind == ')') {
      sets[kind == '(' ? 0 : 1] = bytes[i + 1];
      return i + 2;
    }
    if (kind == '7' || kind == '8') {
      return i + 1;
    }
    ++i;
    const bool private_mode = bytes[i] == '?';
    i += private_mode ? 1 : 0;
    std::vector<int> ps(1, 0);
    for (; bytes[i] == ';' || (bytes[i] >= '0' && bytes[i] <= '9'); ++i) {
      if (bytes[i] == ';') {
        ps.push_back(0);
      } else {
        ps.back() = ps.back() * 10 + (bytes[i] - '0');
      }
    }
    const char final_byte = bytes[i];
    const int n = std::max(ps[0], 1);
    if (private_mode) {
      return i + 1;
    }
    switch (final_byte) {
      case 'H':
        row = ps[0] - 1;
        column = ps.size() > 1 ? ps[1] - 1 : 0;
        break;
      case 'A':
        row -= n;
        break;
      case 'B':
        row += n;
        break;
      case 'C':
        column += n;
        break;
      case 'D':
        column -= n;
        break;
      case 'J':
        for (int r = 0; r < screen_rows; ++r) {
          std::swap(row, r);
          erase(0, screen_columns);
          std::swap(row, r);
        }
        break;
      case 'K':
        erase(column, screen_columns);
        break;
      case 'X':
        erase(column, std::min(screen_columns, column + n));
        break;
      case 'm':
        for (const int p : ps) {
          if (p == 0) {
            bold = reverse = false;
          } else if (p == 1 || p == 7) {
            (p == 1 ? bold : reverse) = true;
          } else {
            faults.push_back("SGR parameter " + std::to_string(p));
          }
        }
        break;
      default:
        faults.push_back(std::string("a sequence ending in ") + final_byte);
    }
    return i + 1;
  }
};

// VT100's set as its entry gives it.
constexpr const char* vt100_pairs = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

terminfo_facts entry_of(int colours, bool bce_and_ech, terminfo_strings strings) {
  terminfo_facts facts;
  facts.found = true;
  facts.colours = colours;
  facts.back_colour_erase = facts.erase_characters = bce_and_ech;
  facts.strings = std::move(strings);
  return facts;
}

// The last menu of the run (after the information screen, the bar on B), on terminals without
// colours or under NO_COLOR: the bar and only the bar in reverse, the frame's corner a line
// where the terminal's set or UTF-8 draws lines, and the way out leaving the set.
TEST(PresenterEntries, WithoutColoursTheBarStandsInReverseAndLinesInTheSet) {
  const terminfo_facts vt100 = entry_of(
      0, false,
      {"\x1b[7m", "\x1b[7m", "\x1b[1m", "\x1b[m\x0f", "\x0e", "\x0f", "\x1b(B\x1b)0", vt100_pairs});
  // xterm's entry, drawn under NO_COLOR: it erases in the colour set and in place.
  const terminfo_facts xterm = entry_of(
      256, true,
      {"\x1b[7m", "\x1b[7m", "\x1b[1m", "\x1b(B\x1b[m", "\x1b(0", "\x1b(B", "", vt100_pairs});
  // sun: reverse video and no line-drawing set.
  const terminfo_facts sun = entry_of(0, false, {"\x1b[7m", "\x1b[7m", "", "\x1b[m"});
  const struct {
    const char* what;
    terminfo_facts entry;
    bool utf8;
    bool colours;
    char32_t corner;
  } cases[] = {
      {"vt100 in the C locale", vt100, false, true, U'┌'},
      {"vt100 in UTF-8", vt100, true, true, U'╔'},
      {"xterm under NO_COLOR, C locale", xterm, false, false, U'┌'},
      {"xterm under NO_COLOR, UTF-8", xterm, true, false, U'╔'},
      {"sun in the C locale: the stand-ins", sun, false, true, U'+'},
  };
  for (const auto& c : cases) {
    video_terminal t;
    t.feed(run_bytes(c.entry, c.utf8, c.colours), c.utf8);
    EXPECT_EQ(t.faults, std::vector<std::string>{}) << c.what;
    EXPECT_EQ(t.at(0, 0).ch, c.corner) << c.what;
    EXPECT_FALSE(t.in_lines()) << c.what << ": the set is left at the end";
    // The bar's whole width on B (its blanks too), and A's row beside it.
    for (int column = 32; column < 48; ++column) {
      EXPECT_TRUE(t.at(9, column).reverse) << c.what << ", column " << column;
      EXPECT_FALSE(t.at(8, column).reverse) << c.what << ", column " << column;
    }
    EXPECT_EQ(t.at(9, 34).ch, U'B') << c.what;
  }
}

// No terminal erases in reverse (tmux gives plain blanks for ECH under SGR 7): blanks in
// reverse go out as blanks, in place, to the row's end and after a clear in reverse alike.
TEST(PresenterEntries, BlanksInReverseAreNeverErased) {
  const terminfo_facts xterm = entry_of(
      256, true,
      {"\x1b[7m", "\x1b[7m", "\x1b[1m", "\x1b(B\x1b[m", "\x1b(0", "\x1b(B", "", vt100_pairs});
  for (const bool full_clear : {false, true}) {
    presenter_state p;
    presenter_reset(p, window_size{}, true);
    presenter_use_entry(p, xterm);
    cell_grid cells{};
    for (int column = 0; column < screen_columns; ++column) {
      cells[static_cast<std::size_t>(column)] = cell{' ', 0x70, true};
      cells[static_cast<std::size_t>(screen_columns + column)] = cell{' ', 0x70, true};
      // A blank in the bold frame's colours may be erased: it looks the same.
      cells[static_cast<std::size_t>(2 * screen_columns + column)] = cell{' ', 0x1F, true};
    }
    cells[0] = cell{'A', 0x07, true};
    cells[40] = cell{'B', 0x07, true};
    screen_frame frame;
    frame.cells = &cells;
    frame.colours = false;
    frame.full_clear = full_clear;
    frame.clear_attribute = 0x70;
    video_terminal t;
    t.feed(presenter_render(p, frame), true);
    EXPECT_EQ(t.faults, std::vector<std::string>{});
    for (int column = 1; column < screen_columns; ++column) {
      if (column != 40) {
        EXPECT_TRUE(t.at(0, column).reverse) << full_clear << ", row 0 column " << column;
      }
      EXPECT_TRUE(t.at(1, column).reverse) << full_clear << ", row 1 column " << column;
      EXPECT_FALSE(t.at(2, column).reverse) << full_clear << ", row 2 column " << column;
    }
  }
}

// Without colours a blank shows only whether it stands in reverse, and every terminal's erase
// gives plain blanks: after a clear in an attribute that is not reverse, the screen's blanks are
// not sent again, also where the terminal erases in its default colours (no bce: VT100, sun), as
// a screen saver that clears every second would keep a serial line busy with them. Blanks in
// reverse are still sent.
TEST(PresenterEntries, WithoutColoursAClearIsNotFollowedByItsBlanks) {
  const terminfo_facts vt100 = entry_of(
      0, false,
      {"\x1b[7m", "\x1b[7m", "\x1b[1m", "\x1b[m\x0f", "\x0e", "\x0f", "\x1b(B\x1b)0", vt100_pairs});
  const terminfo_facts sun = entry_of(0, false, {"\x1b[7m", "\x1b[7m", "", "\x1b[m"});
  const terminfo_facts xterm = entry_of(
      256, true,
      {"\x1b[7m", "\x1b[7m", "\x1b[1m", "\x1b(B\x1b[m", "\x1b(0", "\x1b(B", "", vt100_pairs});
  const struct {
    const char* what;
    terminfo_facts entry;
    bool colours;
    std::uint8_t attribute;
    bool blanks_sent;
  } cases[] = {
      {"vt100, bold", vt100, true, 0x1F, false},
      {"vt100, plain", vt100, true, 0x07, false},
      {"sun, bold it cannot show", sun, true, 0x1F, false},
      {"xterm under NO_COLOR", xterm, false, 0x1F, false},
      {"vt100, reverse", vt100, true, 0x70, true},
  };
  for (const auto& c : cases) {
    presenter_state p;
    presenter_reset(p, window_size{}, false);
    presenter_use_entry(p, c.entry);
    cell_grid cells{};
    cells.fill(cell{' ', c.attribute, true});
    cells[0] = cell{'A', c.attribute, true};
    cells[screen_cells - 1] = cell{'B', c.attribute, true};
    screen_frame frame;
    frame.cells = &cells;
    frame.colours = c.colours;
    frame.full_clear = true;
    frame.clear_attribute = c.attribute;
    const std::string bytes(presenter_render(p, frame));
    video_terminal t;
    t.feed(bytes, false);
    EXPECT_EQ(t.faults, std::vector<std::string>{}) << c.what;
    EXPECT_EQ(t.at(0, 0).ch, U'A') << c.what;
    EXPECT_EQ(t.at(screen_rows - 1, screen_columns - 1).ch, U'B') << c.what;
    const bool reverse = c.blanks_sent;
    EXPECT_EQ(t.at(12, 40).reverse, reverse) << c.what;
    EXPECT_EQ(bytes.size() > std::size_t{screen_cells}, c.blanks_sent)
        << c.what << ": " << bytes.size() << " bytes";
  }
}

// A line glyph after a change of attributes that reset the rendition: vt100's reset also
// shifts the set out, so the presenter enters it again.
TEST(PresenterEntries, TheSetIsEnteredAgainAfterEveryReset) {
  const terminfo_facts vt100 = entry_of(
      0, false,
      {"\x1b[7m", "\x1b[7m", "\x1b[1m", "\x1b[m\x0f", "\x0e", "\x0f", "\x1b(B\x1b)0", vt100_pairs});
  presenter_state p;
  presenter_reset(p, window_size{}, false);
  presenter_use_entry(p, vt100);
  cell_grid cells{};
  const std::uint8_t attributes[] = {0x1F, 0x71, 0x1F, 0x71, 0x07};
  for (int column = 0; column < 5; ++column) {
    cells[static_cast<std::size_t>(column)] = cell{0xCD, attributes[column], true};
  }
  cells[5] = cell{'A', 0x07, true};
  screen_frame frame;
  frame.cells = &cells;
  video_terminal t;
  const std::string bytes(presenter_render(p, frame));
  t.feed(bytes, false);
  EXPECT_EQ(t.faults, std::vector<std::string>{});
  for (int column = 0; column < 5; ++column) {
    EXPECT_EQ(t.at(0, column).ch, U'─') << column;
    EXPECT_EQ(t.at(0, column).reverse, column % 2 == 1) << column;
  }
  EXPECT_EQ(t.at(0, 5).ch, U'A');
  EXPECT_EQ(bytes.find("\x1b(B\x1b)0"), bytes.rfind("\x1b(B\x1b)0")) << "enacs once";
  // Every way out ends the set, even where the record says it is off (a write cut short).
  EXPECT_EQ(std::string(presenter_teardown(p)).substr(0, 1), "\x0f");
  EXPECT_EQ(std::string(presenter_teardown_unseen(p)).substr(0, 1), "\x0f");
  EXPECT_EQ(presenter_fault_reset(p), "\x0f\x1b[m\x0f\x1b[?25h");
}

std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : bytes) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  }
  return hash;
}

TEST(PresenterEntries, ColourTerminalsInUtf8KeepTheirBytes) {
  const struct {
    const char* type;
    std::size_t size;
    std::uint64_t hash;
  } cases[] = {
      {"xterm-256color", 14405, 13162003222461431315ULL},
      {"tmux-256color", 16514, 10155200413326194401ULL},
      {"linux", 14405, 13162003222461431315ULL},
  };
  for (const auto& c : cases) {
    const terminfo_facts entry = terminfo_read(c.type);
    if (!entry.found) {
      continue;
    }
    const std::string bytes = run_bytes(entry, true);
    EXPECT_EQ(bytes.size(), c.size) << c.type;
    EXPECT_EQ(fnv1a(bytes), c.hash) << c.type;
  }
}

}  // namespace
}  // namespace kz
