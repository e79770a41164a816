// The program entry: the banner, dispatch, the unknown command, the debug display and the
// exit routine's end state.
#include <gtest/gtest.h>

#include "console/console.hpp"
#include "core/exit.hpp"
#include "fake/program_run.hpp"

namespace {

using kz_test::fake_platform;
using kz_test::run_program;

// Runs the program from its command tail to its exit code and looks at what is left behind: rows
// and attributes on the screen, the cursor, standard output, the error stream and the tones. Keys
// are scripted before a run, because a question, menu or pause inside it reads them. Where the
// text appears depends on the mode: the banner and unknown commands use the screen, ASK writes to
// standard output, and a menu draws cells or plain lines.
const char* const banner_first =
    "-----------------------------------------------------------------------------";
const char* const banner_docs =
    "----   KZCHOOSE.DOC can be viewed by typing \"type kzchoose.doc |more\".   ----";

TEST(Entry, ShortTailsShowTheBanner) {
  // One or two characters after the blanks are too short for a command: even ab shows the banner
  // and not the unknown command error.
  for (const char* tail : {"", "   ", " /?", " x", "\t\tab"}) {
    fake_platform fake;
    fake.cursor = {0, 0};
    // This key was typed before the run and must be gone afterwards, although the banner asks for
    // none.
    fake.typeahead = {'y'};
    EXPECT_EQ(run_program(fake, tail), 0) << tail;
    EXPECT_TRUE(fake.typeahead.empty());
    // Output begins with a new line, so from row 0 the banner fills rows 1 to 9 and leaves the
    // cursor on 10.
    EXPECT_EQ(fake.row_text(1, 0, 77), banner_first) << tail;
    EXPECT_EQ(fake.row_text(7, 0, 77), banner_docs) << tail;
    EXPECT_EQ(fake.row_text(9, 0, 77), banner_first) << tail;
    EXPECT_EQ(fake.attr_at(1, 0), 0x1F);
    EXPECT_EQ(fake.attr_at(9, 76), 0x1F);
    // The cursor stays on the empty line after the banner.
    EXPECT_EQ(fake.presented_cursor, (kz::screen_position{10, 0}));
  }
}

TEST(Entry, BannerScrollsFromTheBottomLineAndFollowsMono) {
  fake_platform fake;
  // From the bottom row each new line scrolls, which puts the banner's last line on row 23 and its
  // first one eight rows above, on 15.
  fake.cursor = {24, 0};
  fake.set_env("KZCLR", "mono");
  EXPECT_EQ(run_program(fake, ""), 0);
  EXPECT_EQ(fake.row_text(15, 0, 77), banner_first);
  EXPECT_EQ(fake.row_text(23, 0, 77), banner_first);
  EXPECT_EQ(fake.attr_at(23, 0), 0x0F);
  EXPECT_EQ(fake.presented_cursor, (kz::screen_position{24, 0}));
}

TEST(Entry, BannerWithoutTerminalGoesToStandardOutput) {
  fake_platform fake;
  fake.terminal = false;
  EXPECT_EQ(run_program(fake, ""), 0);
  // Without a terminal the same new line comes first, now as the two bytes CR and LF.
  EXPECT_EQ(fake.out.substr(0, 2), "\r\n");
  EXPECT_NE(fake.out.find(banner_docs), std::string::npos);
}

TEST(Entry, UnknownCommands) {
  struct unknown_case {
    const char* tail;
    const char* shown;
  };
  // The word is shown in capitals and cut to 20 letters, here A to T. Commas separate words, so a
  // tail of nothing else leaves the brackets empty.
  const unknown_case cases[] = {
      {" askme", "KZCHOOSE ERROR: Unknown Command [ASKME]  Enter \"KZCHOOSE /?\" For Help"},
      {" menus x", "KZCHOOSE ERROR: Unknown Command [MENUS]  Enter \"KZCHOOSE /?\" For Help"},
      {" ,,,", "KZCHOOSE ERROR: Unknown Command []  Enter \"KZCHOOSE /?\" For Help"},
      {" abcdefghijklmnopqrstuvwxyz",
       "KZCHOOSE ERROR: Unknown Command [ABCDEFGHIJKLMNOPQRST]  Enter \"KZCHOOSE /?\" For Help"},
  };
  for (const auto& c : cases) {
    fake_platform fake;
    fake.cursor = {0, 0};
    // Answers the pause that follows the message.
    fake.key('x');
    EXPECT_EQ(run_program(fake, c.tail), 0) << c.tail;
    // A message longer than a row runs on to the next one.
    const std::string shown = c.shown;
    // Rounds up to whole rows: the ASKME message has 69 characters and takes one row, the one with
    // 20 letters has 84 and takes two, which moves the prompt down.
    const int rows = static_cast<int>(shown.size() + 79) / 80;
    std::string message = fake.row_text(2) + fake.row_text(3);
    EXPECT_EQ(message.substr(0, shown.size()), shown) << c.tail;
    EXPECT_EQ(fake.row_text(2 + rows, 0, 28), "Press any key to continue...");
    // Three rising tones before the message.
    const std::vector<std::pair<unsigned, unsigned>> tones = {{300, 100}, {500, 200}, {700, 250}};
    EXPECT_EQ(fake.tones, tones);
    EXPECT_EQ(fake.presented_cursor, (kz::screen_position{24, 0}));
  }
}

TEST(Entry, DebugAfterFatalShowsErrorlevelZero) {
  fake_platform fake;
  fake.key('x');
  // Z is not among the keys Y and N, so the question ends with an error; the debug line comes
  // after the pause and reports level 0, the same as the exit code.
  EXPECT_EQ(run_program(fake, " ASK Q YN DEBUG DEFAULT=Z"), 0);
  EXPECT_NE(fake.out.find("Press any key to continue...\r\n\r\nDOS Errorlevel = 0"),
            std::string::npos)
      << fake.out;
}

TEST(Entry, LevelKeepsItsLowBitsButShowsInFull) {
  // 256 items are not needed: the exit routine is reached with the level directly.
  fake_platform fake;
  kz_test::start_program(fake);
  kz::console_to_standard_output();
  kz::set_debug_mode(true);
  EXPECT_EQ(kz_test::run_until_exit([] { kz::exit_with_errorlevel(256); }), 0);
  EXPECT_EQ(kz_test::run_until_exit([] { kz::exit_with_errorlevel(300); }), 44);
  EXPECT_EQ(fake.out, "\r\nDOS Errorlevel = 256\r\nDOS Errorlevel = 300");
}

TEST(Entry, QuotedCommandWordSelectsAsk) {
  fake_platform fake;
  fake.key('b');
  // The quotes are dropped before the command is looked up. The lower-case b matches B, the second
  // key of AB, so the code is 2.
  EXPECT_EQ(run_program(fake, " \"ASK\" Pick AB"), 2);
}

}  // namespace

