// The wake-up of a wait: a self-pipe whose write end the signal handlers write a byte to, and
// poll on the caller's descriptors and the pipe's read end, so that a recorded signal breaks
// off a key wait or a write's wait, also one that came just before the wait began.
#pragma once

#include <poll.h>

#include "platform/posix/signals.hpp"

namespace kz {

// Makes the pipe; its write end, for the handlers (see signals_install), or -1 when no
// descriptor is left for it: the waits then look at the flags alone.
int wake_up_open();
// Closes the pipe; the handlers must no longer write to it (see signals_remove).
void wake_up_close();
// Empties the pipe; the flags say what happened.
void wake_up_drain();

// poll on the descriptors (at most three) and the wake-up: a signal of the interest breaks
// the wait off, also one that came just before it began.
int wake_up_poll(struct pollfd* fds, nfds_t count, int timeout_ms,
                 signal_interest interest = signal_interest::all);

}  // namespace kz
