// The signal handlers and what they record: one flag per signal, all in one record, and a byte
// to the wake-up pipe (wake_up.cpp) so that a wait looks at the flags. Acting on a signal is the
// platform's work (posix_platform.cpp, job_stop.cpp), in its waits and its write loop.
//
// A handler records and wakes, and calls nothing but these async-signal-safe functions: write
// (the wake-up byte), and getpid in on_write_signal (a failed write of our own is no signal).
// The one that does more is on_fault: the main flow never gets back to a wait after a fault, so
// the handler gives the terminal back itself with tcsetattr and write, then ends the process by
// the fault with raise. (The watch's handler, in a process of its own: see stop_watch.cpp.)
#include "platform/posix/signals.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <iterator>
#include <string_view>

namespace kz {

namespace {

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

// Sent to the terminal by a fault handler until the terminal's own is known: colours, cursor
// shown.
constexpr std::string_view emergency_reset = "\x1b[0m\x1b[?25h";
constexpr std::size_t fault_reset_room = 128;

// Everything the handlers and the waits share; nothing else in the program writes it.
struct signal_record {
  // What the handlers record: one flag per signal, and one for "some flag is set". The main
  // flow acts on them in its waits and in its write loop.
  volatile sig_atomic_t pending[signal_slots] = {};
  volatile sig_atomic_t any_pending = 0;
  // The wake-up pipe's write end: a handler writes a byte to wake the poll of a wait. It may be
  // missing (no descriptors): the flags alone then serve.
  volatile sig_atomic_t wake_fd = -1;
  // What a fault handler needs; written by the main flow before the handlers are installed.
  int fault_tty_fd = -1;
  struct termios fault_modes {};
  volatile sig_atomic_t fault_restore_modes = 0;
  // The reset a fault sends: emergency_reset, or the one the terminal's entry makes.
  char fault_reset[fault_reset_room] = {};
  volatile sig_atomic_t fault_reset_size = 0;
  // The actions before ours, put back when the handlers are removed.
  struct sigaction previous[signal_slots] = {};
  bool installed[signal_slots] = {};
  bool any_installed = false;
};

signal_record record;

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
    record.pending[signal_number] = 1;
  }
  record.any_pending = 1;
  const int fd = record.wake_fd;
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
  if (record.fault_tty_fd >= 0) {
    if (record.fault_restore_modes != 0) {
      tcsetattr(record.fault_tty_fd, TCSANOW, &record.fault_modes);
    }
    const sig_atomic_t size = record.fault_reset_size;
    [[maybe_unused]] const ssize_t written =
        size > 0 ? write(record.fault_tty_fd, record.fault_reset, static_cast<std::size_t>(size))
                 : write(record.fault_tty_fd, emergency_reset.data(), emergency_reset.size());
  }
  // The handler was reset to the default on entry: this ends the process by the fault.
  raise(signal_number);
}

// Installs the handler unless the signal was ignored when the program started: a caller that
// ignores a signal (a script's trap '' INT, nohup) keeps it ignored, as every tool does.
void install_unless_ignored(int signal_number, const struct sigaction& action) {
  if (!valid_signal(signal_number) || record.installed[signal_number]) {
    return;
  }
  // Installed and asked in one call; an ignored one is put back at once. Every signal is
  // blocked meanwhile, and putting SIG_IGN back discards one that came in between.
  struct sigaction& before = record.previous[signal_number];
  if (sigaction(signal_number, &action, &before) != 0) {
    return;
  }
  if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN) {
    sigaction(signal_number, &before, nullptr);
    return;
  }
  record.installed[signal_number] = true;
}

void install_always(int signal_number, const struct sigaction& action) {
  if (sigaction(signal_number, &action, &record.previous[signal_number]) == 0) {
    record.installed[signal_number] = true;
  }
}

struct sigaction ending_action() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking write or poll returns EINTR so that its loop can act on the
  // signal.
  action.sa_flags = 0;
  action.sa_handler = on_signal;
  return action;
}

struct sigaction write_signal_action() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  action.sa_sigaction = on_write_signal;
  return action;
}

bool is_write_signal(int signal_number) {
  return signal_number == SIGPIPE || signal_number == SIGXFSZ;
}

// Calls each(signal number) for every signal that ends the process, faults apart.
template <typename each_signal>
void for_each_ending_signal(each_signal each) {
  for (const int signal_number : ending_signals) {
    each(signal_number);
  }
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    each(signal_number);
  }
#endif
}

}  // namespace

struct sigaction signal_default_action() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_DFL;
  return action;
}

