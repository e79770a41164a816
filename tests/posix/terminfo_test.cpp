// The terminfo reader against real entries of the installed database.
#include "platform/posix/terminfo.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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

// The library refuses a hard-copy entry (a teletype, a printer) with its own error value: such
// a terminal is no screen. A generic entry is refused too, but as a missing one is: the
// program assumes an ANSI terminal there, as it does without an entry.
TEST(Terminfo, HardCopyIsNoScreenButAGenericEntryIsAsMissing) {
  const struct {
    const char* type;
    bool refused_as_hard_copy;
  } cases[] = {
      {"tty33", true}, {"lpr", true},      {"dumb-emacs-ansi", true},
      {"tty43", true}, {"unknown", false}, {"ibm327x", false},
  };
  for (const auto& c : cases) {
    int error = 0;
    TERMINAL* const before = cur_term;
    const int result = setupterm(c.type, -1, &error);
    if (cur_term != before) {
      del_curterm(cur_term);  // loaded even where it is refused as hard copy
    }
    if (result != 0 && error != 1 && c.refused_as_hard_copy) {
      continue;  // not in this terminfo database
    }
    const terminfo_facts facts = terminfo_read(c.type);
    EXPECT_EQ(facts.is_hard_copy, c.refused_as_hard_copy) << c.type;
    EXPECT_EQ(facts.cursor_addressing, !c.refused_as_hard_copy) << c.type;
    EXPECT_FALSE(facts.found) << c.type;
  }
}

// The strings the presenter sends, as they are sent: padding is tputs' to do, never text.
TEST(Terminfo, VideoAttributesAndTheLineSetAsSent) {
  const struct {
    const char* type;
    int colours;
    bool always_utf8;
    terminfo_strings strings;
  } cases[] = {
      // Padding ($<2>) that the terminal's flow control makes needless is left out.
      {"vt100",
       0,
       false,
       {"\x1b[7m", "\x1b[7m", "\x1b[1m", "\x1b[m\x0f", "\x0e", "\x0f", "\x1b(B\x1b)0", ""}},
      {"vt220",
       0,
       false,
       {"\x1b[7m", "\x1b[7m", "\x1b[1m", "\x1b[m\x1b(B", "\x1b(0", "\x1b(B", "\x1b)0", ""}},
      {"xterm-256color",
       256,
       false,
       {"\x1b[7m", "\x1b[7m", "\x1b[1m", "\x1b(B\x1b[m", "\x1b(0", "\x1b(B", "", ""}},
      {"linux",
       8,
       true,
       {"\x1b[7m", "\x1b[7m", "\x1b[1m", "\x1b[m\x0f", "\x0e", "\x0f", "\x1b)0", ""}},
      // Reverse video, no bold, no line-drawing set.
      {"sun", 0, false, {"\x1b[7m", "\x1b[7m", "", "\x1b[m", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    terminfo_facts facts = terminfo_read(c.type);
    if (!facts.found) {
      continue;
    }
    EXPECT_EQ(facts.colours, c.colours) << c.type;
    EXPECT_EQ(facts.always_utf8, c.always_utf8) << c.type;
    EXPECT_EQ(facts.magic_cookie, -1) << c.type;
    const terminfo_strings& s = facts.strings;
    EXPECT_EQ(s.reverse, c.strings.reverse) << c.type;
    EXPECT_EQ(s.standout, c.strings.standout) << c.type;
    EXPECT_EQ(s.bold, c.strings.bold) << c.type;
    EXPECT_EQ(s.reset, c.strings.reset) << c.type;
    EXPECT_EQ(s.enter_lines, c.strings.enter_lines) << c.type;
    EXPECT_EQ(s.exit_lines, c.strings.exit_lines) << c.type;
    EXPECT_EQ(s.enable_lines, c.strings.enable_lines) << c.type;
    EXPECT_EQ(s.line_pairs.empty(), c.strings.enter_lines.empty()) << c.type;
  }
  // A magic-cookie terminal: each change of attribute takes a cell of the screen.
  const terminfo_facts cookie = terminfo_read("prism9-8");
  if (cookie.found) {
    EXPECT_EQ(cookie.magic_cookie, 1);
  }
}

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
                           "vt100", "vt220", "vt220-8bit", "putty", "cons25", "prism9-8"}) {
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
    const int colours = std::max(tigetnum(const_cast<char*>("colors")), 0);
    const int magic_cookie = std::max(tigetnum(const_cast<char*>("xmc")), -1);
    // These entries' padding is all of the kind that their flow control makes needless.
    const auto unpadded = [&](const char* name) {
      std::string value = named(name);
      for (std::size_t at; (at = value.find("$<")) != std::string::npos;) {
        value.erase(at, value.find('>', at) - at + 1);
      }
      return value;
    };
    const std::vector<std::string> strings_by_name = {
        unpadded("rev"),   unpadded("smso"),  unpadded("bold"),  unpadded("sgr0"),
        unpadded("smacs"), unpadded("rmacs"), unpadded("enacs"), named("acsc")};
    del_curterm(cur_term);
    const terminfo_strings& s = facts.strings;
    EXPECT_EQ((std::vector<std::string>{s.reverse, s.standout, s.bold, s.reset, s.enter_lines,
                                        s.exit_lines, s.enable_lines, s.line_pairs}),
              strings_by_name)
        << type;
    EXPECT_EQ(facts.colours, colours) << type;
    EXPECT_EQ(facts.magic_cookie, magic_cookie) << type;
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
