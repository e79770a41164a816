// The run's characters: every start of the program selects the code page and the terminal's
// character set that the machine read, so runs of one process do not inherit each other's.
#include <gtest/gtest.h>

#include <string>

#include "console/code_page_text.hpp"
#include "fake/program_run.hpp"

namespace {

TEST(RunCharacters, EachStartSelectsTheMachinesCharacters) {
  struct characters_case {
    const char* name;
    kz::character_choice choice;
    int code_page;
    std::string glyph_84;      // byte 0x84 in UTF-8
    std::string eight_bit_84;  // and on a terminal that is not UTF-8
  };
  const characters_case cases[] = {
      {"the default", {}, 437, "ä", "a"},
      {"KZCP", {"866", 437, false}, 866, "Д", "?"},
      {"after KZCP, the default again", {}, 437, "ä", "a"},
      {"the system's code page", {"", 850, false}, 850, "ä", "a"},
      {"KZCP over the system's", {"866 ", 850, false}, 866, "Д", "?"},
      {"an unknown KZCP leaves the system's", {"1252", 852, false}, 852, "ä", "a"},
      {"a Latin-1 terminal", {"", 437, true}, 437, "ä", "\xE4"},
      {"then an ASCII one", {"", 437, false}, 437, "ä", "a"},
  };
  kz_test::fake_platform fake;
  for (const characters_case& c : cases) {
    fake.chosen_characters = c.choice;
    kz_test::start_program(fake);
    EXPECT_EQ(kz::selected_code_page(), c.code_page) << c.name;
    EXPECT_EQ(kz::code_page_glyph(kz::console_code_page(), 0x84, true), c.glyph_84) << c.name;
    EXPECT_EQ(kz::code_page_glyph(kz::console_code_page(), 0x84, false), c.eight_bit_84) << c.name;
  }
}

}  // namespace
