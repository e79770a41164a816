// Every operating-system call of the program: the terminal (termios, poll, ioctl), signals,
// clocks, environment, statvfs, getcwd, uname and the process end. Signal handlers only record
// a flag and wake the waits through a self-pipe; waits (key waits and writes the terminal does
// not take yet) block in poll and act on the flags; nothing here ever spins. Decoding and
// rendering are the pure key decoder's and presenter's work.
#include "platform/posix/posix_platform.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/kd.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "console/cp437.hpp"
#include "console/keys.hpp"
#include "platform/posix/clock.hpp"
#include "platform/posix/foreground.hpp"
#include "platform/posix/key_decoder.hpp"
#include "platform/posix/tty_cursor.hpp"

extern char** environ;

namespace kz {

namespace {

// How long the terminal has to answer a cursor-position query.
constexpr std::int64_t cursor_report_limit_ns = 100 * ns_per_ms;
// How often a cursor-position query is asked again when the window changes size before its
// report is in (the report may give the place before the change).
constexpr int cursor_query_attempts = 3;
// Standard output's cursor followed from where its text began, with no place in the window
// known: its rows are counted from here, far above any screen row, so that a place of its text
// and a place on the screen are never taken for each other.
constexpr int text_base_row = -(1 << 20);
// A screen row at or above this is one of the text's rows (see text_base_row).
constexpr int text_rows_below = text_base_row / 2;
// The PC timer's input clock, for the tone's divisor.
constexpr unsigned timer_clock_hz = 1193180;

// Terminal sequences sent from here (the presenter has its own).
constexpr std::string_view query_cursor_position = "\x1b[6n";  // DSR 6: answered with CPR
constexpr std::string_view bell_byte = "\a";
constexpr std::string_view emergency_reset = "\x1b[0m\x1b[?25h";  // colours, cursor shown
constexpr std::string_view cancel_sequence = "\x18";              // CAN: ends a cut sequence

// Signals whose default action ends the process: the terminal is given back first, then the
// process ends by the same signal (the real-time signals are added at run time). Faults are
// apart, below; SIGPIPE and SIGXFSZ count only when another process sends them (see
// on_write_signal).
constexpr int ending_signals[] = {
    SIGINT,    SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGSYS, SIGTRAP, SIGXCPU, SIGXFSZ, SIGPIPE,
#if defined(SIGPWR)
    SIGPWR,
#endif
#if defined(SIGSTKFLT)
    SIGSTKFLT,
#endif
#if defined(SIGPOLL)
    SIGPOLL,
#endif
#if defined(SIGEMT)
    SIGEMT,
#endif
};
// Faults: the main flow never gets back to a wait, so the handler itself gives the terminal
// back (tcsetattr and write are safe in a handler) before the default action ends the process.
constexpr std::array<int, 5> fault_signals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

#if defined(NSIG)
constexpr int signal_slots = NSIG;
#else
constexpr int signal_slots = 65;
#endif

// Without a wake-up pipe (no descriptor left for it) and without ppoll, the waits look at the
// flags at least this often: a signal that comes just before poll starts would otherwise wait
// for the next event.
[[maybe_unused]] constexpr int flag_poll_ms = 100;

// What the handlers record: one flag per signal, and one for "some flag is set". The main flow
// acts on them in its waits and in its write loop.
volatile sig_atomic_t signal_pending[signal_slots];
volatile sig_atomic_t any_signal_pending = 0;
// The self-pipe: a handler writes a byte to wake the poll of a wait; the byte means only "look
// at the flags". It may be missing (no descriptors): the flags alone then serve.
int signal_pipe[2] = {-1, -1};
volatile sig_atomic_t signal_wake_fd = -1;
// What a fault handler needs; written by the main flow before the handlers are installed.
int fault_tty_fd = -1;
struct termios saved_modes;
volatile sig_atomic_t fault_restore_modes = 0;

struct sigaction previous_action[signal_slots];
bool handler_installed[signal_slots] = {};
bool handlers_installed = false;

bool valid_signal(int signal_number) { return signal_number > 0 && signal_number < signal_slots; }

bool is_ending_signal(int signal_number) {
  if (std::find(std::begin(ending_signals), std::end(ending_signals), signal_number) !=
      std::end(ending_signals)) {
    return true;
  }
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  return signal_number >= SIGRTMIN && signal_number <= SIGRTMAX;
#else
  return false;
#endif
}

void on_signal(int signal_number) {
  const int saved_errno = errno;
  if (valid_signal(signal_number)) {
    signal_pending[signal_number] = 1;
  }
  any_signal_pending = 1;
  const int fd = signal_wake_fd;
  if (fd >= 0) {
    const unsigned char byte = 1;
    // A full pipe already holds a wake-up; losing this byte loses nothing.
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
  }
  errno = saved_errno;
}

// A write to a closed reader raises SIGPIPE in the writer itself, as if the writer had sent it,
// and a write past the file size limit (ulimit -f) raises SIGXFSZ the same way: each is a
// failed write (EPIPE, EFBIG), not the end of the run, so the errorlevel still reaches the
// script. Sent by another process (kill -PIPE), either ends the run like the other ending
// signals.
void on_write_signal(int signal_number, siginfo_t* info, void*) {
  if (info != nullptr && info->si_code == SI_USER && info->si_pid == getpid()) {
    return;
  }
  on_signal(signal_number);
}

void on_fault(int signal_number) {
  if (fault_tty_fd >= 0) {
    if (fault_restore_modes != 0) {
      tcsetattr(fault_tty_fd, TCSANOW, &saved_modes);
    }
    [[maybe_unused]] const ssize_t written =
        write(fault_tty_fd, emergency_reset.data(), emergency_reset.size());
  }
  // The handler was reset to the default on entry: this ends the process by the fault.
  raise(signal_number);
}

void set_flags(int fd, int flags) {
  const int now = fcntl(fd, F_GETFL);
  if (now >= 0) {
    fcntl(fd, F_SETFL, now | flags);
  }
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// Installs the handler unless the signal was ignored when the program started: a caller that
// ignores a signal (a script's trap '' INT, nohup) keeps it ignored, as every tool does.
void install_unless_ignored(int signal_number, const struct sigaction& action) {
  if (!valid_signal(signal_number) || handler_installed[signal_number]) {
    return;
  }
  // Installed and asked in one call; an ignored one is put back at once. Every signal is
  // blocked meanwhile, and putting SIG_IGN back discards one that came in between.
  struct sigaction& before = previous_action[signal_number];
  if (sigaction(signal_number, &action, &before) != 0) {
    return;
  }
  if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN) {
    sigaction(signal_number, &before, nullptr);
    return;
  }
  handler_installed[signal_number] = true;
}

void install_always(int signal_number, const struct sigaction& action) {
  if (sigaction(signal_number, &action, &previous_action[signal_number]) == 0) {
    handler_installed[signal_number] = true;
  }
}

void install_handlers() {
  // Made after the terminal is opened: with few descriptors left the terminal matters more, and
  // the flags work without the pipe.
  if (pipe(signal_pipe) == 0) {
    set_flags(signal_pipe[0], O_NONBLOCK);
    set_flags(signal_pipe[1], O_NONBLOCK);
    signal_wake_fd = signal_pipe[1];
  } else {
    signal_pipe[0] = signal_pipe[1] = -1;
  }
  sigset_t all;
  sigset_t mask_before;
  sigfillset(&all);
  const bool blocked = pthread_sigmask(SIG_SETMASK, &all, &mask_before) == 0;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking write or poll returns EINTR so that its loop can act on the
  // signal.
  action.sa_flags = 0;
  action.sa_handler = on_signal;
  for (const int signal_number : ending_signals) {
    if (signal_number != SIGPIPE && signal_number != SIGXFSZ) {
      install_unless_ignored(signal_number, action);
    }
  }
  struct sigaction write_action {};
  sigemptyset(&write_action.sa_mask);
  write_action.sa_flags = SA_SIGINFO;
  write_action.sa_sigaction = on_write_signal;
  install_unless_ignored(SIGPIPE, write_action);
  install_unless_ignored(SIGXFSZ, write_action);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    install_unless_ignored(signal_number, action);
  }
#endif
  install_unless_ignored(SIGTSTP, action);
  // Their default is no action, so an ignored one asks for nothing different from us.
  install_always(SIGWINCH, action);
  install_always(SIGCONT, action);
  struct sigaction fault {};
  sigemptyset(&fault.sa_mask);
  fault.sa_flags = SA_RESETHAND | SA_NODEFER;
  fault.sa_handler = on_fault;
  for (const int signal_number : fault_signals) {
    install_always(signal_number, fault);
  }
  handlers_installed = true;
  if (blocked) {
    pthread_sigmask(SIG_SETMASK, &mask_before, nullptr);
  }
}

void remove_handlers() {
  if (!handlers_installed) {
    return;
  }
  for (int signal_number = 1; signal_number < signal_slots; ++signal_number) {
    if (handler_installed[signal_number]) {
      sigaction(signal_number, &previous_action[signal_number], nullptr);
      handler_installed[signal_number] = false;
    }
  }
  handlers_installed = false;
  signal_wake_fd = -1;
  for (int& fd : signal_pipe) {
    if (fd >= 0) {
      close(fd);
      fd = -1;
    }
  }
}

// Takes a recorded signal off its flag; true when it was set.
bool take_signal(int signal_number) {
  if (!valid_signal(signal_number) || signal_pending[signal_number] == 0) {
    return false;
  }
  signal_pending[signal_number] = 0;
  return true;
}

// The first recorded signal that ends the process, or 0.
int pending_ending_signal() {
  for (int signal_number = 1; signal_number < signal_slots; ++signal_number) {
    if (signal_pending[signal_number] != 0 && is_ending_signal(signal_number)) {
      return signal_number;
    }
  }
  return 0;
}

// Empties the wake-up pipe; the flags say what happened.
void drain_signal_pipe() {
  if (signal_pipe[0] < 0) {
    return;
  }
  std::array<unsigned char, 64> bytes{};
  for (;;) {
    const ssize_t n = read(signal_pipe[0], bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
  }
}

// Which recorded signals a wait must not sleep through: every one in a key wait, only the
// ending ones in the write loop (the others wait there for the next key wait).
enum class signal_interest { all, ending };

bool signal_waiting(signal_interest interest) {
  return interest == signal_interest::all ? any_signal_pending != 0 : pending_ending_signal() != 0;
}

// poll on the descriptors and the wake-up pipe. The pipe's own readiness is not reported back:
// after every wait the caller looks at the flags.
//
// Without the pipe (no descriptor was left for it) a signal recorded just before poll starts
// must not be slept through. On Linux the handled signals are blocked while the flags are
// looked at and ppoll unblocks them only while it sleeps, so a signal either is seen or breaks
// off the sleep: no descriptor and no wake-ups are needed. Elsewhere the sleep is cut to
// flag_poll_ms, and a signal during it breaks it off with EINTR.
int poll_with_signals(struct pollfd* fds, nfds_t count, int timeout_ms,
                      signal_interest interest = signal_interest::all) {
  std::array<struct pollfd, 4> all{};
  nfds_t used = 0;
  for (; used < count && used + 1 < all.size(); ++used) {
    all[used] = fds[used];
  }
  int ready = 0;
  if (signal_pipe[0] >= 0) {
    all[used++] = pollfd{signal_pipe[0], POLLIN, 0};
    ready = poll(all.data(), used, timeout_ms);
  } else {
#if defined(__linux__)
    sigset_t handled;
    sigemptyset(&handled);
    for (int signal_number = 1; signal_number < signal_slots; ++signal_number) {
      if (handler_installed[signal_number]) {
        sigaddset(&handled, signal_number);
      }
    }
    sigset_t before;
    sigprocmask(SIG_BLOCK, &handled, &before);
    if (signal_waiting(interest)) {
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
    if (signal_waiting(interest)) {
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

// Whether b is the terminal that a is: the same device, or (a being /dev/tty, whose node is
// not the terminal's own) the controlling terminal that a stands for.
bool same_device(int a, int b) {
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

void append_move(std::string& out, screen_position window_at) {
  out += "\x1b[" + std::to_string(window_at.row + 1) + ';' + std::to_string(window_at.column + 1) +
         'H';
}

// n times the cursor movement CSI n final (A up, B down, C right, D left); nothing for 0.
void append_steps(std::string& out, int n, char final_byte) {
  if (n > 0) {
    out += "\x1b[" + std::to_string(n) + final_byte;
  }
}

// From one place of the text to another, by the rows and columns between them: right on any
// link, whatever the window's size and wherever in it the text stands. With the column known
// (a carriage return was followed) it is set from the line's start.
void append_relative_move(std::string& out, screen_position from, screen_position to,
                          bool column_known) {
  append_steps(out, from.row - to.row, 'A');
  append_steps(out, to.row - from.row, 'B');
  if (column_known) {
    out += '\r';
    append_steps(out, to.column, 'C');
  } else {
    append_steps(out, to.column - from.column, 'C');
    append_steps(out, from.column - to.column, 'D');
  }
}

}  // namespace

bool posix_utf8_locale() {
  return locale_names_utf8(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG"));
}

posix_platform::posix_platform() {
  // A closed standard descriptor would be handed to the terminal or the signal pipe by the next
  // open, and the question would go to the terminal instead of nowhere: fill it with /dev/null.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      const int null_fd = open("/dev/null", O_RDWR);
      if (null_fd >= 0 && null_fd != fd) {
        dup2(null_fd, fd);
        close(null_fd);
      }
    }
  }
  utf8_ = posix_utf8_locale();
  terminfo_ = terminfo_read(getenv("TERM"));
  tzset();
  stdout_is_terminal_ = isatty(STDOUT_FILENO) == 1;
  stderr_is_terminal_ = isatty(STDERR_FILENO) == 1;

  parent_at_start_ = getppid();
  tty_fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty_fd_ >= 0 && tcgetattr(tty_fd_, &saved_modes) != 0) {
    close(tty_fd_);
    tty_fd_ = -1;
  }
  fault_tty_fd = tty_fd_;
  install_handlers();
  if (tty_fd_ >= 0) {
    // Our own open of the terminal, so the flag is ours alone: a terminal that does not read
    // (flow control, a stalled link) makes a write wait in poll, where signals are seen, never
    // inside write().
    set_flags(tty_fd_, O_NONBLOCK);
    enter_raw_mode();
    key_fd_ = tty_fd_;
    // Standard output and standard error on the same terminal are written through that
    // descriptor, for the same reason (their own flags belong to the caller too).
    stdout_on_tty_ = stdout_is_terminal_ && same_device(tty_fd_, STDOUT_FILENO);
    stderr_on_tty_ = stderr_is_terminal_ && same_device(tty_fd_, STDERR_FILENO);
#if defined(__linux__)
    // Only a Linux virtual console answers the keyboard-type query; it also has the tone.
    char keyboard_type = 0;
    linux_console_ = ioctl(tty_fd_, KDGKBTYPE, &keyboard_type) == 0;
#endif
  } else {
    key_fd_ = STDIN_FILENO;
  }
  read_window_size();
  presenter_reset(presenter_, window_, utf8_);
  presenter_.line_feed_moves_down = raw_;
  presenter_use_repeat(presenter_, terminfo_.repeat_last_character);
  last_frame_.cells = &last_cells_;
}

posix_platform::~posix_platform() {
  restore_terminal();
  remove_handlers();
  fault_tty_fd = -1;
  if (tty_fd_ >= 0) {
    close(tty_fd_);
    tty_fd_ = -1;
  }
}

bool posix_platform::enter_raw_mode() {
  struct termios raw = saved_modes;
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
  raw_ = tcsetattr(tty_fd_, TCSANOW, &raw) == 0;
  fault_restore_modes = raw_ ? 1 : 0;
  return raw_;
}

void posix_platform::restore_terminal() {
  if (tty_fd_ < 0) {
    return;
  }
  notice_terminal_taken();
  // In reverse of the setup: what the presenter changed, then the modes.
  const std::string_view reset = presenter_teardown(presenter_);
  write_tty(reset);
  flush_tty();
  if (raw_ && !terminal_lost_) {
    fault_restore_modes = 0;
    // Ending by a signal, the modes come back at once: waiting for the output to drain could
    // wait for ever on a terminal that does not read.
    while (tcsetattr(tty_fd_, ending_ ? TCSANOW : TCSADRAIN, &saved_modes) != 0 && errno == EINTR) {
      act_on_ending_signal();
    }
    raw_ = false;
  }
}

void posix_platform::read_window_size() {
  const window_size before = window_;
  window_ = window_size{};
  struct winsize size {};
  window_known_ =
      tty_fd_ >= 0 && ioctl(tty_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0;
  if (window_known_) {
    window_ = window_size{size.ws_row, size.ws_col};
  }
  if (window_ != before) {
    ++window_changes_;
  }
}

bool posix_platform::write_all(int fd, std::string_view bytes) {
  const std::size_t length = bytes.size();
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    const bool interrupted = n < 0 && errno == EINTR;
    const bool full = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    if (!interrupted && !full) {
      // The descriptor failed for good (a terminal that hung up, a closed file).
      return false;
    }
    if (ending_) {
      // On the way out nothing waits: what the terminal does not take now is dropped.
      if (full) {
        tty_cut_ = tty_cut_ || (fd == tty_fd_ && bytes.size() < length);
        return false;
      }
      continue;
    }
    if (full) {
      struct pollfd p {
        fd, POLLOUT, 0
      };
      poll_with_signals(&p, 1, -1, signal_interest::ending);
    }
    // A partly written frame may end inside an escape sequence; the way out must know.
    tty_cut_ = fd == tty_fd_ && bytes.size() < length;
    act_on_ending_signal();
  }
  if (fd == tty_fd_) {
    tty_cut_ = false;
  }
  return true;
}

void posix_platform::write_tty(std::string_view bytes) {
  if (tty_fd_ >= 0) {
    tty_out_ += bytes;
  }
}

void posix_platform::flush_tty() {
  if (tty_out_.empty()) {
    return;
  }
  if (terminal_lost_) {
    tty_out_.clear();
    return;
  }
  // Taken out first: a signal that ends the process in mid-write writes its own bytes.
  std::string out;
  out.swap(tty_out_);
  // Only an ending signal is acted on in mid-write; the others wait for the next key wait, so
  // a frame is never broken off by a redraw or a suspension.
  write_all(tty_fd_, out);
  if (tty_out_.empty()) {
    out.clear();
    tty_out_.swap(out);
  }
}

void posix_platform::notice_terminal_taken() {
  if (!terminal_lost_ && tty_fd_ >= 0 && terminal_taken_for_good(tty_fd_, parent_at_start_)) {
    // The shell has the terminal for good: nothing more is drawn on its screen, and every key
    // wait ends as when the terminal goes away.
    terminal_lost_ = true;
    key_input_ended_ = true;
  }
}

void posix_platform::act_on_ending_signal() {
  if (any_signal_pending != 0) {
    drain_signal_pipe();
  }
  if (ending_) {
    return;
  }
  if (const int signal_number = pending_ending_signal()) {
    end_by_signal(signal_number);
  }
}

void posix_platform::handle_signals() {
  // A handler sets the flag before it writes its wake-up byte, so with the flag clear the pipe
  // is empty and there is nothing to read: a key costs no system call here.
  if (any_signal_pending == 0) {
    return;
  }
  // Cleared before the pipe is emptied and the flags are read: a signal that comes meanwhile
  // sets it again, and its byte wakes the next wait.
  any_signal_pending = 0;
  drain_signal_pipe();
  act_on_ending_signal();
  if (take_signal(SIGTSTP)) {
    suspend();
    // We only come back here once continued: the shell had the terminal meanwhile.
    take_signal(SIGCONT);
    resume();
  }
  if (take_signal(SIGCONT)) {
    resume();
  }
  if (take_signal(SIGWINCH)) {
    const window_size before = window_;
    read_window_size();
    if (window_ != before) {
      // Standard output's cursor stands on the text the terminal has just moved; a direct-mode
      // frame is drawn again at the new bottom-left, and its cursor with it.
      std::optional<screen_position> noted;
      if ((!presented_ || !last_frame_.direct_mode) && !cursor_on_text_) {
        noted = cursor_cache_;
      }
      // The text's own rows and columns moved with it: the cursor followed from it stays.
      if (!cursor_on_text_) {
        cursor_cache_.reset();
        cursor_wrap_pending_ = false;
      }
      presenter_resize(presenter_, window_);
      redraw();
      if (noted) {
        follow_moved_text(*noted);
      }
    }
  }
}

void posix_platform::end_by_signal(int signal_number) {
  ending_ = true;
  std::string out;
  if (tty_cut_) {
    // CAN ends an escape sequence that a cut frame left open, so what follows is read as
    // itself.
    tty_out_.insert(0, cancel_sequence);
  }
  if (presented_ && last_frame_.direct_mode && tty_fd_ >= 0) {
    // As at a normal end: the shell's prompt starts on the bottom line.
    append_move(out, screen_position{window_.rows - 1, 0});
    presenter_forget_cursor(presenter_);
  }
  write_tty(out);
  restore_terminal();
  remove_handlers();
  // Like the signal's own default action, this leaves other modules' stdio buffers unflushed:
  // flushing could block on a terminal that does not read.
  struct sigaction default_action {};
  sigemptyset(&default_action.sa_mask);
  default_action.sa_handler = SIG_DFL;
  sigaction(signal_number, &default_action, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal_number);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal_number);
  // Only a signal whose default is to be ignored comes back here.
  _exit(128 + signal_number);
}

void posix_platform::suspend() {
  if (presented_ && last_frame_.direct_mode && tty_fd_ >= 0) {
    std::string move;
    append_move(move, screen_position{window_.rows - 1, 0});
    write_tty(move);
    presenter_forget_cursor(presenter_);
  }
  restore_terminal();
  // Stops here; SIGCONT's byte in the pipe brings resume() once the shell continues us.
  raise(SIGSTOP);
}

void posix_platform::resume() {
  if (tty_fd_ < 0) {
    return;
  }
  // The shell had the terminal meanwhile: its modes, colours, cursor and content are unknown.
  enter_raw_mode();
  presenter_.line_feed_moves_down = raw_;
  read_window_size();
  if (cursor_on_text_ && text_mark_) {
    // The shell wrote its lines below the text: the countdown goes on where the cursor now
    // stands, as if that were its place.
    cursor_cache_ = text_mark_;
    cursor_column_known_ = false;
    cursor_wrap_pending_ = false;
  } else {
    cursor_cache_.reset();
  }
  presenter_resize(presenter_, window_);
  presenter_forget(presenter_);
  redraw();
}

void posix_platform::redraw() {
  if (!presented_ || tty_fd_ < 0) {
    return;
  }
  screen_frame frame = last_frame_;
  frame.cells = &last_cells_;
  frame.scrolls = 0;
  frame.full_clear = false;
  write_tty(presenter_render(presenter_, frame));
  if (frame.direct_mode) {
    cursor_cache_.reset();
  }
}

// A terminal that cannot place the cursor (TERM=dumb, an entry without cup) is no screen: its
// keys are still read, but nothing is drawn on it and direct output goes to standard output.
bool posix_platform::has_terminal() { return tty_fd_ >= 0 && terminfo_.cursor_addressing; }

void posix_platform::present(const screen_frame& frame) {
  if (!has_terminal() || frame.cells == nullptr) {
    return;
  }
  last_cells_ = *frame.cells;
  last_frame_ = frame;
  last_frame_.cells = &last_cells_;
  presented_ = true;
  if (frame.direct_mode) {
    cursor_shift_ = 0;
  }
  write_tty(presenter_render(presenter_, frame));
  if (frame.direct_mode && presenter_.cursor_target) {
    cursor_cache_ = window_to_screen(*presenter_.cursor_target, window_);
    cursor_wrap_pending_ = false;
    cursor_on_text_ = false;
  }
}

std::optional<screen_position> posix_platform::query_cursor() {
  // A window that changed size meanwhile may have been answered for before the change, and the
  // place cannot be told from the report.
  for (int attempt = 0; attempt < cursor_query_attempts; ++attempt) {
    const unsigned changes = window_changes_;
    const std::optional<screen_position> window_at = read_cursor_report();
    if (!window_at) {
      return std::nullopt;
    }
    if (window_changes_ == changes) {
      screen_position found = cursor_screen(*window_at);
      // Columns beyond the screen's 80 stay as reported: in a wider window a long question
      // ends there, and the countdown must follow it.
      found.row = std::min(found.row, cursor_screen(screen_position{window_.rows - 1, 0}).row);
      found.column = std::max(found.column, 0);
      return found;
    }
  }
  return std::nullopt;
}

std::optional<screen_position> posix_platform::read_cursor_report() {
  // A terminal that cannot place the cursor is not asked where it is either.
  if (!has_terminal() || reports_unanswered_) {
    return std::nullopt;
  }
  write_tty(presenter_settle_cursor(presenter_));
  write_tty(query_cursor_position);
  flush_tty();
  ++key_buffer_.reports_expected;
  const std::int64_t limit = monotonic_ns() + cursor_report_limit_ns;
  for (;;) {
    // Keys typed meanwhile stay in the buffer for read_key; only the report is taken out.
    if (const auto report = key_buffer_take_report(key_buffer_, key_context())) {
      return report;
    }
    if (monotonic_ns() >= limit) {
      // A terminal that does not answer is not asked again; a late reply is still expected
      // and taken out of the key input when it comes.
      reports_unanswered_ = true;
      return std::nullopt;
    }
    wait_for_input(limit);
  }
}

std::optional<screen_position> posix_platform::terminal_cursor() {
  if (!cursor_cache_) {
    if (stdout_written_) {
      follow_text();
    } else {
      cursor_cache_ = query_cursor();
      cursor_wrap_pending_ = false;
    }
  }
  if (cursor_cache_ && cursor_wrap_pending_ && cursor_on_text_) {
    // As below, by the text's own rows.
    cursor_wrap_pending_ = false;
    write_tty("\r\n");
    presenter_forget_cursor(presenter_);
    cursor_cache_ = screen_position{cursor_cache_->row + 1, 0};
    cursor_column_known_ = true;
  }
  if (cursor_cache_ && cursor_wrap_pending_) {
    // The console device moves to the next row as soon as the last column is written; the
    // terminal waits for the next character. On the bottom row that move scrolls, so it is
    // made now for real.
    cursor_wrap_pending_ = false;
    screen_position window_at = cursor_window(*cursor_cache_);
    if (window_at.row >= window_.rows - 1) {
      write_tty("\r\n");
    } else {
      ++window_at.row;
    }
    window_at.column = 0;
    std::string move;
    append_move(move, window_at);
    write_tty(move);
    presenter_forget_cursor(presenter_);
    cursor_cache_ = cursor_screen(window_at);
  }
  return cursor_cache_;
}

void posix_platform::follow_moved_text(screen_position noted) {
  const std::optional<screen_position> found = query_cursor();
  if (!found) {
    // Without a report the text is taken to stand where it stood.
    return;
  }
  const screen_position window_at = cursor_window(*found);
  cursor_shift_ = cursor_shift_after_resize(noted.row, window_at.row, window_.rows);
  cursor_cache_ = cursor_screen(window_at);
  cursor_wrap_pending_ = false;
}

void posix_platform::follow_text() {
  cursor_cache_ = screen_position{text_base_row, 0};
  cursor_wrap_pending_ = false;
  cursor_on_text_ = true;
  cursor_column_known_ = false;
}

screen_position posix_platform::cursor_window(screen_position at) const {
  return cursor_to_window(at, window_.rows, cursor_shift_);
}

screen_position posix_platform::cursor_screen(screen_position window_at) const {
  return cursor_to_screen(window_at, window_.rows, cursor_shift_);
}

void posix_platform::move_terminal_cursor(screen_position at) {
  if (!has_terminal()) {
    return;
  }
  std::string move;
  screen_position moved_to = at;
  if (cursor_on_text_ && at.row <= text_rows_below) {
    // Back to a place of the text (the countdown's), relative to where the cursor stands.
    if (!cursor_cache_ || !stdout_is_terminal_) {
      return;
    }
    append_relative_move(move, *cursor_cache_, at, cursor_column_known_);
    text_mark_ = at;
  } else if (!window_known_) {
    // A place on the screen in a window of unknown size: the screen stands on the window's
    // bottom rows, and the bottom row is where a long move down stops.
    move = "\r\x1b[999B";
    append_steps(move, screen_rows - 1 - std::min(at.row, screen_rows - 1), 'A');
    append_steps(move, at.column, 'C');
    cursor_on_text_ = false;
  } else {
    screen_position window_at = cursor_window(at);
    window_at.row = std::clamp(window_at.row, 0, window_.rows - 1);
    window_at.column = std::clamp(window_at.column, 0, window_.columns - 1);
    append_move(move, window_at);
    moved_to = cursor_screen(window_at);
    cursor_on_text_ = false;
  }
  write_tty(move);
  presenter_forget_cursor(presenter_);
  cursor_cache_ = moved_to;
  cursor_wrap_pending_ = false;
}

void posix_platform::bell() { write_tty(bell_byte); }

void posix_platform::write_stdout(std::string_view bytes) {
  stdout_written_ = true;
  // On a terminal no text sends a control sequence of its own.
  const std::string encoded =
      stdout_is_terminal_ ? encode_for_terminal(bytes, utf8_) : encode_for_stdout(bytes, utf8_);
  if (stdout_is_terminal_) {
    // The text goes where the program put the cursor, also when it was hidden and left behind.
    write_tty(presenter_settle_cursor(presenter_));
    if (!cursor_cache_ && has_terminal()) {
      // No question is asked of the terminal first: its answer may come late over a slow link,
      // or never, and the text goes out at once. The cursor is followed through the text.
      follow_text();
    }
    if (!stdout_on_tty_) {
      flush_tty();
    }
  }
  if (stdout_on_tty_) {
    // The text leaves in one write with the cursor move before it (a countdown step).
    write_tty(encoded);
    flush_tty();
  } else {
    write_all(STDOUT_FILENO, encoded);
  }
  if (stdout_is_terminal_) {
    presenter_forget_cursor(presenter_);
    // Follow the cursor through the text where it can be told; ask the terminal otherwise.
    std::optional<tty_cursor> after;
    if (cursor_cache_ && cursor_on_text_) {
      // The text's rows never run out: at the window's bottom it scrolls up with the cursor.
      after = follow_output(tty_cursor{*cursor_cache_, cursor_wrap_pending_}, bytes, INT_MAX,
                            window_.columns);
      cursor_column_known_ = cursor_column_known_ || bytes.find('\r') != std::string_view::npos;
    } else if (cursor_cache_) {
      after = follow_output(tty_cursor{cursor_window(*cursor_cache_), cursor_wrap_pending_}, bytes,
                            window_.rows, window_.columns);
      if (after) {
        after->at = cursor_screen(after->at);
      }
    }
    if (after) {
      cursor_cache_ = after->at;
      cursor_wrap_pending_ = after->wrap_pending;
    } else {
      cursor_cache_.reset();
      cursor_wrap_pending_ = false;
    }
  }
}

void posix_platform::write_stderr(std::string_view message) {
  std::string encoded =
      stderr_is_terminal_ ? encode_for_terminal(message, utf8_) : encode_for_stdout(message, utf8_);
  if (stderr_on_tty_ && raw_) {
    // A message ends its lines in line feeds; with the terminal's output processing off a line
    // feed only moves down, so each gets its carriage return here.
    std::string lines;
    lines.reserve(encoded.size() + 4);
    for (const char c : encoded) {
      if (c == '\n' && (lines.empty() || lines.back() != '\r')) {
        lines += '\r';
      }
      lines += c;
    }
    encoded = std::move(lines);
  }
  flush_tty();
  write_all(stderr_on_tty_ ? tty_fd_ : STDERR_FILENO, encoded);
  if (stderr_is_terminal_) {
    // The message moved the terminal's cursor: the presenter neither moves from where it
    // thinks the cursor is nor puts it back over the message.
    presenter_forget_cursor(presenter_);
  }
}

void posix_platform::write_terminal(std::string_view glyphs) {
  if (tty_fd_ < 0 || glyphs.empty()) {
    return;
  }
  // Each byte as a cell shows it, so no text sends a control byte of its own. The bytes wait
  // in the terminal's buffer with the rest: a list of lines leaves in one write.
  std::string out(presenter_settle_cursor(presenter_));
  out.reserve(out.size() + glyphs.size() * 3);
  for (const char c : glyphs) {
    out += cp437_glyph(static_cast<std::uint8_t>(c), utf8_);
  }
  write_tty(out);
  text_moved_cursor();
}

void posix_platform::terminal_new_line() {
  if (tty_fd_ < 0) {
    return;
  }
  write_tty(presenter_settle_cursor(presenter_));
  // Output processing is off in raw mode: the carriage return is sent, not added.
  write_tty("\r\n");
  text_moved_cursor();
}

void posix_platform::text_moved_cursor() {
  // Where the text left the cursor is the terminal's to know; it is asked when needed.
  presenter_forget_cursor(presenter_);
  cursor_cache_.reset();
  cursor_wrap_pending_ = false;
}

std::optional<std::uint16_t> posix_platform::take_buffered_key(bool flush) {
  const key_take taken = key_buffer_take(key_buffer_, key_context(), flush || key_input_ended_,
                                         [this] { return monotonic_ns(); });
  if (taken.answer == key_take_answer::wait) {
    key_wait_until_ns_ = taken.wait_until_ns;
  }
  if (taken.answer == key_take_answer::key) {
    return taken.key_code;
  }
  return std::nullopt;
}

key_buffer_context posix_platform::key_context() const {
  return key_buffer_context{utf8_, tty_fd_ < 0, terminfo_.keys};
}

bool posix_platform::wait_for_input(std::optional<std::int64_t> until_ns) {
  flush_tty();
  struct pollfd keys {
    key_fd_, POLLIN, 0
  };
  // At the end of the input its descriptor is no longer watched: it would be ready forever.
  const nfds_t count = key_input_ended_ ? 0 : 1;
  const int ready = poll_with_signals(&keys, count, clock_poll_timeout(until_ns, monotonic_ns()));
  const bool interrupted = ready < 0 && errno == EINTR;
  // A signal that broke off the wait, or was recorded before it: its flag says which.
  handle_signals();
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
    key_input_ended_ = true;
    return true;
  }
  std::array<char, 256> bytes{};
  const ssize_t n = read(key_fd_, bytes.data(), bytes.size());
  if (n > 0) {
    key_buffer_receive(key_buffer_, std::string_view(bytes.data(), static_cast<std::size_t>(n)),
                       monotonic_ns());
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
    // End of a pipe, or a terminal that went away (EOF, EIO, a hang-up; EIO too for a group
    // that the shell left in the background for good).
    key_input_ended_ = true;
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
    if (key_input_ended_ && key_buffer_.bytes.empty() && (!deadline_ns || tty_fd_ >= 0)) {
      return keys::esc;
    }
    std::optional<std::int64_t> until = deadline_ns;
    if (!key_buffer_.bytes.empty()) {
      // A cut sequence waits for its rest only as long as its delay.
      until = until ? std::min(*until, key_wait_until_ns_) : key_wait_until_ns_;
    }
    const bool happened = wait_for_input(until);
    if (!happened && deadline_ns && monotonic_ns() >= *deadline_ns) {
      return take_buffered_key(false);
    }
  }
}

std::optional<std::uint16_t> posix_platform::discard_typeahead() {
  if (tty_fd_ < 0) {
    return std::nullopt;
  }
  std::string typed;
  for (;;) {
    struct pollfd p {
      tty_fd_, POLLIN, 0
    };
    if (poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0) {
      break;
    }
    std::array<char, 256> bytes{};
    const ssize_t n = read(tty_fd_, bytes.data(), bytes.size());
    if (n <= 0) {
      break;
    }
    typed.append(bytes.data(), static_cast<std::size_t>(n));
  }
  return key_buffer_discard(key_buffer_, key_context(), typed);
}

std::int64_t posix_platform::monotonic_ns() { return clock_monotonic_ns(); }

local_time posix_platform::local_now() { return clock_local_now(); }

void posix_platform::sleep_until(std::int64_t deadline_ns) {
  for (;;) {
    handle_signals();
    const std::int64_t now = monotonic_ns();
    if (now >= deadline_ns) {
      return;
    }
    flush_tty();
    poll_with_signals(nullptr, 0, clock_poll_timeout(deadline_ns, now));
    notice_terminal_taken();
  }
}

void posix_platform::start_tone(unsigned frequency_hz, unsigned duration_ms) {
#if defined(__linux__)
  if (linux_console_) {
    // The tone sounds after what was drawn before it.
    flush_tty();
    // KDMKTONE: the timer divisor in the low 16 bits, the duration in ms in the high 16 bits;
    // 0 stops the sound.
    unsigned long argument = 0;
    if (frequency_hz != 0) {
      const unsigned long divisor = std::min<unsigned long>(timer_clock_hz / frequency_hz, 0xFFFF);
      argument = (std::min<unsigned long>(duration_ms, 0xFFFF) << 16) | divisor;
    }
    if (ioctl(tty_fd_, KDMKTONE, argument) == 0) {
      return;
    }
  }
#endif
  if (frequency_hz != 0) {
    bell();
  }
}

const std::vector<std::string>& posix_platform::environment() {
  if (!environment_read_) {
    environment_read_ = true;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
      environment_.push_back(decode_terminal_text(*entry, utf8_));
    }
  }
  return environment_;
}

std::uint64_t posix_platform::free_bytes() {
  struct statvfs fs {};
  if (statvfs(".", &fs) != 0) {
    return 0;
  }
  const std::uint64_t unit = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
  return std::uint64_t{fs.f_bavail} * unit;
}

std::string posix_platform::working_directory() {
  std::string path(256, '\0');
  for (;;) {
    if (getcwd(path.data(), path.size()) != nullptr) {
      path.resize(std::char_traits<char>::length(path.c_str()));
      return decode_terminal_text(path, utf8_);
    }
    if (errno != ERANGE || path.size() > (1u << 20)) {
      return std::string();
    }
    path.resize(path.size() * 2);
  }
}

std::string posix_platform::kernel_release() {
  struct utsname names {};
  if (uname(&names) != 0) {
    return std::string();
  }
  return names.release;
}

void posix_platform::exit_process(int code) {
  restore_terminal();
  remove_handlers();
  // Nothing of ours is buffered (every write is a write()); other modules' stdio is.
  std::fflush(nullptr);
  _exit(code & 0xFF);
}

}  // namespace kz
