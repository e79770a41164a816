// Whether the terminal is still the program's to draw on: a program whose script was killed
// lives on in a background process group, and the shell has the terminal.
#pragma once

#include <sys/types.h>

namespace kz {

// True once the process group is not the terminal's foreground group and cannot become it
// again: the parent that started the program is gone (it was adopted), and no shell of its
// session stands above the group to bring it back. parent_at_start is getppid() at start; while
// the parent is the same, the answer costs one system call.
bool terminal_taken_for_good(int tty_fd, pid_t parent_at_start);

}  // namespace kz
