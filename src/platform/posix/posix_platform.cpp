// The machine on a POSIX system, the class itself: setup and teardown in reverse order, what a
// recorded signal makes of the run (an orderly end, a suspension, a redraw after a resize) and
// the frames presented. The concerns live in their own files (tty, terminal_text, key_input,
// cursor_report, dos_services, signals, job_stop, clock); nothing here waits but through them.
#include "platform/posix/posix_platform.hpp"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "console/code_page_text.hpp"
#include "platform/posix/foreground.hpp"
#include "platform/posix/job_stop.hpp"
#include "platform/posix/presenter_sequences.hpp"
#include "platform/posix/signals.hpp"
#include "platform/posix/wake_up.hpp"

namespace kz {

namespace {

// How often the parent is looked at where the kernel tells nothing of its death.
constexpr int parent_look_ms = 1000;

}  // namespace

posix_platform::posix_platform(bool utf8, character_choice characters)
    : utf8_(utf8), characters_(std::move(characters)) {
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
  tzset();
  open_terminal();
  signals_install(tty_.fd, tty_.saved_modes, wake_up_open());
  read_keys_from(tty_.fd >= 0 ? tty_.fd : STDIN_FILENO);
  if (tty_.fd >= 0) {
    // A script killed under the program must not leave it drawing on the shell's screen: the
    // kernel tells of the parent's death (where it can; elsewhere the key waits look at the
    // parent, see next_parent_look). A parent gone already sends nothing, and one gone before
    // the start was never this process's to watch: the terminal is looked at now, before any
    // mode is set or anything drawn, and a group that can never have it back ends at once.
    parent_.notice = parent_death_signal_asked(parent_death_signal);
    if (getppid() != tty_.parent_at_start) {
      note_parent_gone();
    }
  }
  set_up_terminal();
  read_window_size();
  presenter_reset(screen_.presenter, tty_.window, utf8_);
  screen_.presenter.line_feed_moves_down = tty_.raw;
  screen_.last_frame.cells = &screen_.last_cells;
}

const terminfo_facts& posix_platform::terminal_entry() {
  if (!terminfo_) {
    terminfo_ = terminfo_read(getenv("TERM"));
    presenter_use_entry(screen_.presenter, *terminfo_);
    signals_reset_on_fault(screen_fault_reset());
  }
  return *terminfo_;
}

posix_platform::~posix_platform() {
  restore_terminal();
  signals_remove();
  wake_up_close();
  close_terminal();
}

void posix_platform::act_on_ending_signal() {
  if (signals_any_pending()) {
    wake_up_drain();
  }
  if (tty_.ending) {
    return;
  }
  if (const int signal_number = signals_pending_ending()) {
    end_by_signal(signal_number);
  }
}

void posix_platform::handle_signals() {
  // A handler sets the flag before it writes its wake-up byte, so with the flag clear the pipe
  // is empty and there is nothing to read: a key costs no system call here.
  if (!signals_any_pending()) {
    return;
  }
  // Cleared before the pipe is emptied and the flags are read: a signal that comes meanwhile
  // sets it again, and its byte wakes the next wait.
  signals_clear_any();
  wake_up_drain();
  act_on_ending_signal();
  act_on_stop_and_continue();
  if (signals_take(parent_death_signal)) {
    note_parent_gone();
  }
  // While the terminal is given back its size is read again at the resume.
  if (signals_take(SIGWINCH) && !stop_.given_back) {
    const window_size before = tty_.window;
    read_window_size();
    if (tty_.window != before) {
      // Standard output's cursor stands on the text the terminal has just moved; a direct-mode
      // frame is drawn again at the new bottom-left, and its cursor with it.
      std::optional<screen_position> noted;
      if ((!screen_.presented || !screen_.last_frame.direct_mode) && !cursor_.on_text) {
        noted = cursor_.cache;
      }
      cursor_after_resize();
      presenter_resize(screen_.presenter, tty_.window);
      redraw();
      if (noted) {
        follow_moved_text(*noted);
      }
    }
  }
}

void posix_platform::end_by_signal(int signal_number) {
  tty_begin_ending();
  if (tty_.fd >= 0 && !stop_.given_back && !tty_.lost && !in_foreground()) {
    // Stopped by another process (kill -STOP) and continued by the shell's kill %1: the shell
    // has the terminal, and its modes. As to an orphan, nothing is drawn: the colours are reset
    // and the cursor shown, and the modes go back only while they are ours, all with SIGTTOU
    // blocked (a change of modes from the background would stop the process instead).
    restore_lost_terminal(screen_teardown_unseen());
    signals_die_by(signal_number);
  }
  std::string out;
  if (screen_.presented && screen_.last_frame.direct_mode && tty_.fd >= 0) {
    // As at a normal end: the shell's prompt starts on the bottom line.
    sequence_cup(out, tty_.window.rows - 1, 0);
    presenter_forget_cursor(screen_.presenter);
  }
  write_tty(out);
  restore_terminal();
  // The other handlers need not be removed: the process ends here.
  signals_die_by(signal_number);
}

void posix_platform::screen_to_bottom_line() {
  // As at a normal end: the shell's lines start on the bottom line.
  if (screen_.presented && screen_.last_frame.direct_mode && tty_.fd >= 0) {
    std::string move;
    sequence_cup(move, tty_.window.rows - 1, 0);
    write_tty(move);
    presenter_forget_cursor(screen_.presenter);
  }
}

void posix_platform::screen_after_resume() {
  screen_.presenter.line_feed_moves_down = tty_.raw;
  presenter_resize(screen_.presenter, tty_.window);
  presenter_forget(screen_.presenter);
  // The stop left the program's own screen for the shell's; the frame goes back onto it.
  if (own_.wanted) {
    show_own_screen();
  }
  redraw();
}

void posix_platform::screen_redraw_whole() {
  if (screen_.presented && screen_.last_frame.direct_mode) {
    presenter_forget(screen_.presenter);
    redraw();
  }
}

void posix_platform::screen_render_to(const screen_frame& frame, std::string& out) {
  presenter_render_to(screen_.presenter, frame, out);
}

void posix_platform::screen_settle_cursor_to(std::string& out) {
  presenter_settle_cursor_to(screen_.presenter, out);
}

void posix_platform::screen_teardown_to(std::string& out) {
  presenter_teardown_to(screen_.presenter, out);
}

std::string_view posix_platform::screen_teardown_unseen() {
  return presenter_teardown_unseen(screen_.presenter);
}

void posix_platform::screen_forget_cursor() { presenter_forget_cursor(screen_.presenter); }

void posix_platform::screen_forget_all() { presenter_forget(screen_.presenter); }

std::string posix_platform::screen_fault_reset() const {
  return presenter_fault_reset(screen_.presenter);
}

void posix_platform::redraw() {
  if (!screen_.presented || tty_.fd < 0) {
    return;
  }
  screen_frame frame = screen_.last_frame;
  frame.cells = &screen_.last_cells;
  frame.scrolls = 0;
  frame.full_clear = false;
  write_frame(frame);
  cursor_after_redraw(frame);
}

void posix_platform::forget_last_frame() { screen_.presented = false; }

void posix_platform::note_parent_gone() {
  if (getppid() == tty_.parent_at_start) {
    // Not the kernel's word: the parent lives.
    return;
  }
  parent_.gone_looks = 0;
  parent_.look_at_ns = monotonic_ns();
  look_after_parent();
}

std::optional<std::int64_t> posix_platform::next_parent_look() {
  if (parent_.gone_looks >= 0) {
    return parent_.look_at_ns != 0 ? std::optional<std::int64_t>(parent_.look_at_ns) : std::nullopt;
  }
  if (parent_.notice || !tty_.raw || tty_.lost) {
    return std::nullopt;
  }
  // No word of the kernel: one look a second, as long as something of ours is on the screen.
  if (parent_.alive_look_at_ns == 0) {
    parent_.alive_look_at_ns = monotonic_ns() + parent_look_ms * ns_per_ms;
  }
  return parent_.alive_look_at_ns;
}

void posix_platform::look_after_parent(bool wait_ran_out) {
  // A wait that ran out for a tick (the screen saver's, the countdown's) makes the look that is
  // due within the second: the looks never add a wake-up of their own to the ticks.
  if (parent_.alive_look_at_ns != 0 &&
      (wait_ran_out || monotonic_ns() >= parent_.alive_look_at_ns)) {
    parent_.alive_look_at_ns = 0;
    if (parent_.gone_looks < 0) {
      note_parent_gone();
    }
  }
  if (parent_.look_at_ns == 0 || monotonic_ns() < parent_.look_at_ns) {
    return;
  }
  notice_terminal_taken();
  const int delay_ms = tty_.lost ? 0 : parent_gone_recheck_ms(parent_.gone_looks++);
  parent_.look_at_ns = delay_ms > 0 ? monotonic_ns() + delay_ms * ns_per_ms : 0;
}

// A terminal that cannot place the cursor (TERM=dumb, an entry without cup) is no screen: its
// keys are still read, but nothing is drawn on it and direct output goes to standard output.
bool posix_platform::has_terminal() { return tty_.fd >= 0 && terminal_entry().cursor_addressing; }

void posix_platform::present(const screen_frame& frame) {
  // Once the program's own screen is given back, nothing is drawn on the terminal's.
  if (!has_terminal() || frame.cells == nullptr || own_.left) {
    return;
  }
  screen_.last_cells = *frame.cells;
  screen_.last_frame = frame;
  screen_.last_frame.cells = &screen_.last_cells;
  screen_.presented = true;
  write_frame(frame);
  cursor_after_frame(frame);
}

void posix_platform::exit_process(int code) {
  learn_closing_line_start();
  restore_terminal();
  // While the handlers stand: a reader that has gone makes the write fail, not end the run.
  // They stay: the process ends here, and removing them would only cost system calls.
  write_closing_line();
  // Nothing of ours is buffered (every write is a write()); other modules' stdio is.
  std::fflush(nullptr);
  _exit(code);
}

}  // namespace kz
