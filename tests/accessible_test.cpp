// The plain presentation under ACCESSIBLE on the fake machine: the switch's values, the menu
// as lines on the terminal with the same keys and selections as the full-screen menu, the
// information facts, the exit's lines and cursor, and ASK's countdown written once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/periodic.hpp"
#include "console/services.hpp"
#include "fake/program_run.hpp"
#include "menu/plain_menu.hpp"
#include "screen/frame.hpp"
#include "screen/screen_saver.hpp"

namespace {

using kz_test::fake_platform;
namespace keys = kz::keys;

const char* const tools_tail = " MENU T:Tools Editor \"Paint Shop\" Quit";
const std::string tools_prompt =
    "Press A, B, or C, Enter for the current item, Esc to leave, F1 for info.";
const std::string tools_list = "\nTools\nA. Editor\nB. Paint Shop\nC. Quit\n" + tools_prompt;

// A run from the command tail.
int run(fake_platform& fake, const std::string& tail) { return kz_test::run_program(fake, tail); }

fake_platform accessible() {
  fake_platform fake;
  fake.set_env("ACCESSIBLE", "1");
  return fake;
}

bool any_cell_drawn(const fake_platform& fake) {
  for (const auto& c : fake.shown) {
    if (c.known) {
      return true;
    }
  }
  return false;
}

std::string numbered_tail(int n) {
  std::string tail = " MENU";
  for (int i = 1; i <= n; ++i) {
    tail += " \"Item " + std::to_string(i) + "\"";
  }
  return tail;
}

TEST(AccessibleSwitch, ValuesThatTurnItOn) {
  struct value_case {
    const char* value;
    bool on;
  };
  const std::vector<value_case> cases = {
      {"", false},    {"0", false},     {"false", false}, {"FALSE", false}, {"False", false},
      {"no", false},  {"NO", false},    {"nO", false},    {"1", true},      {"yes", true},
      {"true", true}, {"on", true},     {" ", true},      {"00", true},     {"nope", true},
      {"0 ", true},   {"falsey", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kz::switch_value_on(c.value), c.on) << '"' << c.value << '"';
  }
}

TEST(PlainMenu, PromptNamesTheLettersShown) {
  const std::string rest = ", Enter for the current item, Esc to leave, F1 for info.";
  EXPECT_EQ(kz::plain_prompt(1), "Press A" + rest);
  EXPECT_EQ(kz::plain_prompt(2), "Press A, or B" + rest);
  EXPECT_EQ(kz::plain_prompt(3), "Press A, B, or C" + rest);
  EXPECT_EQ(kz::plain_prompt(4), "Press A, B, up to D" + rest);
  // Items 26 and above all bear Z.
  EXPECT_EQ(kz::plain_prompt(40), "Press A, B, up to Z" + rest);
  // One line of an 80-column terminal, with room for the cursor after it.
  for (const int n : {1, 2, 3, 26}) {
    EXPECT_LT(kz::plain_prompt(n).size(), 80u) << n;
  }
}

TEST(PlainMenu, ListWrittenOnceOnTheTerminalAndNothingElse) {
  fake_platform fake = accessible();
  fake.set_env("KZH", "  Accounts  ");
  fake.set_env("KZSAV", "Back soon");
  fake.stdout_is_terminal = false;
  fake.key_after(700'000, keys::esc);  // beyond the screen saver's ten minutes
  EXPECT_EQ(run(fake, tools_tail), 0);
  EXPECT_EQ(fake.terminal_text, "\nAccounts" + tools_list);
  // No cell, no clock, no saver, nothing on standard output; the cursor stays shown.
  EXPECT_FALSE(any_cell_drawn(fake));
  EXPECT_EQ(kz::periodic_count(), 0);
  EXPECT_EQ(fake.out, "");
  EXPECT_TRUE(fake.cursor_visible);
}

TEST(PlainMenu, TitlesOnlyWhenGiven) {
  struct title_case {
    const char* name;
    const char* kzh;
    std::string tail;
    std::string list;
  };
  const std::vector<title_case> cases = {
      {"no titles", "", " MENU Editor", "\nA. Editor\nPress A"},
      {"box title only", "", " MENU T:Tools Editor", "\nTools\nA. Editor\nPress A"},
      {"screen title", "Accounts", " MENU Editor", "\nAccounts\nA. Editor\nPress A"},
      // Without the frame there is no screen title to show.
      {"no frame", "Accounts", " MENU NC T:Tools Editor", "\nTools\nA. Editor\nPress A"},
  };
  for (const auto& c : cases) {
    fake_platform fake = accessible();
    fake.set_env("KZH", c.kzh);
    fake.key(keys::esc);
    EXPECT_EQ(run(fake, c.tail), 0) << c.name;
    EXPECT_EQ(fake.terminal_text.substr(0, c.list.size()), c.list) << c.name;
  }
}

// The same keys give the same errorlevel in both presentations: the table runs both ways.
TEST(PlainMenu, SameKeysSameErrorlevelsAsTheFullScreenMenu) {
  struct keys_case {
    const char* name;
    std::string tail;
    std::vector<std::uint16_t> keys;
    int code;
    const char* kzp = "";
  };
  const std::string four = " MENU Editor Paint Quit Draw";
  const std::vector<keys_case> cases = {
      {"enter", tools_tail, {keys::enter}, 1},
      {"esc", tools_tail, {keys::down, keys::esc}, 0},
      {"down enter", tools_tail, {keys::down, keys::enter}, 2},
      {"down past the end", tools_tail, {keys::down, keys::down, keys::down, keys::enter}, 3},
      {"up at the top", tools_tail, {keys::up, keys::enter}, 1},
      {"end up", tools_tail, {keys::end, keys::up, keys::enter}, 2},
      {"end home", tools_tail, {keys::end, keys::home, keys::enter}, 1},
      {"pgdn", tools_tail, {keys::pgdn, keys::enter}, 3},
      {"pgdn pgup", tools_tail, {keys::pgdn, keys::pgup, keys::enter}, 1},
      {"lower letter", tools_tail, {'b'}, 2},
      {"upper letter after a move", tools_tail, {keys::down, keys::down, 'A'}, 1},
      {"letter of no item", tools_tail, {'g', keys::down, keys::enter}, 2},
      {"left and right do nothing", tools_tail, {keys::left, keys::right, keys::enter}, 1},
      {"f1 then a key of no item", tools_tail, {keys::f1, 'x', keys::down, keys::enter}, 2},
      {"f10 is d", four, {keys::f10}, 4},
      {"insert is r, no item", four, {keys::insert, keys::enter}, 1},
      {"30 items pgdn twice", numbered_tail(30), {keys::pgdn, keys::pgdn, keys::enter}, 25},
      {"30 items pgdn thrice pgup",
       numbered_tail(30),
       {keys::pgdn, keys::pgdn, keys::pgdn, keys::pgup, keys::enter},
       18},
      {"30 items z", numbered_tail(30), {'z'}, 26},
      {"30 items end up", numbered_tail(30), {keys::end, keys::up, keys::enter}, 29},
      // A box cut at row 20 leaves a window of three rows: a page is three items.
      {"kzp cut window pgdn", numbered_tail(30), {keys::pgdn, keys::pgdn, keys::enter}, 7, "1400"},
      {"kzp 0210", tools_tail, {keys::pgdn, keys::up, keys::enter}, 2, "0210"},
  };
  for (const bool plain : {false, true}) {
    for (const auto& c : cases) {
      fake_platform fake;
      fake.set_env("ACCESSIBLE", plain ? "yes" : "no");
      fake.set_env("KZP", c.kzp);
      // A case that waits for more keys ends as Esc and names itself below.
      fake.fail_when_out_of_keys = false;
      for (const auto k : c.keys) {
        fake.key(k);
      }
      EXPECT_EQ(run(fake, c.tail), c.code) << c.name << (plain ? " (plain)" : " (full screen)");
      EXPECT_EQ(fake.terminal_text.empty(), !plain) << c.name;
      EXPECT_EQ(any_cell_drawn(fake), !plain) << c.name;
    }
  }
}

TEST(PlainMenu, EachMoveWritesTheCurrentItem) {
  fake_platform fake = accessible();
  for (const auto k : {keys::down, keys::down, keys::down, keys::up, keys::home, keys::end,
                       keys::pgup, keys::left, std::uint16_t{'g'}, keys::esc}) {
    fake.key(k);
  }
  EXPECT_EQ(run(fake, tools_tail), 0);
  // Down on the last item and keys that move nothing: the bar's item is said again, or nothing.
  EXPECT_EQ(fake.terminal_text, tools_list +
                                    "\nB. Paint Shop\nC. Quit\nC. Quit\nB. Paint Shop\nA. Editor"
                                    "\nC. Quit\nA. Editor");
}

TEST(PlainMenu, ChosenItemAndDebugAsLinesCursorAfterThem) {
  fake_platform fake = accessible();
  fake.cursor = {10, 0};
  fake.key(keys::down);
  fake.key(keys::enter);
  EXPECT_EQ(run(fake, std::string(tools_tail) + " DEBUG"), 2);
  EXPECT_EQ(fake.terminal_text,
            tools_list + "\nB. Paint Shop\nExecuting: Paint Shop\nDOS Errorlevel = 2");
  // Seven lines below the start; the exit left the cursor just after the last text.
  EXPECT_EQ(fake.tty_rows[18].substr(0, 20), "DOS Errorlevel = 2  ");
  EXPECT_EQ(fake.cursor, (kz::screen_position{18, 18}));
  EXPECT_TRUE(fake.cursor_visible);
}

TEST(PlainMenu, F1WritesTheFactsThenThePromptAgain) {
  fake_platform fake = accessible();
  fake.set_env("KZP", "0520");
  fake.set_env("KZH", "Accounts");
  fake.set_env("PATH", "/usr/bin:/bin");
  fake.set_env("LANUSER", "NODE12");
  fake.set_time(1993, 3, 5, 14, 7, 9);
  fake.key(keys::f1);
  fake.key('c');
  EXPECT_EQ(run(fake, tools_tail), 3);
  const std::string facts =
      "\nKZCHOOSE HELP SCREEN"
      "\nSystem Date: Friday - March 5, 1993"
      "\nSystem Time: 2:07:09 PM"
      "\nSpace Remaining on Drive C: 12,345,678 Bytes"
      "\nDefault Dir: C:\\home\\user"
      "\nDOS Version: 6.01"
      "\nKZCHOOSE Version: 2.2"
      "\nCurrent Path: /usr/bin:/bin"
      "\nEnvironment Variables Used by KZCHOOSE:"
      "\nKZP    =0520\nKZH     =Accounts\nKZDR   =\nKZSAV   =\nKZID   =\nKZCLR   ="
      "\nWPUSER =\nLANUSER =NODE12\n";
  EXPECT_EQ(fake.terminal_text,
            "\nAccounts" + tools_list + facts + tools_prompt + "\nExecuting: Quit");
}

TEST(PlainMenu, ErrorsAreLinesToo) {
  struct error_case {
    const char* name;
    const char* kzp;
    std::string tail;
    std::string message;
  };
  const std::vector<error_case> cases = {
      {"kzp out of range", "1700", tools_tail, "KZP environment variable 1700 is in error!"},
      {"no items", "", " MENU T:Tools", "No menu items given!"},
      {"missing variable", "", " MENU E:NOSUCH", "Environment Variable for E:NOSUCH Not Found!"},
  };
  for (const auto& c : cases) {
    fake_platform fake = accessible();
    fake.set_env("KZP", c.kzp);
    fake.key('k');
    EXPECT_EQ(run(fake, c.tail), 0) << c.name;
    EXPECT_EQ(fake.terminal_text,
              "\n\nKZCHOOSE ERROR: " + c.message + "\nPress any key to continue...\n")
        << c.name;
    EXPECT_FALSE(any_cell_drawn(fake)) << c.name;
  }
}

TEST(PlainMenu, ItemTextsReachTheTerminalAsTheyAre) {
  // Control codes in an item go to the machine inside the line: the seam shows them as
  // glyphs, and only the stream's own new lines break it.
  fake_platform fake = accessible();
  fake.set_env("ODD", "a\rb\nc\x1b[2Jd\te");
  fake.key(keys::esc);
  EXPECT_EQ(run(fake, " MENU E:ODD"), 0);
  EXPECT_EQ(fake.terminal_text, "\nA. a\rb\nc\x1b[2Jd\te\n" + kz::plain_prompt(1));
}

TEST(PlainMenu, NoTerminalStillRefusesTheMenu) {
  fake_platform fake = accessible();
  fake.terminal = false;
  EXPECT_EQ(run(fake, tools_tail), 0);
  EXPECT_NE(fake.err.find("MENU mode needs a terminal"), std::string::npos);
  EXPECT_EQ(fake.terminal_text, "");
}

TEST(PlainAsk, CountdownWrittenOnceAndTheDefaultAfterTheTimeOut) {
  fake_platform fake = accessible();
  fake.cursor = {5, 0};
  EXPECT_EQ(run(fake, " ASK \"Continue? \" YN TIMEOUT=5 DEFAULT=N"), 2);
  EXPECT_EQ(fake.out, "\r\nContinue?  (5) N");
  EXPECT_EQ(fake.now_ns, 5'000'000'000);
  // The cursor was never moved back, nor to the bottom line at the end.
  EXPECT_EQ(fake.cursor_queries, 0);
  EXPECT_EQ(fake.cursor, (kz::screen_position{6, 16}));
}

TEST(PlainAsk, KeysAndTimingAsInTheDefaultPresentation) {
  struct ask_case {
    const char* name;
    const char* tail;
    std::vector<std::pair<std::int64_t, std::uint16_t>> keys;  // after ms, key
    int code;
    std::string out;
    std::int64_t ends_ns;
  };
  const std::vector<ask_case> cases = {
      {"key during the count",
       " ASK Q YN TIMEOUT=10",
       {{2'500, 'y'}},
       1,
       "\r\nQ (10) y",
       2'500'000'000},
      // Refused keys still use up a number each.
      {"refused keys",
       " ASK Q YN TIMEOUT=3",
       {{0, 'x'}, {0, 'x'}, {0, 'x'}},
       0,
       "\r\nQ (3) ",
       3 * 60'000'000},
      {"notime", " ASK Q YN TIMEOUT=2 NOTIME DEFAULT=Y", {}, 1, "\r\nQY", 2'000'000'000},
      {"no time-out", " ASK Q YN", {{9'000, 'n'}}, 2, "\r\nQn", 9'000'000'000},
      {"esc", " ASK Q YN TIMEOUT=4", {{1'000, keys::esc}}, 0, "\r\nQ (4) ", 1'000'000'000},
  };
  for (const auto& c : cases) {
    fake_platform fake = accessible();
    for (const auto& [after, k] : c.keys) {
      fake.key_after(after, k);
    }
    EXPECT_EQ(run(fake, c.tail), c.code) << c.name;
    EXPECT_EQ(fake.out, c.out) << c.name;
    EXPECT_EQ(fake.now_ns, c.ends_ns) << c.name;
  }
}

}  // namespace
