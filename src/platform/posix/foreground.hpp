// Whether the terminal is still the program's to draw on: a program whose script was killed
// lives on in a background process group, and the shell has the terminal; and the kernel's word
// when the parent dies. What a continue means is job_stop's.
#pragma once

#include <sys/types.h>

namespace kz {

// What decides whether the terminal is gone for good, as the system tells it.
struct group_facts {
  bool parent_changed = false;  // the parent that started the program died: it was adopted
  pid_t foreground = -1;        // the terminal's foreground group (-1: unknown)
  pid_t group = 0;              // the program's own group
  pid_t leader_group = -1;      // the group of the session's leader (-1: the leader is gone)
};
// True once the group cannot become the terminal's foreground group again: its parent is gone,
// and whoever adopted it (init, or a subreaper inside or outside the session) is not the shell
// whose job it was, so nobody brings it back. Not in the foreground, it is gone; still in it, it
// is as good as gone when a job control shell leads the session from a group of its own: that
// shell takes the terminal back as soon as it has reaped the parent.
bool terminal_cut_off(const group_facts& facts);

// The parent that a program started with already had died before it looked: the parent it has
// is of another session, where a child is always of its parent's session unless it leads a
// session of its own.
bool adopted_before_start(pid_t self, pid_t session, pid_t parent_session);

// What getppid() gives at start, or parent_gone_at_start when the parent was gone by then.
inline constexpr pid_t parent_gone_at_start = -1;
pid_t starting_parent();

// terminal_cut_off for this process. parent_at_start is starting_parent()'s answer; while the
// parent is the same, the answer costs one system call.
bool terminal_taken_for_good(int tty_fd, pid_t parent_at_start);

// Asks the kernel to send signal_number when the parent dies (Linux, FreeBSD); false where it
// cannot be asked. A parent that died before the asking sends nothing: look at getppid() after.
bool parent_death_signal_asked(int signal_number);

// After the parent died the shell takes the terminal back a moment later: the delay before the
// next look at the terminal, for the looks already made, or 0 when there are to be no more.
int parent_gone_recheck_ms(int looks_made);
}  // namespace kz
