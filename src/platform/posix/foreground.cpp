// A process group that is not the terminal's foreground group may be brought back by the job
// control shell that put it in the background (fg): that shell is a parent in the same session
// and in another group. Once the parent is gone, nothing can: the group is orphaned, and what it
// draws lands on the shell's screen.
#include "platform/posix/foreground.hpp"

#include <unistd.h>

namespace kz {

bool terminal_taken_for_good(int tty_fd, pid_t parent_at_start) {
  const pid_t parent = getppid();
  if (parent == parent_at_start) {
    return false;
  }
  const pid_t foreground = tcgetpgrp(tty_fd);
  const pid_t group = getpgrp();
  if (foreground < 0 || foreground == group) {
    return false;
  }
  // The adopting parent (init, a subreaper) is a shell that can bring the group back only when
  // it is of the session and outside the group.
  return getsid(parent) != getsid(0) || getpgid(parent) == group;
}

}  // namespace kz
