// KZOUT on the fake machine: the chosen item's own text or whole number as the last line of
// standard output, for every way of choosing, in the full-screen menu and the plain list; the
// values and their errors; nothing written without a choice; menus past the 8-bit errorlevel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.hpp"
#include "fake/program_run.hpp"
#include "menu/menu_answer.hpp"
#include "menu/menu_items.hpp"

namespace {

using kz_test::fake_platform;
namespace keys = kz::keys;

const char* const deploy_tail = " MENU T:Deploy Staging \"Paint Shop\" Quit,Rollback";

// " MENU" and n items named i1, i2 and so on.
std::string numbered_tail(int n) {
  std::string tail = " MENU";
  tail.reserve(static_cast<std::size_t>(n) * 8);
  for (int i = 1; i <= n; ++i) {
    tail += " i" + std::to_string(i);
  }
  return tail;
}

struct choice {
  const char* name;
  bool plain;  // the plain list of ACCESSIBLE
  std::vector<std::uint16_t> keys;
  int item;
};

struct setting {
  const char* name;
  const char* value;  // nullptr: unset
  kz::answer_output kind;
};

TEST(MenuAnswer, EveryWayOfChoosingWritesTheItemAsAsked) {
  const std::vector<choice> choices = {
      {"Enter on the first item", false, {keys::enter}, 1},
      {"Down and Enter", false, {keys::down, keys::enter}, 2},
      {"a letter", false, {'c'}, 3},
      {"End and Enter", false, {keys::end, keys::enter}, 4},
      {"F7 as A", false, {keys::f7}, 1},
      {"F8 as B", false, {keys::f8}, 2},
      {"F9 as C", false, {keys::f9}, 3},
      {"F10 as D", false, {keys::f10}, 4},
      {"plain list, Down and Enter", true, {keys::down, keys::enter}, 2},
      {"plain list, a letter", true, {'D'}, 4},
      {"plain list, F9 as C", true, {keys::f9}, 3},
  };
  // Values past the 255 characters that other environment values are cut to.
  const std::string blanks(300, ' ');
  const std::string text_after_blanks = blanks + "text";
  const std::string number_in_blanks = blanks + "number" + blanks;
  const std::vector<setting> settings = {
      {"unset", nullptr, kz::answer_output::none},
      {"empty", "", kz::answer_output::none},
      {"blanks", "  ", kz::answer_output::none},
      {"text", "text", kz::answer_output::text},
      {"TEXT", "TEXT", kz::answer_output::text},
      {"Text with a batch file's trailing blank", "Text ", kz::answer_output::text},
      {"number", "number", kz::answer_output::number},
      {"NUMBER around blanks and a tab", " \tNUMBER ", kz::answer_output::number},
      {"text after 300 blanks", text_after_blanks.c_str(), kz::answer_output::text},
      {"number between 300 blanks", number_in_blanks.c_str(), kz::answer_output::number},
  };
  const std::vector<std::string> texts = {"Staging", "Paint Shop", "Quit", "Rollback"};
  for (const choice& c : choices) {
    for (const setting& s : settings) {
      fake_platform fake;
      if (c.plain) {
        fake.set_env("ACCESSIBLE", "1");
      }
      if (s.value != nullptr) {
        fake.set_env("KZOUT", s.value);
      }
      for (const std::uint16_t k : c.keys) {
        fake.key(k);
      }
      const std::string what = std::string(c.name) + ", KZOUT " + s.name;
      EXPECT_EQ(kz_test::run_program(fake, deploy_tail), c.item) << what;
      std::string expected;
      if (s.kind == kz::answer_output::text) {
        expected = texts[static_cast<std::size_t>(c.item - 1)] + "\n";
      } else if (s.kind == kz::answer_output::number) {
        expected = std::to_string(c.item) + "\n";
      }
      EXPECT_EQ(fake.out, expected) << what;
      // The chosen item is still shown as it always was.
      const std::string executing = "Executing: " + texts[static_cast<std::size_t>(c.item - 1)];
      if (c.plain) {
        EXPECT_NE(fake.terminal_text.find(executing), std::string::npos) << what;
      } else {
        EXPECT_TRUE(kz_test::screen_contains(fake, executing)) << what;
      }
    }
  }
}

TEST(MenuAnswer, SettingValues) {
  struct value_case {
    const char* value;
    kz::answer_output kind;
  };
  const std::vector<value_case> cases = {
      {"", kz::answer_output::none},
      {" \t ", kz::answer_output::none},
      {"text", kz::answer_output::text},
      {"tExT\t", kz::answer_output::text},
      {"number", kz::answer_output::number},
      {"  Number", kz::answer_output::number},
      {"txt", kz::answer_output::unknown},
      {"texts", kz::answer_output::unknown},
      {"te xt", kz::answer_output::unknown},
      {"1", kz::answer_output::unknown},
      {"\"text\"", kz::answer_output::unknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kz::answer_setting_of(c.value).kind, c.kind) << '"' << c.value << '"';
  }
  EXPECT_EQ(kz::answer_setting_of("  txt ").value, "txt");
}

// The text is the whole item as the script gave it: every word as the word rules cut it,
// quotes and commas applied, and not cut to the box.
TEST(MenuAnswer, TextIsTheWholeWordAsGiven) {
  const std::string long_word(100, 'w');
  struct text_case {
    const char* name;
    std::string tail;
    std::vector<std::uint16_t> keys;
    std::string text;
  };
  const std::vector<text_case> cases = {
      {"a quoted word keeps its blanks and comma",
       " MENU \"  Paint, Shop  \" b",
       {keys::enter},
       "  Paint, Shop  "},
      {"a word spans the arguments it was quoted across",
       " MENU x \"Paint Shop\"",
       {'b'},
       "Paint Shop"},
      {"commas separate words", " MENU a,b,,c", {'c'}, "c"},
      {"a quote after word characters ends the word", " MENU abc\"def", {'b'}, "def"},
      {"an open quote runs to the end", " MENU x \"to the end, all", {'b'}, "to the end, all"},
      {"a word past 76 characters whole", " MENU " + long_word, {keys::enter}, long_word},
      {"a tab inside a word", " MENU a\tb", {keys::enter}, "a\tb"},
      {"options and directives are no items", " MENU DEBUG T:Title NC one two", {'b'}, "two"},
  };
  for (const auto& c : cases) {
    fake_platform fake;
    fake.set_env("KZOUT", "text");
    for (const std::uint16_t k : c.keys) {
      fake.key(k);
    }
    kz_test::run_program(fake, c.tail);
    const std::size_t line = fake.out.rfind(c.text + "\n");
    EXPECT_TRUE(line != std::string::npos && line + c.text.size() + 1 == fake.out.size())
        << c.name << ": " << fake.out;
  }
}

TEST(MenuAnswer, EnvironmentItemGivesTheVariablesWholeValue) {
  const std::string value = "  a value of more than thirty-five characters, all of it  ";
  fake_platform fake;
  fake.set_env("KZOUT", "text");
  fake.set_env("LONGONE", value);
  fake.key('b');
  EXPECT_EQ(kz_test::run_program(fake, " MENU first E:longone"), 2);
  EXPECT_EQ(fake.out, value + "\n");
  // The box shows it cut to 35 characters, as always.
  EXPECT_TRUE(kz_test::screen_contains(fake, "B.   a value of more than thirty-five   "));
}

// Characters the code page lacks come out as the script wrote them; the box shows '?'.
TEST(MenuAnswer, TextKeepsWhatTheCodePageLacks) {
  const std::string item = "Caf\xC3\xA9 \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC";  // Café ✓ 日本
  using namespace std::string_literals;
  struct lacking_case {
    const char* name;
    const char* variable;  // set to item in UTF-8, when not null
    std::string tail;
    std::string out;
    std::string shown;  // on the screen, when not empty
  };
  const lacking_case cases[] = {
      // Stored as the character the code page cannot hold, which the terminal shows as '?'.
      {"an item on the command line", nullptr, " MENU \xE2\x9C\x93 \"" + item + "\" Quit",
       item + "\n", "B. Caf\x82 \0 \0\0  "s},
      {"an environment item", "PLACE", " MENU \xE6\x97\xA5 E:PLACE", item + "\n", ""},
      // A byte that is no UTF-8 stays itself on both sides.
      {"a byte that is no UTF-8", nullptr, " MENU \xFF \"a\xFF\xC3\xA9\"", "a\xFF\xC3\xA9\n", ""},
  };
  for (const lacking_case& c : cases) {
    fake_platform fake;
    fake.set_env("KZOUT", "text");
    if (c.variable != nullptr) {
      fake.set_env_utf8(c.variable, item);
    }
    fake.key('b');
    EXPECT_EQ(kz_test::run_utf8_program(fake, c.tail), 2) << c.name;
    EXPECT_EQ(fake.out, c.out) << c.name;
    if (!c.shown.empty()) {
      EXPECT_TRUE(kz_test::screen_contains(fake, c.shown)) << c.name;
    }
  }
}

// Into a pipe or a file the bytes go as given; the terminal's glyphs are the machine's affair.
TEST(MenuAnswer, ControlBytesGoAsGiven) {
  fake_platform fake;
  fake.set_env("KZOUT", "text");
  fake.set_env("ODD", "a\x1B[31mb\x07");
  fake.key(keys::enter);
  EXPECT_EQ(kz_test::run_program(fake, " MENU E:ODD"), 1);
  EXPECT_EQ(*fake.closing_line, "a\x1B[31mb\x07");
}

TEST(MenuAnswer, NumbersGoPastTheErrorlevelsEightBits) {
  struct big_case {
    int items;
    int chosen;
  };
  for (const big_case c : {big_case{300, 300}, big_case{40000, 40000}, big_case{40000, 32768}}) {
    for (const char* kind : {"number", "text"}) {
      fake_platform fake;
      fake.set_env("KZOUT", kind);
      fake.key(keys::end);
      for (int i = c.items; i > c.chosen; --i) {
        fake.key(keys::up);
      }
      fake.key(keys::enter);
      const std::string what = std::to_string(c.chosen) + " of " + std::to_string(c.items);
      EXPECT_EQ(kz_test::run_program(fake, numbered_tail(c.items) + " DEBUG"), c.chosen & 0xFF)
          << what;
      const std::string line =
          std::string(kind) == "number" ? std::to_string(c.chosen) : "i" + std::to_string(c.chosen);
      EXPECT_EQ(fake.out, line + "\n") << what;
      EXPECT_TRUE(kz_test::screen_contains(fake, "Executing: i" + std::to_string(c.chosen)))
          << what;
      EXPECT_TRUE(kz_test::screen_contains(fake, "DOS Errorlevel = " + std::to_string(c.chosen)))
          << what;
    }
  }
}

// A menu past 32,767 items keeps them all; the letters stay Z after the 26th.
TEST(MenuAnswer, NoItemIsLost) {
  fake_platform fake;
  fake.key(keys::esc);
  EXPECT_EQ(kz_test::run_program(fake, numbered_tail(40000)), 0);
  const auto& m = kz::menu_items();
  EXPECT_EQ(m.item_count, 40000);
  EXPECT_EQ(kz::list_get(m.items, 40000), "  Z. i40000  ");
}

// Without a choice, or with an error, nothing is written.
TEST(MenuAnswer, NothingWithoutAChoice) {
  struct quiet_case {
    const char* name;
    std::string tail;
    std::vector<std::pair<const char*, const char*>> env;
    std::uint16_t key;  // 0: none
    int errorlevel;
  };
  const std::vector<quiet_case> cases = {
      {"Esc", deploy_tail, {}, keys::esc, 0},
      {"Esc in the plain list", deploy_tail, {{"ACCESSIBLE", "1"}}, keys::esc, 0},
      {"a missing E: variable", " MENU a E:NOWHERE", {}, keys::enter, 0},
      {"no items", " MENU T:Empty", {}, keys::enter, 0},
      {"KZP out of range", deploy_tail, {{"KZP", "1700"}}, keys::enter, 0},
      {"an unknown KZCP", deploy_tail, {{"KZCP", "123"}}, keys::enter, 0},
      {"an option error", " MENU a DEFAULT=251", {}, keys::enter, 0},
      {"a letter no item bears, then Esc", deploy_tail, {}, 'q', 0},
  };
  for (const auto& c : cases) {
    for (const char* kind : {"text", "number"}) {
      fake_platform fake;
      fake.fail_when_out_of_keys = false;
      fake.set_env("KZOUT", kind);
      for (const auto& [name, value] : c.env) {
        fake.set_env(name, value);
      }
      if (c.key != 0) {
        fake.key(c.key);
      }
      EXPECT_EQ(kz_test::run_program(fake, c.tail), c.errorlevel) << c.name << ", " << kind;
      EXPECT_FALSE(fake.closing_line.has_value()) << c.name << ", " << kind;
      EXPECT_EQ(fake.out, "") << c.name << ", " << kind;
    }
  }
}

TEST(MenuAnswer, AnUnknownValueIsAnErrorBeforeTheMenu) {
  for (const bool plain : {false, true}) {
    for (const std::string& value : {std::string(" txt "), std::string(300, ' ') + "txt"}) {
      fake_platform fake;
      if (plain) {
        fake.set_env("ACCESSIBLE", "1");
      }
      fake.set_env("KZOUT", value);
      fake.key(keys::enter);
      EXPECT_EQ(kz_test::run_program(fake, " MENU T:Deploy DEBUG Staging Quit"), 0);
      const std::string message =
          "KZCHOOSE ERROR: KZOUT environment variable txt is not text or number";
      if (plain) {
        EXPECT_NE(fake.terminal_text.find(message), std::string::npos) << fake.terminal_text;
        EXPECT_NE(fake.terminal_text.find("DOS Errorlevel = 0"), std::string::npos);
        EXPECT_EQ(fake.terminal_text.find("Staging"), std::string::npos);
      } else {
        EXPECT_TRUE(kz_test::screen_contains(fake, message));
        EXPECT_TRUE(kz_test::screen_contains(fake, "DOS Errorlevel = 0"));
        EXPECT_FALSE(kz_test::screen_contains(fake, "Staging"));
      }
      EXPECT_EQ(fake.tones.size(), 3u);
      EXPECT_EQ(fake.out, "");
    }
  }
}

// ASK has its own output: KZOUT changes nothing there, whatever its value.
TEST(MenuAnswer, AskIgnoresTheSetting) {
  for (const char* value : {"text", "number", "bogus"}) {
    fake_platform fake;
    fake.set_env("KZOUT", value);
    fake.stdout_is_terminal = false;
    fake.key('n');
    EXPECT_EQ(kz_test::run_program(fake, " ASK \"Go on? \" YN"), 2) << value;
    EXPECT_EQ(fake.out, "\r\nGo on? n") << value;
  }
}

// The script's own texts are asked for, and kept, only when the text is wanted.
TEST(MenuAnswer, OwnTextsKeptOnlyForText) {
  for (const char* value : {"", "number", "text"}) {
    fake_platform fake;
    fake.set_env("KZOUT", value);
    fake.key(keys::esc);
    kz_test::run_program(fake, deploy_tail);
    const bool text = std::string(value) == "text";
    EXPECT_EQ(fake.command_source_calls, text ? 1 : 0) << value;
    EXPECT_EQ(kz::menu_items().item_sources.size(), text ? 4u : 0u) << value;
  }
}

}  // namespace
