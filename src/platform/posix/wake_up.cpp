// The self-pipe that wakes the waits, and poll with it. A handler writes a byte to the pipe;
// the byte means only "look at the flags" (signals.hpp), so a full pipe loses nothing, and
// without the pipe the flags alone serve.
#include "platform/posix/wake_up.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "console/platform.hpp"
#include "platform/posix/tty.hpp"

namespace kz {

namespace {

// Without a wake-up pipe (no descriptor left for it) and without ppoll, the waits look at the
// flags at least this often: a signal that comes just before poll starts would otherwise wait
// for the next event.
[[maybe_unused]] constexpr int flag_poll_ms = 100;

struct wake_up_pipe {
  int ends[2] = {-1, -1};
};

wake_up_pipe wake;

}  // namespace

int wake_up_open() {
  // Made after the terminal is opened: with few descriptors left the terminal matters more, and
  // the flags work without the pipe.
  if (pipe(wake.ends) != 0) {
    wake.ends[0] = wake.ends[1] = -1;
    return -1;
  }
  fd_set_flags(wake.ends[0], O_NONBLOCK);
  fd_set_flags(wake.ends[1], O_NONBLOCK);
  return wake.ends[1];
}

void wake_up_close() {
  for (int& fd : wake.ends) {
    if (fd >= 0) {
      close(fd);
      fd = -1;
    }
  }
}

void wake_up_drain() {
  if (wake.ends[0] < 0) {
    return;
  }
  std::array<unsigned char, 64> bytes{};
  for (;;) {
    const ssize_t n = read(wake.ends[0], bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
  }
}

// The pipe's own readiness is not reported back: after every wait the caller looks at the
// flags.
//
// Without the pipe a signal recorded just before poll starts must not be slept through. On
// Linux the handled signals are blocked while the flags are looked at and ppoll unblocks them
// only while it sleeps, so a signal either is seen or breaks off the sleep: no descriptor and
// no wake-ups are needed. Elsewhere the sleep is cut to flag_poll_ms, and a signal during it
// breaks it off with EINTR.
int wake_up_poll(struct pollfd* fds, nfds_t count, int timeout_ms, signal_interest interest) {
  std::array<struct pollfd, 4> all{};
  nfds_t used = 0;
  for (; used < count && used + 1 < all.size(); ++used) {
    all[used] = fds[used];
  }
  int ready = 0;
  if (wake.ends[0] >= 0) {
    // A signal recorded before the wait began may have had its byte taken already (the write
    // loop empties the pipe): its flag alone then says that the wait must not sleep.
    if (signals_waiting(interest)) {
      timeout_ms = 0;
    }
    all[used++] = pollfd{wake.ends[0], POLLIN, 0};
    ready = poll(all.data(), used, timeout_ms);
  } else {
#if defined(__linux__)
    const sigset_t handled = signals_caught();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &handled, &before);
    if (signals_waiting(interest)) {
      timeout_ms = 0;
    }
    struct timespec limit {
      timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * ns_per_ms
    };
    ready = ppoll(all.data(), used, timeout_ms < 0 ? nullptr : &limit, &before);
    const int saved_errno = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = saved_errno;
#else
    if (signals_waiting(interest)) {
      timeout_ms = 0;
    } else if (timeout_ms < 0 || timeout_ms > flag_poll_ms) {
      timeout_ms = flag_poll_ms;
    }
    ready = poll(all.data(), used, timeout_ms);
#endif
  }
  for (nfds_t i = 0; i < count && i < used; ++i) {
    fds[i].revents = all[i].revents;
  }
  return ready;
}

}  // namespace kz
