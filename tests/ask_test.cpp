// ASK runs from command line to exit code: keys in, echo and errorlevel out, the countdown
// under a fake clock.
#include <gtest/gtest.h>

#include "console/code_page_text.hpp"
#include "console/console.hpp"
#include "fake/program_run.hpp"

namespace {

using kz_test::fake_platform;
using kz_test::run_program;

struct key_case {
  const char* name;
  const char* tail;
  std::vector<std::uint16_t> keys;
  int code;
  std::string out;  // what standard output receives
  int beeps;        // refusal beeps
};

TEST(Ask, AnswersAndErrorlevels) {
  const std::vector<key_case> cases = {
      {"lower y", " ASK \"Continue? \" YN", {'y'}, 1, "\r\nContinue? y", 0},
      {"upper N", " ASK \"Continue? \" YN", {'N'}, 2, "\r\nContinue? N", 0},
      {"refused then y", " ASK Q YN", {'x', '1', 'y'}, 1, "\r\nQy", 2},
      {"esc", " ASK Q YN", {27}, 0, "\r\nQ", 0},
      {"enter without default", " ASK Q YN", {13}, 0, "\r\nQ", 0},
      {"enter takes default", " ASK Q YN DEFAULT=N", {13}, 2, "\r\nQN", 0},
      {"first occurrence", " ASK Q ABA", {'a'}, 1, "\r\nQa", 0},
      {"digits and punctuation", " ASK Q 12?", {'?'}, 3, "\r\nQ?", 0},
      {"quoted blank key", " ASK Q \"Y N\"", {' '}, 2, "\r\nQ ", 0},
      {"up arrow counts as H", " ASK Q GH", {kz::keys::up}, 2, "\r\nQH", 0},
      {"down arrow refused", " ASK Q GH", {kz::keys::down, 'g'}, 1, "\r\nQg", 1},
      {"default zero is no default", " ASK Q 0Y DEFAULT=0", {13}, 0, "\r\nQ", 0},
      {"zero key itself", " ASK Q Y0 DEFAULT=0", {'0'}, 2, "\r\nQ0", 0},
      {"no keys refuses all", " ASK Q", {'a', 13}, 0, "\r\nQ", 1},
      {"ask alone", " ASK", {'x', 27}, 0, "\r\n", 1},
      {"comma form", " ask,Question,,YN", {'n'}, 2, "\r\nQuestionn", 0},
      {"options after fourth ignored", " ASK Q YN X X X X DEBUG", {'y'}, 1, "\r\nQy", 0},
      {"debug display", " ASK Q YN DEBUG", {'n'}, 2, "\r\nQn\r\nDOS Errorlevel = 2", 0},
      {"bad default",
       " ASK Q YN DEFAULT=X",
       {'k'},
       0,
       "\r\n\r\nKZCHOOSE ERROR: The default key is not a valid key!\r\n"
       "Press any key to continue...\r\n",
       0},
      {"default without equals",
       " ASK Q YN DEFAULT",
       {'k'},
       0,
       "\r\n\r\nKZCHOOSE ERROR: The default key is not a valid key!\r\n"
       "Press any key to continue...\r\n",
       0},
  };
  for (const auto& c : cases) {
    fake_platform fake;
    for (auto k : c.keys) {
      fake.key(k);
    }
    EXPECT_EQ(run_program(fake, c.tail), c.code) << c.name;
    EXPECT_EQ(fake.out, c.out) << c.name;
    int beeps = 0;
    for (const auto& tone : fake.tones) {
      beeps += tone.first == 150 && tone.second == 60;
    }
    EXPECT_EQ(beeps, c.beeps) << c.name;
  }
}

TEST(Ask, CharactersOutsideTheCodePageAnswerNothing) {
  // "ДН" under code page 437: both keys are characters the code page cannot hold (0x00, shown
  // as '?'). A key typed outside the code page and a typed '?' are refused with the beep; the
  // key Н never answers 1.
  using namespace std::string_literals;
  const std::string q = " ASK \"\0? (\0/\0) \" "s;
  const struct {
    const char* name;
    std::string tail;
    std::vector<std::uint16_t> keys;
    int code;
    int beeps;
  } cases[] = {
      {"no-form key refused", q + "\0\0"s, {kz::no_form_key, '?', 27}, 0, 2},
      {"other keys still answer", q + "\0Y"s, {kz::no_form_key, 'y'}, 2, 1},
      {"a real ? still answers", q + "\0?"s, {'?'}, 2, 0},
      {"enter with no default", q + "\0\0"s, {13}, 0, 0},
  };
  for (const auto& c : cases) {
    fake_platform fake;
    for (auto k : c.keys) {
      fake.key(k);
    }
    EXPECT_EQ(run_program(fake, c.tail), c.code) << c.name;
    int beeps = 0;
    for (const auto& tone : fake.tones) {
      beeps += tone.first == 150 && tone.second == 60;
    }
    EXPECT_EQ(beeps, c.beeps) << c.name;
  }
  // A DEFAULT key that the code page cannot hold names no key.
  fake_platform fake;
  fake.key('x');
  EXPECT_EQ(run_program(fake, q + "\0\0 DEFAULT=\0"s), 0);
  EXPECT_NE(fake.out.find("KZCHOOSE ERROR: The default key is not a valid key!"),
            std::string::npos);
}

TEST(Ask, CursorEndsAtTheStartOfTheBottomLine) {
  fake_platform fake;
  fake.cursor = {3, 0};
  fake.key('y');
  EXPECT_EQ(run_program(fake, " ASK Q YN"), 1);
  EXPECT_EQ(fake.cursor, (kz::screen_position{24, 0}));
  EXPECT_TRUE(fake.cursor_visible);
}

// The countdown's steps from first down to last, each written over the one before from where
// the text ends: backspaces over it, then the new number.
std::string countdown(int first, int last) {
  std::string out;
  std::size_t shown = 0;
  for (int n = first; n >= last; --n) {
    const std::string step = " (" + std::to_string(n) + ") ";
    out += std::string(shown, '\b') + step;
    shown = step.size();
  }
  return out;
}

TEST(Ask, CountdownOverwritesItselfInPlace) {
  fake_platform fake;
  fake.cursor = {5, 0};
  fake.set_time(2000, 1, 1, 12, 0, 0);
  EXPECT_EQ(run_program(fake, " ASK \"Continue? \" YN TIMEOUT=10 DEFAULT=N"), 2);
  // Every number is written over the one before, at the place just after the question; the
  // terminal is asked nothing and its cursor is never moved across the text.
  EXPECT_EQ(fake.out, "\r\nContinue? " + countdown(10, 1) + "N");
  EXPECT_EQ(fake.cursor_queries, 0);
  // On the terminal the shorter text leaves the old last character, a blank.
  EXPECT_EQ(fake.tty_rows[6].substr(0, 17), "Continue?  (1) N ");
  EXPECT_EQ(fake.now_ns, 10'000'000'000);
}

// A countdown that would reach the window's last column starts on the next row: going back
// over it never crosses rows or starts from a wrap the terminal holds pending.
TEST(Ask, CountdownNeverStraddlesTheWindowsEdge) {
  struct edge_case {
    const char* name;
    int question;  // characters
    int row;       // the countdown's row after the question's first
    int column;
  };
  const edge_case cases[] = {
      {"room to spare", 70, 0, 70},
      {"its last blank in the last column", 75, 1, 0},
      {"the question fills the row", 80, 1, 0},
      {"a question over two rows, its longest", 128, 1, 48},
  };
  for (const edge_case& c : cases) {
    fake_platform fake;
    fake.cursor = {5, 0};
    const std::string question(static_cast<std::size_t>(c.question), 'q');
    EXPECT_EQ(run_program(fake, " ASK " + question + " YN TIMEOUT=3 DEFAULT=Y"), 1) << c.name;
    const std::string& row = fake.tty_rows[static_cast<std::size_t>(6 + c.row)];
    EXPECT_EQ(row.substr(static_cast<std::size_t>(c.column), 6), " (1) Y") << c.name;
    EXPECT_EQ(fake.out.find("\x1b"), std::string::npos) << c.name;
  }
}

TEST(Ask, CountdownGoesOnWhenTheClockGoesBack) {
  fake_platform fake;
  fake.cursor = {5, 0};
  fake.set_time(2000, 10, 29, 2, 59, 58);
  // Daylight saving time ends during the third step: 03:00:00 becomes 02:00:00 again.
  fake.step_time_of_day(2'000, -3'600'000);
  EXPECT_EQ(run_program(fake, " ASK Q YN TIMEOUT=5 DEFAULT=N"), 2);
  EXPECT_EQ(fake.out, "\r\nQ" + countdown(5, 1) + "N");
  EXPECT_EQ(fake.now_ns, 5'000'000'000);
}

TEST(Ask, KeyDuringCountdown) {
  fake_platform fake;
  fake.cursor = {5, 0};
  fake.key_after(2'500, 'y');
  EXPECT_EQ(run_program(fake, " ASK \"Go? \" YN TIMEOUT=10 DEFAULT=N"), 1);
  EXPECT_EQ(fake.tty_rows[6].substr(0, 10), "Go?  (8) y");
}

TEST(Ask, RefusedKeysSpeedTheCountdown) {
  fake_platform fake;
  fake.cursor = {5, 0};
  fake.keys("xxx");
  EXPECT_EQ(run_program(fake, " ASK Q YN TIMEOUT=3"), 0);
  // Three refused keys used up the three numbers at once: only the beeps took time.
  EXPECT_EQ(fake.now_ns, 3 * 60'000'000);
  EXPECT_EQ(fake.out, "\r\nQ" + countdown(3, 1));
}

TEST(Ask, NotimeAndNegativeTimeout) {
  fake_platform quiet;
  quiet.cursor = {5, 0};
  EXPECT_EQ(run_program(quiet, " ASK Q YN TIMEOUT=2 NOTIME DEFAULT=Y"), 1);
  EXPECT_EQ(quiet.out, "\r\nQY");
  EXPECT_EQ(quiet.now_ns, 2'000'000'000);

  fake_platform at_once;
  EXPECT_EQ(run_program(at_once, " ASK Q YN TIMEOUT=-3 DEFAULT=Y"), 1);
  EXPECT_EQ(at_once.out, "\r\nQY");
  EXPECT_EQ(at_once.now_ns, 0);
}

TEST(Ask, RedirectedOutputGetsTextOnly) {
  fake_platform fake;
  fake.stdout_is_terminal = false;
  fake.cursor = {12, 0};
  fake.key_after(1'500, 'n');
  EXPECT_EQ(run_program(fake, " ASK Q YN TIMEOUT=5"), 2);
  EXPECT_EQ(fake.out, "\r\nQ (5)  (4) n");
}

TEST(Ask, LongOptionWordsAreCut) {
  fake_platform fake;
  fake.cursor = {5, 0};
  fake.set_time(2000, 1, 1, 12, 0, 0);
  fake.key_after(3'000, 'y');
  // TIMEOUT=12345 is cut to TIMEOUT=1234.
  EXPECT_EQ(run_program(fake, " ASK Q YN TIMEOUT=12345"), 1);
  EXPECT_EQ(fake.out.substr(0, 11), "\r\nQ (1234) ");
}

}  // namespace
