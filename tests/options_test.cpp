// The option keywords: where they are found, how their values are read, and their errors.
#include <gtest/gtest.h>

#include "console/console.hpp"
#include "core/exit.hpp"
#include "core/options.hpp"
#include "fake/program_run.hpp"

namespace {

// Checks how option words change the program's option state. The fixture starts the program on a
// fake machine for each test; parse_option then writes state that options() and debug_mode() read
// back, so words parsed one after another act on the same state until options_reset.
// held_option_keyword is checked by its return value alone. A refused DEFAULT value ends the
// program, so those cases run inside run_until_exit, each on a machine of its own.
class Options : public ::testing::Test {
 protected:
  void SetUp() override { kz_test::start_program(fake); }
  kz_test::fake_platform fake;
};

TEST_F(Options, TimeoutValues) {
  struct row {
    const char* word;
    int seconds;
  };
  // Digits are read as decimal up to the first other character, so 010 gives 10 and 5X gives 5.
  // 70000 wraps at 16 bits: 70000 - 65536 = 4464. NOTIMEOUT counts as TIMEOUT without a number,
  // which gives 0 and leaves the countdown on.
  const row rows[] = {{"timeout=10", 10}, {"TIMEOUT=010", 10}, {"TIMEOUT=5X", 5},
                      {"TIMEOUT=-3", -3}, {"NOTIMEOUT", 0},    {"TIMEOUT=70000", 4464},
                      {"XTIMEOUT=7", 7}};
  for (const auto& r : rows) {
    kz::options_reset();
    EXPECT_TRUE(kz::parse_option(r.word, "ask")) << r.word;
    EXPECT_EQ(kz::options().timeout_seconds, r.seconds) << r.word;
    EXPECT_TRUE(kz::options().show_countdown) << r.word;
  }
}

// A word that holds several keywords is taken as the first in the order DEFAULT, TIMEOUT,
// DEBUG, NOTIME, wherever each stands in it; letters in any case, a keyword cut short is none.
TEST_F(Options, HeldKeywordIsTheFirstInTheOrder) {
  using kz::option_keyword;
  struct row {
    const char* word;
    option_keyword keyword;
  };
  // The doubled beginnings (DDEBUG, DEDEFAULT) need a search that tries again inside a failed
  // match, and DEFAULDEBUG shows that a broken DEFAULT does not hide a later DEBUG.
  const row rows[] = {
      {"", option_keyword::none},
      {"DEBU", option_keyword::none},
      {"DEFAUL", option_keyword::none},
      {"TIMEOU", option_keyword::none},
      {"NOTIM", option_keyword::none},
      {"Editor", option_keyword::none},
      {"DEBUG", option_keyword::debug},
      {"xdEbUgx", option_keyword::debug},
      {"notime", option_keyword::notime},
      {"NOTIMEOUT", option_keyword::timeout},
      {"NOTIME DEBUG", option_keyword::debug},
      {"DEBUG-TIMEOUT", option_keyword::timeout},
      {"TIMEOUT=5,DEFAULT=2", option_keyword::default_key},
      {"notime-debug-timeout-default", option_keyword::default_key},
      {"DDEBUG", option_keyword::debug},
      {"DEDEFAULT", option_keyword::default_key},
      {"TTIMEOUT", option_keyword::timeout},
      {"NNOTIME", option_keyword::notime},
      {"DEFAULDEBUG", option_keyword::debug},
      {"TIMEOUT=5DEBUG", option_keyword::timeout},
      {"DEBUG NOTIME", option_keyword::debug},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(kz::held_option_keyword(r.word), r.keyword) << r.word;
  }
}

TEST_F(Options, LaterWordOverwrites) {
  kz::parse_option("TIMEOUT=5", "ask");
  kz::parse_option("TIMEOUT=9", "ask");
  EXPECT_EQ(kz::options().timeout_seconds, 9);
}

TEST_F(Options, FlagsAndNonOptions) {
  EXPECT_TRUE(kz::parse_option("XDEBUGX", "menu"));
  EXPECT_TRUE(kz::debug_mode());
  EXPECT_TRUE(kz::parse_option("notime", "ask"));
  EXPECT_FALSE(kz::options().show_countdown);
  EXPECT_FALSE(kz::parse_option("Editor", "menu"));
  EXPECT_FALSE(kz::parse_option("", "ask"));
}

TEST_F(Options, AskDefaultMustBeAnAnswerKey) {
  // D has to be an answer key here, because the bare DEFAULT below yields D as its value.
  kz::set_answer_keys("YND");
  EXPECT_TRUE(kz::parse_option("DEFAULT=N", "ask"));
  EXPECT_EQ(kz::options().default_key, "N");
  // Without "=" the value starts at the word's first character.
  EXPECT_TRUE(kz::parse_option("DEFAULT", "ask"));
  EXPECT_EQ(kz::options().default_key, "D");
}

TEST_F(Options, AskDefaultErrors) {
  for (const char* word : {"DEFAULT=", "DEFAULT=X"}) {
    kz_test::fake_platform machine;
    kz_test::start_program(machine);
    kz::set_answer_keys("YN");
    kz::console_to_standard_output();
    // The error waits for a key before the program ends; this one lets the run finish.
    machine.key('x');
    EXPECT_EQ(kz_test::run_until_exit([&] { kz::parse_option(word, "ask"); }), 0) << word;
    EXPECT_NE(machine.out.find("KZCHOOSE ERROR: The default key is not a valid key!"),
              std::string::npos)
        << word;
  }
}

TEST_F(Options, MenuDefaultRange) {
  // A menu value without digits is accepted, unlike an empty one in ASK; 250 is the last number
  // allowed.
  for (const char* ok : {"DEFAULT=250", "DEFAULT=abc", "DEFAULT=", "default=0"}) {
    EXPECT_TRUE(kz::parse_option(ok, "menu")) << ok;
  }
  for (const char* bad : {"DEFAULT=251", "DEFAULT=-5"}) {
    kz_test::fake_platform machine;
    kz_test::start_program(machine);
    machine.key('x');
    EXPECT_EQ(kz_test::run_until_exit([&] { kz::parse_option(bad, "menu"); }), 0) << bad;
    EXPECT_TRUE(kz_test::screen_contains(
        machine, "KZCHOOSE ERROR: The Errorlevel number key is not between 0 and 250!"))
        << bad;
  }
}

}  // namespace
