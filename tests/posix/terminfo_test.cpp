// The terminfo reader against real entries of the installed database.
#include "platform/posix/terminfo.hpp"

#include <gtest/gtest.h>

#include <string>

#include "console/keys.hpp"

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
