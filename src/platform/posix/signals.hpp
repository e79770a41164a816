// The signal handlers and their record: which signals came. Handlers record and wake the waits
// (wake_up.hpp); the platform acts on the record in its waits. Nothing here touches the terminal
// but a fault handler's last reset.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace kz {

// Which recorded signals a wait must not sleep through: every one in a key wait, only the
// ending ones in the write loop (the others wait there for the next key wait).
enum class signal_interest { all, ending };

// Sent by the kernel when the parent that started the program dies (see foreground.hpp). Its
// default is no action, and nothing else sends it to a program without sockets: nohup and a
// script's traps, which ignore SIGHUP, leave it alone.
constexpr int parent_death_signal = SIGURG;

// Installs the handlers (those the caller ignored stay ignored); each writes a byte to wake_fd,
// the wake-up pipe's write end (-1: none). A fault gives tty_fd its modes back (once asked to,
// below) and a reset. With no terminal (tty_fd -1) there is nothing to give back, so only the
// write signals are caught: every other signal keeps its default action, which ends the run by
// that signal just the same.
void signals_install(int tty_fd, const struct termios& modes, int wake_fd);
// The ending signals whose handlers are ours get their default action (while the process is
// stopped: see job_stop.hpp), or our handlers again.
void signals_ending_to_default();
void signals_ending_to_ours();
// The ending signals whose handlers are ours (the others were ignored by the caller).
sigset_t signals_ending_caught();
// The kernel's own action for a signal: for a stop, a death or a stopped process.
struct sigaction signal_default_action();
// Ends the process by the signal, by its default action: nothing is restored any more.
[[noreturn]] void signals_die_by(int signal_number);
// Whether a fault gives the terminal its modes back: true while raw mode is on.
void signals_restore_modes_on_fault(bool restore);
// The reset a fault sends the terminal, as its entry makes it (its line-drawing set ended, its
// rendition reset, the cursor shown); one too long for the handler's room leaves the plain one.
void signals_reset_on_fault(std::string_view reset);
// Puts the actions from before back; nothing writes to the wake-up pipe after it. An exit needs
// none of it.
void signals_remove();

// Some signal was recorded since the last signals_clear_any.
bool signals_any_pending();
void signals_clear_any();
// Takes a recorded signal off its flag; true when it was set.
bool signals_take(int signal_number);
// The first recorded signal that ends the process, or 0.
int signals_pending_ending();
// A recorded signal of the interest waits to be acted on: a wait must not sleep.
bool signals_waiting(signal_interest interest);
// Every signal whose handler is ours.
sigset_t signals_caught();

}  // namespace kz