namespace {

TEST(Entry, MenuWithoutTerminalStopsAtOnce) {
  fake_platform fake;
  fake.terminal = false;
  // No key is scripted, since the run must end without a pause.
  EXPECT_EQ(run_program(fake, " MENU One Two"), 0);
  EXPECT_NE(fake.err.find("needs a terminal"), std::string::npos);
  EXPECT_EQ(fake.out, "");
}

}  // namespace

TEST(Entry, KzcpNamesAKnownCodePageOrStopsTheRun) {
  const struct {
    // An empty value counts as not set, and a known page must be given as the bare number: cp866
    // is refused.
    const char* value;
    bool fatal;
  } cases[] = {{"866", false}, {"437", false}, {"", false}, {"1252", true}, {"cp866", true}};
  for (const auto& c : cases) {
    fake_platform fake;
    fake.cursor = {0, 0};
    fake.set_env("KZCP", c.value);
    // Where the run goes on, y answers the question as the first of the two keys and gives code 1;
    // after the error the code is 0.
    fake.key('y');
    fake.key('x');
    const int code = run_program(fake, " ASK Q YN");
    // As ASK's other errors: on standard output, after a new line.
    const std::string shown = "\r\nKZCHOOSE ERROR: KZCP environment variable " +
                              std::string(c.value) +
                              " is not a code page: 437 737 775 850 852 855 857 858 860 861 862 "
                              "863 865 866 869";
    if (c.fatal) {
      EXPECT_EQ(code, 0) << c.value;
      EXPECT_NE(fake.out.find(shown), std::string::npos) << c.value << ": " << fake.out;
    } else {
      EXPECT_EQ(code, 1) << c.value;
    }
  }
}

