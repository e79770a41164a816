// KZSCREEN on the fake machine: the values and their error; the menu on a screen of its own
// for every way out, the terminal's own screen given back as it was, with the DEBUG line, a
// late error and KZOUT's line after it; the plain list, ASK and a machine without such a screen
// as without the setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "console/own_screen.hpp"
#include "core/exit.hpp"
#include "fake/program_run.hpp"
#include "menu/menu_screen.hpp"

namespace {

using kz_test::fake_platform;
namespace keys = kz::keys;

const char* const tools_tail = " MENU T:Tools Editor Files Quit";

// The shell's text before the program: two lines, the cursor at the start of the third.
void shell_text(fake_platform& fake) {
  fake.tty_rows[0].replace(0, 11, "$ ./tools.sh");
  fake.tty_rows[1].replace(0, 16, "checking out...");
  fake.cursor = kz::screen_position{2, 0};
}

std::string trimmed(const std::string& row) { return row.substr(0, row.find_last_not_of(' ') + 1); }

TEST(OwnScreen, SettingValues) {
  struct value_case {
    const char* value;
    kz::screen_use kind;
  };
  const std::vector<value_case> cases = {
      {"", kz::screen_use::shared},
      {" \t ", kz::screen_use::shared},
      {"restore", kz::screen_use::restore},
      {"RESTORE", kz::screen_use::restore},
      {" Restore\t", kz::screen_use::restore},
      {"restor", kz::screen_use::unknown},
      {"restored", kz::screen_use::unknown},
      {"re store", kz::screen_use::unknown},
      {"1", kz::screen_use::unknown},
      {"\"restore\"", kz::screen_use::unknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kz::screen_setting_of(c.value).kind, c.kind) << '"' << c.value << '"';
  }
  EXPECT_EQ(kz::screen_setting_of(" alt\t").value, "alt");
  EXPECT_EQ(kz::screen_setting_message("alternate"),
            "KZSCREEN environment variable alternate is not restore");
  EXPECT_EQ(kz::screen_setting_message(std::string(30, 'x')),
            "KZSCREEN environment variable " + std::string(20, 'x') + " is not restore");
}

// Every way out of the menu gives the terminal's own screen back as it was, the cursor where it
// stood; the menu itself was drawn on the program's own.
TEST(OwnScreen, EveryWayOutGivesTheScreenBack) {
  struct way_case {
    const char* name;
    std::string tail;
    std::vector<std::uint16_t> keys;
    int status;
    const char* drawn;  // on the program's own screen (its last frame, before the choice)
  };
  const std::vector<way_case> cases = {
      {"Enter", tools_tail, {keys::enter}, 1, "A. Editor"},
      {"Down and Enter", tools_tail, {keys::down, keys::enter}, 2, "B. Files"},
      {"a letter", tools_tail, {'c'}, 3, "C. Quit"},
      {"Esc", tools_tail, {keys::esc}, 0, "A. Editor"},
      {"F1, a key, Esc", tools_tail, {keys::f1, 'x', keys::esc}, 0, "A. Editor"},
      {"NC, Enter", " MENU NC a b", {keys::enter}, 1, "B. b"},
  };
  for (const auto& c : cases) {
    for (const char* value : {"restore", " ReStOrE\t"}) {
      fake_platform fake;
      fake.set_env("KZSCREEN", value);
      shell_text(fake);
      const std::vector<std::string> before = fake.tty_rows;
      for (const std::uint16_t k : c.keys) {
        fake.key(k);
      }
      const std::string what = std::string(c.name) + ", KZSCREEN '" + value + "'";
      EXPECT_EQ(kz_test::run_program(fake, c.tail), c.status) << what;
      EXPECT_EQ(fake.own_screen_entries, 1) << what;
      EXPECT_EQ(fake.own_screen_leaves, 1) << what;
      EXPECT_TRUE(kz_test::screen_contains(fake, c.drawn)) << what;
      EXPECT_EQ(fake.tty_rows, before) << what;
      EXPECT_EQ(fake.cursor, (kz::screen_position{2, 0})) << what;
      EXPECT_EQ(fake.out, "") << what;
    }
  }
}

// The DEBUG line is written on the terminal's own screen, at its cursor, as a line of its own;
// KZOUT's line comes after it, at the process end.
TEST(OwnScreen, DebugLineAndAnswerAfterTheScreenIsGivenBack) {
  struct debug_case {
    const char* name;
    kz::screen_position cursor;  // the shell's cursor before
    std::uint16_t key;
    int status;
    int debug_row;
  };
  const std::vector<debug_case> cases = {
      {"at a line's start", {2, 0}, keys::enter, 1, 2},
      {"after a prompt's text", {1, 16}, 'b', 2, 2},
      {"Esc", {2, 0}, keys::esc, 0, 2},
  };
  for (const auto& c : cases) {
    fake_platform fake;
    fake.set_env("KZSCREEN", "restore");
    fake.set_env("KZOUT", "text");
    shell_text(fake);
    fake.cursor = c.cursor;
    fake.key(c.key);
    EXPECT_EQ(kz_test::run_program(fake, std::string(tools_tail) + " DEBUG"), c.status) << c.name;
    EXPECT_EQ(trimmed(fake.tty_rows[0]), "$ ./tools.sh") << c.name;
    EXPECT_EQ(trimmed(fake.tty_rows[1]), "checking out...") << c.name;
    EXPECT_EQ(trimmed(fake.tty_rows[static_cast<std::size_t>(c.debug_row)]),
              "DOS Errorlevel = " + std::to_string(c.status))
        << c.name;
    // The line ends as any later output's, the shell's next text below it.
    EXPECT_EQ(fake.cursor, (kz::screen_position{c.debug_row + 1, 0})) << c.name;
    EXPECT_FALSE(kz_test::screen_contains(fake, "DOS Errorlevel")) << c.name;
    const std::string answer = c.status == 1 ? "Editor\n" : c.status == 2 ? "Files\n" : "";
    EXPECT_EQ(fake.out, answer) << c.name;
  }
}

// An error after the drawing began is shown, with its pause, on the terminal's own screen.
TEST(OwnScreen, LateErrorsOnTheTerminalsOwnScreen) {
  for (const bool runtime : {false, true}) {
    fake_platform fake;
    shell_text(fake);
    fake.key('x');
    kz_test::start_program(fake);
    const int status = kz_test::run_until_exit([&] {
      ASSERT_TRUE(kz::draw_on_own_screen());
      kz::set_position(10, 10);
      kz::console_write("drawn", -1);
      kz::present_screen();
      if (runtime) {
        kz::runtime_error(308);
      }
      kz::fatal_error("Late trouble");
    });
    EXPECT_EQ(status, runtime ? 255 : 0);
    EXPECT_EQ(fake.own_screen_leaves, 1);
    EXPECT_EQ(trimmed(fake.tty_rows[0]), "$ ./tools.sh");
    std::string rows;
    for (const std::string& row : fake.tty_rows) {
      rows += trimmed(row) + "|";
    }
    const std::string expected = runtime
                                     ? "checking out...||KZCHOOSE runtime error 308: list entry "
                                       "beyond the end of the list|"
                                     : "checking out...|||KZCHOOSE ERROR: Late trouble|Press any "
                                       "key to continue...|";
    EXPECT_NE(rows.find(expected), std::string::npos) << rows;
    EXPECT_EQ(rows.find("drawn"), std::string::npos) << rows;
  }
}

// Where the setting asks for nothing, or the machine has no screen to give, or the plain list
// draws none, the run is as it always was: the menu, the "Executing:" line and the DEBUG line
// on the terminal's one screen.
TEST(OwnScreen, OtherwiseTheOneScreenAsAlways) {
  struct same_case {
    const char* name;
    const char* value;  // nullptr: unset
    bool available;
    bool plain;
  };
  const std::vector<same_case> cases = {
      {"unset", nullptr, true, false},
      {"empty", "", true, false},
      {"blanks", " \t", true, false},
      {"no screen of its own to give", "restore", false, false},
      {"the plain list", "restore", true, true},
  };
  for (const auto& c : cases) {
    fake_platform fake;
    fake.own_screen_available = c.available;
    if (c.value != nullptr) {
      fake.set_env("KZSCREEN", c.value);
    }
    if (c.plain) {
      fake.set_env("ACCESSIBLE", "1");
    }
    fake.key(keys::down);
    fake.key(keys::enter);
    EXPECT_EQ(kz_test::run_program(fake, std::string(tools_tail) + " DEBUG"), 2) << c.name;
    EXPECT_EQ(fake.own_screen_entries, 0) << c.name;
    EXPECT_EQ(fake.own_screen_leaves, 0) << c.name;
    EXPECT_EQ(fake.presents_after_leaving, 0) << c.name;
    if (c.plain) {
      EXPECT_NE(fake.terminal_text.find("Executing: Files"), std::string::npos) << c.name;
      EXPECT_NE(fake.terminal_text.find("DOS Errorlevel = 2"), std::string::npos) << c.name;
    } else {
      EXPECT_TRUE(kz_test::screen_contains(fake, "Executing: Files")) << c.name;
      EXPECT_TRUE(kz_test::screen_contains(fake, "DOS Errorlevel = 2")) << c.name;
      EXPECT_EQ(fake.cursor, (kz::screen_position{24, 0})) << c.name;
    }
  }
}

// Any other value ends MENU before anything is drawn, in the full screen and the plain list
// alike, with KZOUT's kind of message; ASK ignores the variable.
TEST(OwnScreen, AnUnknownValueIsAnErrorBeforeTheMenu) {
  for (const bool plain : {false, true}) {
    fake_platform fake;
    fake.set_env("KZSCREEN", "  alternate screen ");
    fake.set_env("KZOUT", "text");
    if (plain) {
      fake.set_env("ACCESSIBLE", "1");
    }
    fake.key(keys::enter);
    const char* what = plain ? "plain" : "full screen";
    EXPECT_EQ(kz_test::run_program(fake, std::string(tools_tail) + " DEBUG"), 0) << what;
    EXPECT_EQ(fake.own_screen_entries, 0) << what;
    const std::string message =
        "KZCHOOSE ERROR: KZSCREEN environment variable alternate screen is not restore";
    if (plain) {
      EXPECT_NE(fake.terminal_text.find(message), std::string::npos) << fake.terminal_text;
      EXPECT_NE(fake.terminal_text.find("DOS Errorlevel = 0"), std::string::npos) << what;
    } else {
      EXPECT_TRUE(kz_test::screen_contains(fake, message)) << what;
      EXPECT_TRUE(kz_test::screen_contains(fake, "DOS Errorlevel = 0")) << what;
      EXPECT_FALSE(kz_test::screen_contains(fake, "Editor")) << what;
    }
    EXPECT_EQ(fake.out, "") << what;
  }
  fake_platform fake;
  fake.set_env("KZSCREEN", "bogus");
  fake.keys("n");
  EXPECT_EQ(kz_test::run_program(fake, " ASK \"Go on? \" YN"), 2);
  EXPECT_EQ(fake.own_screen_entries, 0);
  EXPECT_EQ(fake.out.find("KZSCREEN"), std::string::npos) << fake.out;
}

// The value is taken whole before its blanks go: blanks past the 255 characters that other
// values are cut to neither hide the word nor a wrong one.
TEST(OwnScreen, BlanksBeforeTheWordAreTakenOffFirst) {
  const std::string blanks(300, ' ');
  struct blank_case {
    std::string value;
    int entries;
    int status;
  };
  const std::vector<blank_case> cases = {
      {blanks + "restore", 1, 1},
      {blanks + "restor" + blanks, 0, 0},
  };
  for (const blank_case& c : cases) {
    fake_platform fake;
    fake.set_env("KZSCREEN", c.value);
    fake.key(keys::enter);
    EXPECT_EQ(kz_test::run_program(fake, tools_tail), c.status) << c.value.size();
    EXPECT_EQ(fake.own_screen_entries, c.entries) << c.value.size();
    EXPECT_EQ(kz_test::screen_contains(fake, "KZSCREEN environment variable restor is not restore"),
              c.entries == 0)
        << c.value.size();
  }
}

// A bad KZOUT is reported first, as before; an error found before the drawing (KZP) stays on
// the terminal's one screen.
TEST(OwnScreen, ErrorsBeforeTheDrawingOnTheOneScreen) {
  fake_platform fake;
  fake.set_env("KZSCREEN", "restore");
  fake.set_env("KZP", "1700");
  fake.key(keys::enter);
  EXPECT_EQ(kz_test::run_program(fake, tools_tail), 0);
  EXPECT_EQ(fake.own_screen_entries, 0);
  EXPECT_TRUE(kz_test::screen_contains(fake, "KZP environment variable 1700 is in error!"));

  fake_platform both;
  both.set_env("KZSCREEN", "bad");
  both.set_env("KZOUT", "bad");
  both.key(keys::enter);
  EXPECT_EQ(kz_test::run_program(both, tools_tail), 0);
  EXPECT_TRUE(kz_test::screen_contains(both, "KZOUT environment variable bad"));
  EXPECT_FALSE(kz_test::screen_contains(both, "KZSCREEN"));
}

}  // namespace
