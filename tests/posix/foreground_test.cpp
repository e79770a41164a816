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
  // Whoever adopted the program (init, a subreaper of the session or outside it) stands
  // outside the job: the facts are the same for each.
  const cut_case cases[] = {
      {"the parent lives", {false, shell, us, shell}, false},
      {"the shell took the terminal, init or a subreaper adopted us",
       {true, shell, us, shell},
       true},
      {"still in the foreground, a job control shell leads the session",
       {true, us, us, shell},
       true},
      {"still in the foreground, the session's leader in our own group (no job control)",
       {true, us, us, us},
       false},
      {"still in the foreground, the leader gone", {true, us, us, -1}, false},
      {"a subreaper leads the session, the shell in a group of its own has the terminal",
       {true, 150, us, 300},
       true},
      {"no foreground group known", {true, -1, us, shell}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(terminal_cut_off(c.facts), c.cut_off) << c.name;
  }
}

// A child is of its parent's session unless it leads one of its own: a parent of another session
// at start is the one that adopted the program after the parent that started it died.
TEST(Foreground, AdoptedBeforeTheStart) {
  constexpr pid_t us = 200;
  struct start_case {
    const char* name;
    pid_t session;
    pid_t parent_session;
    bool adopted;
  };
  const start_case cases[] = {
      {"a child of the session's shell", 100, 100, false},
      {"adopted by init or a subreaper outside the session", 100, 1, true},
      {"the parent's session unknown (gone meanwhile, or not told)", 100, -1, true},
      {"the program leads its session, started from another (a terminal's own command)", us, 50,
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kz::adopted_before_start(us, c.session, c.parent_session), c.adopted) << c.name;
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
