// The job control decisions: when the terminal is gone for good after the parent died, and the
// looks made after its death.
#include <gtest/gtest.h>

#include "platform/posix/foreground.hpp"

namespace {

using kz::group_facts;
using kz::parent_gone_recheck_ms;
using kz::terminal_cut_off;

TEST(Foreground, TerminalCutOffAfterTheParentDied) {
  constexpr pid_t us = 200;
  constexpr pid_t shell = 100;
  struct cut_case {
    const char* name;
    group_facts facts;
    bool cut_off;
  };
  const cut_case cases[] = {
      {"the parent lives", {false, shell, us, shell, false, -1}, false},
      {"the shell took the terminal, init adopted us", {true, shell, us, shell, false, -1}, true},
      {"still in the foreground, a job control shell leads the session",
       {true, us, us, shell, false, -1},
       true},
      {"still in the foreground, the session's leader in our own group (no job control)",
       {true, us, us, us, false, -1},
       false},
      {"still in the foreground, the leader gone", {true, us, us, -1, false, -1}, false},
      {"adopted by a subreaper of the session outside the group",
       {true, shell, us, shell, true, 300},
       false},
      {"adopted by a subreaper inside the group", {true, shell, us, shell, true, us}, true},
      {"no foreground group known", {true, -1, us, shell, false, -1}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(terminal_cut_off(c.facts), c.cut_off) << c.name;
  }
}

TEST(Foreground, LooksAfterTheParentsDeathEndWithinTwoSeconds) {
  int total_ms = 0;
  int looks = 0;
  for (int made = 0; parent_gone_recheck_ms(made) > 0; ++made) {
    EXPECT_GT(parent_gone_recheck_ms(made), made > 0 ? parent_gone_recheck_ms(made - 1) : 0);
    total_ms += parent_gone_recheck_ms(made);
    ++looks;
  }
  EXPECT_GT(looks, 0);
  EXPECT_LT(total_ms, 2000);
  EXPECT_EQ(parent_gone_recheck_ms(-1), 0);
}

}  // namespace