// The KZCP error ends as every other error does: with DEBUG, the errorlevel after it, DEBUG
// found by the mode's own word rules; and it is the error reported when another applies too.
TEST(Entry, KzcpErrorFollowsTheModesWordsAndComesFirst) {
  const std::string message = "KZCHOOSE ERROR: KZCP environment variable 1252 is not a code page";
  const struct {
    const char* tail;
    bool plain;
    bool debug_line;
  } cases[] = {
      {" ASK Q YN DEBUG", false, true},
      {" ASK Q YN NOTIME,TIMEOUT=5,X,DEBUG", false, true},
      // Only four option words are read, and a word is the first keyword it holds.
      {" ASK Q YN A B C D DEBUG", false, false},
      {" ASK Q YN DEFAULT=DEBUG", false, false},
      // Another error applies too: the KZCP error is reported.
      {" ASK Q YN DEFAULT=X DEBUG", false, true},
      {" MENU a Debug b", true, true},
      {" MENU a E:KZ_NOT_SET DEBUG", true, true},
      {" MENU a DEFAULT=999 b", true, false},
      {" MENU T:DEBUG a", true, true},
      // A blank word ends the items, as it ends reading them.
      {" MENU a \" \" DEBUG", true, false},
  };
  for (const auto& c : cases) {
    fake_platform fake;
    fake.cursor = {0, 0};
    fake.set_env("KZCP", "1252");
    if (c.plain) {
      fake.set_env("ACCESSIBLE", "1");
    }
    fake.key('x');
    EXPECT_EQ(run_program(fake, c.tail), 0) << c.tail;
    const std::string shown = c.plain ? fake.terminal_text : fake.out;
    const std::size_t at = shown.find(message);
    ASSERT_NE(at, std::string::npos) << c.tail << ": " << shown;
    EXPECT_EQ(shown.find("KZCHOOSE ERROR", at + 1), std::string::npos) << c.tail;
    EXPECT_EQ(shown.find("DOS Errorlevel = 0", at) != std::string::npos, c.debug_line) << c.tail;
  }
}

// With no terminal, MENU refuses before anything else: the KZCP error would wait for a key on
// standard input that no one types.
TEST(Entry, MenuWithoutTerminalRefusesBeforeTheKzcpError) {
  fake_platform fake;
  fake.terminal = false;
  fake.set_env("KZCP", "1252");
  EXPECT_EQ(run_program(fake, " MENU a b DEBUG"), 0);
  EXPECT_EQ(fake.err, "KZCHOOSE ERROR: MENU mode needs a terminal to draw on.\n");
  EXPECT_EQ(fake.out.find("KZCP"), std::string::npos) << fake.out;
}

// Where an unknown KZCP is reported: where the mode's own errors go.
TEST(Entry, KzcpErrorGoesWhereTheModesErrorsGo) {
  const std::string message = "KZCHOOSE ERROR: KZCP environment variable 1252 is not a code page";
  {
    fake_platform fake;
    fake.set_env("KZCP", "1252");
    // With ACCESSIBLE set the menu is a plain list of lines, so the error has to come out as
    // terminal text too; the block below runs the same command without it.
    fake.set_env("ACCESSIBLE", "1");
    fake.key('x');
    EXPECT_EQ(run_program(fake, " MENU a b"), 0);
    EXPECT_NE(fake.terminal_text.find(message), std::string::npos) << "the plain list's lines";
    EXPECT_FALSE(kz_test::screen_contains(fake, "KZCHOOSE ERROR")) << "no cell drawn";
  }
  {
    fake_platform fake;
    fake.set_env("KZCP", "1252");
    fake.key('x');
    EXPECT_EQ(run_program(fake, " MENU a b"), 0);
    // The full-screen menu draws its error into the cells, so it is looked for on the screen.
    EXPECT_TRUE(kz_test::screen_contains(fake, "KZCHOOSE ERROR: KZCP")) << "the full-screen menu";
  }
}
