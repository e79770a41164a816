// The key wait: blocks in poll until key bytes, a signal or the deadline, reads what came into
// the key buffer and takes the next key out of it. The buffer's rules (the delays, the
// replies among the keys) are key_buffer's; nothing here spins: every wait has its time-out.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "console/keys.hpp"
#include "platform/posix/clock.hpp"
#include "platform/posix/posix_platform.hpp"
#include "platform/posix/wake_up.hpp"

namespace kz {

namespace {

// One read, and the most read in one go before the keys are looked at: a stream of bytes that
// never pauses (a pipe from yes) still gets its keys taken.
constexpr std::size_t key_read_size = 4096;
constexpr std::size_t key_read_limit = 16 * key_read_size;

// Bytes wait on the descriptor: a read takes them without waiting.
bool input_waiting(int fd) {
  struct pollfd p {
    fd, POLLIN, 0
  };
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

}  // namespace

std::optional<std::uint16_t> posix_platform::take_buffered_key(bool flush) {
  const key_take taken = key_buffer_take(keys_.buffer, key_context(), flush || keys_.ended,
                                         [this] { return monotonic_ns(); });
  if (taken.answer == key_take_answer::wait) {
    keys_.wait_until_ns = taken.wait_until_ns;
  }
  if (taken.answer == key_take_answer::key) {
    return taken.key_code;
  }
  return std::nullopt;
}

key_buffer_context posix_platform::key_context() {
  return key_buffer_context{utf8_, tty_.fd < 0, terminal_entry().keys};
}

bool posix_platform::wait_for_input(std::optional<std::int64_t> until_ns) {
  flush_tty();
  struct pollfd keys {
    keys_.fd, POLLIN, 0
  };
  // At the end of the input its descriptor is no longer watched: it would be ready forever.
  // Nor is a terminal given back to the shell: what is typed there is the shell's.
  const nfds_t count = keys_.ended || stop_.given_back ? 0 : 1;
  std::optional<std::int64_t> wake = until_ns;
  if (const std::optional<std::int64_t> look = next_parent_look()) {
    wake = wake ? std::min(*wake, *look) : *look;
  }
  const int ready = wake_up_poll(&keys, count, clock_poll_timeout(wake, monotonic_ns()));
  const bool interrupted = ready < 0 && errno == EINTR;
  // A signal that broke off the wait, or was recorded before it: its flag says which.
  handle_signals();
  look_after_parent(ready == 0);
  if (ready == 0) {
    // A wait that ran out draws without a key (the clock, the screen saver): is the terminal
    // still ours? A key needs no such look: an orphaned group's read fails.
    notice_terminal_taken();
  }
  if (ready <= 0) {
    return interrupted;
  }
  if (count == 0 || keys.revents == 0) {
    return true;
  }
  if ((keys.revents & POLLNVAL) != 0) {
    keys_.ended = true;
    return true;
  }
  // What is there is read at once, and all of it counts as come now: the size of a read never
  // makes a sequence's rest seem to come later than its start.
  const std::int64_t now = monotonic_ns();
  std::array<char, key_read_size> bytes{};
  ssize_t n = 0;
  int read_errno = 0;
  for (std::size_t taken = 0; taken < key_read_limit;) {
    n = read(keys_.fd, bytes.data(), bytes.size());
    read_errno = errno;
    if (n <= 0) {
      break;
    }
    key_buffer_receive(keys_.buffer, std::string_view(bytes.data(), static_cast<std::size_t>(n)),
                       now);
    taken += static_cast<std::size_t>(n);
    if (static_cast<std::size_t>(n) < bytes.size() || !input_waiting(keys_.fd)) {
      break;
    }
  }
  const bool again =
      n < 0 && (read_errno == EINTR || read_errno == EAGAIN || read_errno == EWOULDBLOCK);
  if (n <= 0 && !again) {
    // End of a pipe, or a terminal that went away (EOF, EIO, a hang-up; EIO too for a group
    // that the shell left in the background for good).
    keys_.ended = true;
    notice_terminal_taken();
  }
  return true;
}

std::optional<std::uint16_t> posix_platform::read_key(std::optional<std::int64_t> deadline_ns) {
  for (;;) {
    handle_signals();
    if (auto code = take_buffered_key(false)) {
      return code;
    }
    // Piped keys that ran out end only a wait without limit; a terminal that went away ends
    // every wait, timed or not, as Esc does, so nothing waits on a dead terminal for ever.
    if (keys_.ended && keys_.buffer.bytes.empty() && (!deadline_ns || tty_.fd >= 0)) {
      return keys::esc;
    }
    std::optional<std::int64_t> until = deadline_ns;
    if (!keys_.buffer.bytes.empty()) {
      // A cut sequence waits for its rest only as long as its delay.
      until = until ? std::min(*until, keys_.wait_until_ns) : keys_.wait_until_ns;
    }
    const bool happened = wait_for_input(until);
    if (!happened && deadline_ns && monotonic_ns() >= *deadline_ns) {
      return take_buffered_key(false);
    }
  }
}

std::optional<std::uint16_t> posix_platform::discard_typeahead() {
  if (tty_.fd < 0) {
    return std::nullopt;
  }
  std::string typed;
  for (;;) {
    struct pollfd p {
      tty_.fd, POLLIN, 0
    };
    if (poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0) {
      break;
    }
    std::array<char, 256> bytes{};
    const ssize_t n = read(tty_.fd, bytes.data(), bytes.size());
    if (n <= 0) {
      break;
    }
    typed.append(bytes.data(), static_cast<std::size_t>(n));
  }
  return key_buffer_discard(keys_.buffer, key_context(), typed);
}

void posix_platform::sleep_until(std::int64_t deadline_ns) {
  // Keys typed meanwhile are read as they come (a beep's wait): their bytes keep the times they
  // came at, so that a sequence's rest is never judged late for the sleep.
  for (;;) {
    handle_signals();
    if (monotonic_ns() >= deadline_ns) {
      return;
    }
    wait_for_input(deadline_ns);
  }
}

void posix_platform::end_key_input() { keys_.ended = true; }

void posix_platform::expect_cursor_report() { ++keys_.buffer.reports_expected; }

std::optional<screen_position> posix_platform::take_cursor_report() {
  return key_buffer_take_report(keys_.buffer, key_context());
}

void posix_platform::read_keys_from(int fd) { keys_.fd = fd; }

}  // namespace kz
