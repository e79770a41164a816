// Descriptor helpers of the terminal link (tty.cpp): flags and which terminal a descriptor is.
// The link's own state and writes are the platform class's, in tty.cpp.
#pragma once

namespace kz {

// Adds the status flags (O_NONBLOCK) and closes the descriptor on exec.
void fd_set_flags(int fd, int flags);
// Whether b is the terminal that a is: the same device, or (a being /dev/tty, whose node is
// not the terminal's own) the controlling terminal that a stands for.
bool tty_same_device(int a, int b);

}  // namespace kz
