// The terminal link: raw mode and its undoing, the window's size, and the terminal's buffer,
// where every write is gathered so that one screen update leaves in one write. A write the
// terminal does not take yet waits in poll, where an ending signal is still acted on; nothing
// here reads keys or spins. The text written to the terminal is terminal_text's.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/kd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "platform/posix/foreground.hpp"
#include "platform/posix/posix_platform.hpp"
#include "platform/posix/signals.hpp"
#include "platform/posix/tty.hpp"
#include "platform/posix/wake_up.hpp"

namespace kz {

namespace {

constexpr std::string_view bell_byte = "\a";
constexpr std::string_view cancel_sequence = "\x18";  // CAN: ends a cut sequence
// How long the reset for a terminal that went to the shell may wait for the terminal to take it.
constexpr int lost_reset_wait_ms = 200;

}  // namespace

void fd_set_flags(int fd, int flags) {
  const int now = fcntl(fd, F_GETFL);
  if (now >= 0) {
    fcntl(fd, F_SETFL, now | flags);
  }
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

bool tty_same_device(int a, int b) {
  struct stat first {};
  struct stat second {};
  if (fstat(a, &first) != 0 || fstat(b, &second) != 0 || !S_ISCHR(first.st_mode) ||
      !S_ISCHR(second.st_mode)) {
    return false;
  }
  if (first.st_rdev == second.st_rdev) {
    return true;
  }
  const pid_t session = tcgetsid(a);
  return session != -1 && tcgetsid(b) == session;
}

void posix_platform::open_terminal() {
  tty_.stdout_is_terminal = isatty(STDOUT_FILENO) == 1;
  tty_.stderr_is_terminal = isatty(STDERR_FILENO) == 1;

  tty_.parent_at_start = starting_parent();
  tty_.fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty_.fd >= 0 && tcgetattr(tty_.fd, &tty_.saved_modes) != 0) {
    close(tty_.fd);
    tty_.fd = -1;
  }
}

void posix_platform::set_up_terminal() {
  if (tty_.fd < 0) {
    return;
  }
  // Our own open of the terminal, so the flag is ours alone: a terminal that does not read
  // (flow control, a stalled link) makes a write wait in poll, where signals are seen, never
  // inside write().
  fd_set_flags(tty_.fd, O_NONBLOCK);
  // A terminal that the shell has for good already keeps its modes. The kernel refuses them
  // (EIO) to a group in the background that is orphaned, whose parent lives on in it (as in
  // (sh -c 'kzchoose ...; true' &)): no job control shell can bring that group back either.
  if (!tty_.lost && !enter_raw_mode() && tty_.raw_errno == EIO && !in_foreground()) {
    tty_.lost = true;
    end_key_input();
  }
  // Standard output and standard error on the same terminal are written through that
  // descriptor, for the same reason (their own flags belong to the caller too).
  tty_.stdout_on_tty = tty_.stdout_is_terminal && tty_same_device(tty_.fd, STDOUT_FILENO);
  tty_.stderr_on_tty = tty_.stderr_is_terminal && tty_same_device(tty_.fd, STDERR_FILENO);
#if defined(__linux__)
  // Only a Linux virtual console answers the keyboard-type query; it also has the tone.
  char keyboard_type = 0;
  tty_.linux_console = ioctl(tty_.fd, KDGKBTYPE, &keyboard_type) == 0;
#endif
}

void posix_platform::close_terminal() {
  if (tty_.fd >= 0) {
    close(tty_.fd);
    tty_.fd = -1;
  }
}

bool posix_platform::enter_raw_mode() {
  struct termios raw = tty_.saved_modes;
  // Input: Enter arrives as CR (no ICRNL, INLCR, IGNCR); Ctrl-S and Ctrl-Q are keys, not flow
  // control (no IXON); all eight bits of every byte arrive, for UTF-8 (no ISTRIP).
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  // Output: bytes go out as sent; a line feed is not turned into CR LF (no OPOST).
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Local: each byte is available at once, not after Enter (no ICANON); typed keys are not
  // echoed (no ECHO); Ctrl-V and Ctrl-O are keys (no IEXTEN). ISIG stays, so Ctrl-C, Ctrl-\ and
  // Ctrl-Z still send their signals.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw.c_lflag |= ISIG;
  // A read returns as soon as one byte is there; poll does the waiting.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tty_.raw = tcsetattr(tty_.fd, TCSANOW, &raw) == 0;
  tty_.raw_errno = tty_.raw ? 0 : errno;
  // What the terminal took of them, to tell later whether they are still ours.
  if (tty_.raw && tcgetattr(tty_.fd, &tty_.raw_modes) != 0) {
    tty_.raw_modes = raw;
  }
  signals_restore_modes_on_fault(tty_.raw);
  return tty_.raw;
}

void posix_platform::restore_terminal() {
  if (tty_.fd < 0) {
    return;
  }
  notice_terminal_taken();
  if (stop_.given_back) {
    // Given back at our own stop already, or stopped by another and continued in the
    // background: nothing is sent (but the way off the alternate screen, where a stop by
    // another left it shown), and only modes still ours are put back.
    restore_lost_terminal({});
    return;
  }
  if (tty_.lost) {
    restore_lost_terminal(tty_.written ? screen_teardown_unseen() : std::string_view{});
    return;
  }
  // In reverse of the setup: what the presenter changed (given back with the program's own
  // screen when that was left before, nothing being drawn since), the alternate screen, then the
  // modes.
  if (!own_.left) {
    screen_teardown_to(tty_.out);
  }
  append_leave_own_screen(tty_.out);
  flush_tty();
  if (tty_.raw) {
    signals_restore_modes_on_fault(false);
    // Ending by a signal, the modes come back at once: waiting for the output to drain could
    // wait for ever on a terminal that does not read.
    while (tcsetattr(tty_.fd, tty_.ending ? TCSANOW : TCSADRAIN, &tty_.saved_modes) != 0 &&
           errno == EINTR) {
      act_on_ending_signal();
    }
    tty_.raw = false;
  }
}

void posix_platform::restore_lost_terminal(std::string_view reset) {
  tty_.out.clear();
  std::string sent(reset);
  append_leave_own_screen(sent);
  // The group is in the background now: with SIGTTOU blocked the kernel neither stops it for
  // the write (TOSTOP) or the modes, nor refuses them to an orphan.
  sigset_t ttou;
  sigset_t before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  const bool blocked = pthread_sigmask(SIG_BLOCK, &ttou, &before) == 0;
  // The terminal may be busy with the shell's own output: the reset waits for it a moment,
  // never long, as a terminal that does not read is not waited for.
  std::string_view left = sent;
  const std::int64_t give_up_ns = monotonic_ns() + lost_reset_wait_ms * ns_per_ms;
  while (!left.empty()) {
    const ssize_t n = write(tty_.fd, left.data(), left.size());
    if (n > 0) {
      left.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    const std::int64_t now = monotonic_ns();
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || now >= give_up_ns) {
      break;
    }
    struct pollfd p {
      tty_.fd, POLLOUT, 0
    };
    poll(&p, 1, static_cast<int>((give_up_ns - now + ns_per_ms - 1) / ns_per_ms));
  }
  if (tty_.raw) {
    signals_restore_modes_on_fault(false);
    // Modes that the shell has set since are its own.
    if (modes_ours()) {
      tcsetattr(tty_.fd, TCSANOW, &tty_.saved_modes);
    }
    tty_.raw = false;
  }
  if (blocked) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
}

bool posix_platform::modes_ours() const {
  struct termios now {};
  if (!tty_.raw || tcgetattr(tty_.fd, &now) != 0) {
    return false;
  }
  const struct termios& set = tty_.raw_modes;
  return now.c_iflag == set.c_iflag && now.c_oflag == set.c_oflag && now.c_cflag == set.c_cflag &&
         now.c_lflag == set.c_lflag &&
         std::equal(std::begin(now.c_cc), std::end(now.c_cc), std::begin(set.c_cc));
}

bool posix_platform::in_foreground() const { return tcgetpgrp(tty_.fd) == getpgrp(); }

void posix_platform::read_window_size() {
  const window_size before = tty_.window;
  tty_.window = window_size{};
  struct winsize size {};
  tty_.window_known =
      tty_.fd >= 0 && ioctl(tty_.fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0;
  if (tty_.window_known) {
    tty_.window = window_size{size.ws_row, size.ws_col};
  }
  if (tty_.window != before) {
    ++tty_.window_changes;
  }
}

bool posix_platform::write_all(int fd, std::string_view bytes) {
  const std::size_t length = bytes.size();
  tty_.written = tty_.written || fd == tty_.fd;
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      if (!bytes.empty()) {
        // A signal that breaks off a blocking write after some bytes leaves no EINTR, only
        // their count: the next write would block again with the signal recorded.
        tty_.cut = fd == tty_.fd;
        act_on_ending_signal();
      }
      continue;
    }
    const bool interrupted = n < 0 && errno == EINTR;
    const bool full = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    if (!interrupted && !full) {
      // The descriptor failed for good (a terminal that hung up, a closed file).
      return false;
    }
    if (tty_.ending) {
      // On the way out nothing waits: what the terminal does not take now is dropped.
      if (full) {
        tty_.cut = tty_.cut || (fd == tty_.fd && bytes.size() < length);
        return false;
      }
      continue;
    }
    if (full) {
      struct pollfd p {
        fd, POLLOUT, 0
      };
      wake_up_poll(&p, 1, -1, signal_interest::ending);
    }
    // A partly written frame may end inside an escape sequence; the way out must know.
    tty_.cut = fd == tty_.fd && bytes.size() < length;
    act_on_ending_signal();
  }
  if (fd == tty_.fd) {
    tty_.cut = false;
  }
  return true;
}

