// The watch over a stopped program: a child forked at the stop, in the job's process group,
// that blocks in read until the program ends the watch (or dies, which closes the pipe). Its
// only work is in its handler: an ending signal sent to the group is sent on to the program,
// then a SIGCONT, so that the kernel delivers it, and the watch ends (getppid, kill and _exit,
// all async-signal-safe: the watch has no flow of its own to leave the work to). It never
// touches the terminal. Whether a watch runs is job_stop's to keep; this file only starts one
// and ends one.
#include "platform/posix/stop_watch.hpp"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace kz {

namespace {

#if defined(NSIG)
constexpr int signal_slots = NSIG;
#else
constexpr int signal_slots = 65;
#endif

// In the watch: the program it hears for.
volatile sig_atomic_t watched = 0;

void on_ending_signal(int signal_number) {
  const auto program = static_cast<pid_t>(watched);
  // Only while the program is still its parent: a pid that was reused is nobody's business.
  if (getppid() == program) {
    kill(program, signal_number);
    kill(program, SIGCONT);
  }
  _exit(0);
}

[[noreturn]] void watch_run(pid_t program, int end_fd, const sigset_t& ending) {
  watched = static_cast<sig_atomic_t>(program);
  struct sigaction forward {};
  sigfillset(&forward.sa_mask);
  forward.sa_handler = on_ending_signal;
  struct sigaction ignore {};
  sigemptyset(&ignore.sa_mask);
  ignore.sa_handler = SIG_IGN;
  struct sigaction default_action {};
  sigemptyset(&default_action.sa_mask);
  default_action.sa_handler = SIG_DFL;
  for (int signal_number = 1; signal_number < signal_slots; ++signal_number) {
    struct sigaction now {};
    if (sigaction(signal_number, nullptr, &now) != 0) {
      continue;
    }
    if (sigismember(&ending, signal_number) == 1) {
      sigaction(signal_number, &forward, nullptr);
    } else if (signal_number == SIGTSTP || signal_number == SIGTTIN || signal_number == SIGTTOU) {
      // The watch must hear while the job is stopped: no stop of the terminal's stops it.
      sigaction(signal_number, &ignore, nullptr);
    } else if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_IGN) {
      // The program's own handlers would record into the program's copy of its record.
      sigaction(signal_number, &default_action, nullptr);
    }
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  char byte = 0;
  while (read(end_fd, &byte, 1) < 0 && errno == EINTR) {
  }
  _exit(0);
}

}  // namespace

stop_watch stop_watch_start(const sigset_t& ending) {
  int ends[2];
  if (pipe(ends) != 0) {
    return {};
  }
  // Every signal waits until the watch has its handlers: one sent to the group meanwhile is
  // then handed on, not lost with a watch that had no handler yet.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &before);
  const pid_t program = getpid();
  const pid_t child = fork();
  if (child == 0) {
    close(ends[1]);
    watch_run(program, ends[0], ending);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  close(ends[0]);
  if (child < 0) {
    close(ends[1]);
    return {};
  }
  return stop_watch{child, ends[1]};
}

void stop_watch_end(const stop_watch& watch) {
  close(watch.keep_alive);
  // Ended at once, whatever it was doing (a stop of its own included), and reaped.
  kill(watch.pid, SIGKILL);
  while (waitpid(watch.pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace kz
