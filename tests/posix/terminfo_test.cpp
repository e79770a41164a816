// The terminfo reader against real entries of the installed database.
#include "platform/posix/terminfo.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/keys.hpp"

// After every other header: its capability macros would rename words below.
#include <term.h>
#undef columns
#undef lines
#undef tab

namespace kz {
namespace {

TEST(Terminfo, NoTypeAndUnknownTypeLeaveTheTableAlone) {
  for (const char* type : {static_cast<const char*>(nullptr), "", "no-such-terminal-type"}) {
    const terminfo_facts facts = terminfo_read(type);
    EXPECT_FALSE(facts.found);
    EXPECT_TRUE(facts.cursor_addressing);
    EXPECT_TRUE(facts.keys.empty());
  }
}

TEST(Terminfo, DumbCannotPlaceTheCursor) { EXPECT_FALSE(terminfo_read("dumb").cursor_addressing); }

// Every sequence sent is ANSI: an entry whose cursor motion is another kind is no screen.
TEST(Terminfo, OnlyAnsiCursorMotionPlacesTheCursor) {
  const struct {
    const char* type;
    bool ansi;
  } cases[] = {
      {"xterm", true}, {"linux", true},      {"screen", true},  {"vt100", true},  // with padding
      {"vt220", true}, {"vt220-8bit", true}, {"vt52", false},   {"adm3a", false},
      {"wy50", false}, {"hp2621", false},    {"tvi925", false},
  };
  for (const auto& c : cases) {
    const terminfo_facts facts = terminfo_read(c.type);
    if (!facts.found) {
      continue;  // not in this terminfo database (ncurses-term holds the rarer ones)
    }
    EXPECT_EQ(facts.cursor_addressing, c.ansi) << c.type;
  }
}

TEST(Terminfo, XtermNamesItsKeysAndErases) {
  const terminfo_facts facts = terminfo_read("xterm");
  ASSERT_TRUE(facts.found);
  EXPECT_TRUE(facts.cursor_addressing);
  EXPECT_TRUE(facts.back_colour_erase);
  EXPECT_TRUE(facts.erase_characters);
  bool up_found = false;
  for (const terminfo_key& key : facts.keys) {
    if (key.key_code == kz::keys::up) {
      up_found = true;
      EXPECT_EQ(key.sequence, "\x1bOA");  // the entry gives application cursor-key mode
    }
  }
  EXPECT_TRUE(up_found);
}

// The reader takes the capabilities by their place in the entry: they must be the ones the
// library gives by name, key for key, for entries of every family.
TEST(Terminfo, CapabilitiesByPlaceAreTheNamedOnes) {
  const std::pair<const char*, std::uint16_t> named_keys[] = {
      {"kcuu1", keys::up},     {"kcud1", keys::down}, {"kcub1", keys::left}, {"kcuf1", keys::right},
      {"khome", keys::home},   {"kend", keys::end},   {"kpp", keys::pgup},   {"knp", keys::pgdn},
      {"kich1", keys::insert}, {"kdch1", keys::del},  {"kf1", keys::f1},     {"kf2", keys::f2},
      {"kf3", keys::f3},       {"kf4", keys::f4},     {"kf5", keys::f5},     {"kf6", keys::f6},
      {"kf7", keys::f7},       {"kf8", keys::f8},     {"kf9", keys::f9},     {"kf10", keys::f10},
      {"kf11", keys::f11},     {"kf12", keys::f12},   {"ka1", keys::home},   {"kc1", keys::end},
  };
  const auto named = [](const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    return value == nullptr || value == reinterpret_cast<const char*>(-1) ? std::string()
                                                                          : std::string(value);
  };
  for (const char* type : {"xterm", "xterm-256color", "linux", "rxvt", "screen", "tmux-256color",
                           "vt220", "vt220-8bit", "putty", "cons25"}) {
    const terminfo_facts facts = terminfo_read(type);
    int error = 0;
    if (!facts.found || setupterm(type, -1, &error) != 0) {
      continue;  // not in this terminfo database
    }
    std::vector<std::pair<std::string, std::uint16_t>> expected;
    for (const auto& [name, key_code] : named_keys) {
      const std::string sequence = named(name);
      const auto first = sequence.empty() ? 0 : static_cast<unsigned char>(sequence[0]);
      if (sequence.size() >= 2 && (first == 0x1B || first == 0x9B || first == 0x8F)) {
        expected.emplace_back(sequence, key_code);
      }
    }
    const bool back_colour_erase = tigetflag(const_cast<char*>("bce")) > 0;
    const bool erase_characters = named("ech") == "\x1b[%p1%dX";
    del_curterm(cur_term);
    std::vector<std::pair<std::string, std::uint16_t>> read;
    for (const terminfo_key& key : facts.keys) {
      read.emplace_back(key.sequence, key.key_code);
    }
    EXPECT_EQ(read, expected) << type;
    EXPECT_EQ(facts.back_colour_erase, back_colour_erase) << type;
    EXPECT_EQ(facts.erase_characters, erase_characters) << type;
  }
}

// The alternate screen is the entry's smcup and rmcup where they switch screens (?47, ?1047,
// ?1049), padding out and CSI as ESC [; where smcup does something else, or is missing, there
// is none.
TEST(Terminfo, AlternateScreenOnlyWhereTheEntrySwitches) {
  const struct {
    const char* type;
    const char* enter;
    const char* leave;
  } cases[] = {
      {"xterm", "\x1b[?1049h\x1b[22;0;0t", "\x1b[?1049l\x1b[23;0;0t"},
      {"screen", "\x1b[?1049h", "\x1b[?1049l"},
      {"tmux-256color", "\x1b[?1049h", "\x1b[?1049l"},
      {"rxvt-unicode", "\x1b[?1049h", "\x1b[r\x1b[?1049l"},
      {"xterm-r6",
       "\x1b"
       "7\x1b[?47h",
       "\x1b[2J\x1b[?47l\x1b"
       "8"},
      {"mgt", "\x1b[?1048h\x1b[?1047h", "\x1b[?1047l\x1b[?1048l"},
      {"xterm-8bit", "\x1b[?1049h", "\x1b[?1049l"},
      {"vt100", "", ""},
      {"linux", "", ""},
      {"vt220", "", ""},
      // smcup sets a mode, or clears and sets a scroll region, with padding: no second screen.
      {"amiga-vnc", "", ""},
      {"aaa", "", ""},
  };
  for (const auto& c : cases) {
    const terminfo_facts facts = terminfo_read(c.type);
    if (!facts.found) {
      continue;  // not in this terminfo database (ncurses-term holds the rarer ones)
    }
    EXPECT_EQ(facts.enter_screen, c.enter) << c.type;
    EXPECT_EQ(facts.leave_screen, c.leave) << c.type;
  }
  EXPECT_TRUE(terminfo_read("no-such-terminal-type").enter_screen.empty());
}

// The entries of tmux and GNU screen erase in their default colours: blanks are sent there.
TEST(Terminfo, EntriesWithoutBackColourErase) {
  for (const char* type : {"tmux-256color", "screen", "vt100"}) {
    const terminfo_facts facts = terminfo_read(type);
    if (!facts.found) {
      continue;
    }
    EXPECT_FALSE(facts.back_colour_erase) << type;
  }
}

}  // namespace
}  // namespace kz