void posix_platform::write_tty(std::string_view bytes) {
  if (tty_.fd >= 0) {
    tty_.out += bytes;
  }
}

void posix_platform::tty_begin_ending() {
  tty_.ending = true;
  if (tty_.cut) {
    tty_.out.insert(0, cancel_sequence);
  }
}

void posix_platform::write_frame(const screen_frame& frame) {
  if (tty_.fd >= 0) {
    screen_render_to(frame, tty_.out);
  }
}

void posix_platform::write_settled_cursor() {
  if (tty_.fd >= 0) {
    screen_settle_cursor_to(tty_.out);
  }
}

void posix_platform::flush_tty() {
  if (tty_.out.empty()) {
    return;
  }
  if (tty_.lost || stop_.given_back) {
    tty_.out.clear();
    return;
  }
  // Taken out first: a signal that ends the process in mid-write writes its own bytes.
  std::string out;
  out.swap(tty_.out);
  // Only an ending signal is acted on in mid-write; the others wait for the next key wait, so
  // a frame is never broken off by a redraw or a suspension.
  write_all(tty_.fd, out);
  if (tty_.out.empty()) {
    out.clear();
    tty_.out.swap(out);
  }
}

void posix_platform::notice_terminal_taken() {
  if (!tty_.lost && tty_.fd >= 0 && terminal_taken_for_good(tty_.fd, tty_.parent_at_start)) {
    // The shell has the terminal for good: nothing more is drawn on its screen, and every key
    // wait ends as when the terminal goes away.
    tty_.lost = true;
    end_key_input();
  }
}

void posix_platform::bell() { write_tty(bell_byte); }

}  // namespace kz