void signals_install(int tty_fd, const struct termios& modes, int wake_fd) {
  record.fault_tty_fd = tty_fd;
  record.fault_modes = modes;
  record.wake_fd = wake_fd;
  sigset_t all;
  sigset_t mask_before;
  sigfillset(&all);
  const bool blocked = pthread_sigmask(SIG_SETMASK, &all, &mask_before) == 0;
  const struct sigaction action = ending_action();
  const struct sigaction write_action = write_signal_action();
  const bool terminal = tty_fd >= 0;
  for_each_ending_signal([&](int signal_number) {
    if (is_write_signal(signal_number)) {
      install_unless_ignored(signal_number, write_action);
    } else if (terminal) {
      install_unless_ignored(signal_number, action);
    }
  });
  if (terminal) {
    install_unless_ignored(SIGTSTP, action);
    // Their default is no action, so an ignored one asks for nothing different from us.
    install_always(SIGWINCH, action);
    install_always(SIGCONT, action);
    install_always(parent_death_signal, action);
    struct sigaction fault {};
    sigemptyset(&fault.sa_mask);
    fault.sa_flags = SA_RESETHAND | SA_NODEFER;
    fault.sa_handler = on_fault;
    for (const int signal_number : fault_signals) {
      install_always(signal_number, fault);
    }
  }
  record.any_installed = true;
  if (blocked) {
    pthread_sigmask(SIG_SETMASK, &mask_before, nullptr);
  }
}

void signals_ending_to_default() {
  const struct sigaction default_action = signal_default_action();
  for_each_ending_signal([&](int signal_number) {
    if (valid_signal(signal_number) && record.installed[signal_number]) {
      sigaction(signal_number, &default_action, nullptr);
    }
  });
}

void signals_ending_to_ours() {
  const struct sigaction action = ending_action();
  const struct sigaction write_action = write_signal_action();
  for_each_ending_signal([&](int signal_number) {
    if (valid_signal(signal_number) && record.installed[signal_number]) {
      sigaction(signal_number, is_write_signal(signal_number) ? &write_action : &action, nullptr);
    }
  });
}

sigset_t signals_ending_caught() {
  sigset_t caught;
  sigemptyset(&caught);
  for_each_ending_signal([&](int signal_number) {
    if (valid_signal(signal_number) && record.installed[signal_number]) {
      sigaddset(&caught, signal_number);
    }
  });
  return caught;
}

void signals_die_by(int signal_number) {
  // Like the signal's own default action, this leaves other modules' stdio buffers unflushed:
  // flushing could block on a terminal that does not read.
  const struct sigaction default_action = signal_default_action();
  sigaction(signal_number, &default_action, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal_number);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal_number);
  // Only a signal whose default is to be ignored comes back here.
  _exit(128 + signal_number);
}

void signals_remove() {
  if (!record.any_installed) {
    return;
  }
  for (int signal_number = 1; signal_number < signal_slots; ++signal_number) {
    if (record.installed[signal_number]) {
      sigaction(signal_number, &record.previous[signal_number], nullptr);
      record.installed[signal_number] = false;
    }
  }
  record.any_installed = false;
  record.wake_fd = -1;
  record.fault_tty_fd = -1;
}

bool signals_take(int signal_number) {
  if (!valid_signal(signal_number) || record.pending[signal_number] == 0) {
    return false;
  }
  record.pending[signal_number] = 0;
  return true;
}

int signals_pending_ending() {
  for (int signal_number = 1; signal_number < signal_slots; ++signal_number) {
    if (record.pending[signal_number] != 0 && is_ending_signal(signal_number)) {
      return signal_number;
    }
  }
  return 0;
}

bool signals_waiting(signal_interest interest) {
  return interest == signal_interest::all ? record.any_pending != 0 : signals_pending_ending() != 0;
}

sigset_t signals_caught() {
  sigset_t handled;
  sigemptyset(&handled);
  for (int signal_number = 1; signal_number < signal_slots; ++signal_number) {
    if (record.installed[signal_number]) {
      sigaddset(&handled, signal_number);
    }
  }
  return handled;
}

void signals_restore_modes_on_fault(bool restore) { record.fault_restore_modes = restore ? 1 : 0; }

void signals_reset_on_fault(std::string_view reset) {
  // Emptied before it is written, so a fault meanwhile sends the plain reset, never half of one.
  record.fault_reset_size = 0;
  if (reset.size() > sizeof record.fault_reset) {
    return;
  }
  std::copy(reset.begin(), reset.end(), record.fault_reset);
  record.fault_reset_size = static_cast<sig_atomic_t>(reset.size());
}

bool signals_any_pending() { return record.any_pending != 0; }

void signals_clear_any() { record.any_pending = 0; }

}  // namespace kz
