// A process group that is not the terminal's foreground group may be brought back by the job
// control shell that put it in the background (fg): that shell is a parent in the same session
// and in another group. Once the parent is gone, nothing can: the group is orphaned, and what it
// draws lands on the shell's screen. The kernel tells of the parent's death where it can.
#include "platform/posix/foreground.hpp"

#include <unistd.h>

#if defined(__linux__)
#include <sys/prctl.h>
#elif defined(__FreeBSD__)
#include <sys/procctl.h>
#endif

namespace kz {

namespace {

// The looks after a parent's death: 5 ms, then each twice as long, the last about 1.3 s after
// the death, so that a shell that takes the terminal back at once is seen at once, a slow one
// within 2 s, and a run whose terminal stays its own is never woken again.
constexpr int first_recheck_ms = 5;
constexpr int recheck_looks = 8;

}  // namespace

bool terminal_cut_off(const group_facts& facts) {
  if (!facts.parent_changed || facts.foreground < 0) {
    return false;
  }
  if (facts.foreground != facts.group) {
    return true;
  }
  return facts.leader_group >= 0 && facts.leader_group != facts.group;
}

bool adopted_before_start(pid_t self, pid_t session, pid_t parent_session) {
  return session != self && parent_session != session;
}

pid_t starting_parent() {
  const pid_t parent = getppid();
  // A parent outside a namespace shows as 0, and getsid(0) is the program's own session.
  return adopted_before_start(getpid(), getsid(0), getsid(parent)) ? parent_gone_at_start : parent;
}

bool terminal_taken_for_good(int tty_fd, pid_t parent_at_start) {
  if (getppid() == parent_at_start) {
    return false;
  }
  group_facts facts;
  facts.parent_changed = true;
  facts.foreground = tcgetpgrp(tty_fd);
  facts.group = getpgrp();
  facts.leader_group = getpgid(getsid(0));
  return terminal_cut_off(facts);
}

bool parent_death_signal_asked(int signal_number) {
#if defined(__linux__)
  return prctl(PR_SET_PDEATHSIG, signal_number) == 0;
#elif defined(__FreeBSD__)
  return procctl(P_PID, 0, PROC_PDEATHSIG_CTL, &signal_number) == 0;
#else
  static_cast<void>(signal_number);
  return false;
#endif
}

int parent_gone_recheck_ms(int looks_made) {
  if (looks_made < 0 || looks_made >= recheck_looks) {
    return 0;
  }
  return first_recheck_ms << looks_made;
}
}  // namespace kz
