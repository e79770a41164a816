// The job's stop and continue. At our own stop (Ctrl-Z) the terminal is given back, the ending
// signals get their default action and a watch starts, so that a kill sent to the stopped job
// ends it at once; then the process stops as Ctrl-Z stops any command. At a continue the
// terminal tells what it means (continue_means): fg takes the terminal back and draws the whole
// screen again, bg stops again for the shell's terminal, a continue that changed nothing draws
// a full-screen frame whole. job_stop_next decides the steps; the platform here takes them, and
// only here is job_stop_state written.
#include "platform/posix/job_stop.hpp"

#include <signal.h>

#include "platform/posix/posix_platform.hpp"
#include "platform/posix/signals.hpp"

namespace kz {

namespace {

void add(job_plan& plan, job_step step) { plan.steps[plan.count++] = step; }

// Before a stop: a stopped process runs no handler, so the ending signals go to their default
// action, and a shell that sends no SIGCONT after its kill (dash) would leave the signal
// pending until fg: the watch hands it on. An ending signal that came before the defaults were
// back ends the process now rather than after the continue.
void hear_while_stopped(job_plan& plan, const job_stop_state& now) {
  if (!now.ending_at_default) {
    add(plan, job_step::ending_at_default);
  }
  if (now.watch.pid <= 0) {
    add(plan, job_step::start_watch);
  }
  add(plan, job_step::end_if_ending);
}

// Stops the process as Ctrl-Z's own default action does, so that the shell reports the job
// stopped by the terminal ("Stopped", status 148), not by a signal; our SIGTSTP handler is put
// back once continued. An orphaned group is not stopped (nobody could continue it): it returns
// at once.
void stop_as_ctrl_z() {
  const struct sigaction default_action = signal_default_action();
  struct sigaction ours {};
  if (sigaction(SIGTSTP, &default_action, &ours) != 0) {
    raise(SIGSTOP);
    return;
  }
  sigset_t unblock;
  sigset_t before;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &unblock, &before);
  // Delivered before raise returns: the process stops here until it is continued.
  raise(SIGTSTP);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace

continue_meaning continue_means(bool given_back, bool modes_ours, bool in_foreground) {
  if (!in_foreground) {
    // The shell has the terminal, and a job that runs on in the background hears nothing when
    // fg hands it back: only a stopped one is continued then.
    return continue_meaning::stop_again;
  }
  if (given_back || !modes_ours) {
    return continue_meaning::resume;
  }
  return continue_meaning::nothing;
}

job_plan job_stop_next(const job_stop_state& now, const job_event& event) {
  job_plan plan;
  if (event.stop) {
    if (!now.given_back) {
      add(plan, job_step::give_back);
    }
    hear_while_stopped(plan, now);
    // The stop; SIGCONT's byte in the pipe brings the continue once the shell continues us.
    add(plan, job_step::stop);
    return plan;
  }
  switch (continue_means(now.given_back, event.modes_ours, event.in_foreground)) {
    case continue_meaning::resume:
      add(plan, job_step::take_back);
      if (now.watch.pid > 0) {
        add(plan, job_step::end_watch);
      }
      if (now.ending_at_default) {
        add(plan, job_step::catch_ending);
      }
      // The shell had the terminal meanwhile: its modes, colours, cursor and content are
      // unknown.
      add(plan, job_step::redraw_resumed);
      break;
    case continue_meaning::stop_again:
      // Stopped by another process, the terminal is the shell's now, its modes perhaps too:
      // it is given back from the background, unseen, so that a kill while stopped leaves it
      // as the shell's. SIGTTOU as for a write in the background, so the shell says why; an
      // orphaned group is not stopped by it and runs on with the terminal given back.
      if (!now.given_back) {
        add(plan, job_step::give_back_unseen);
      }
      hear_while_stopped(plan, now);
      add(plan, job_step::stop_for_terminal);
      break;
    case continue_meaning::nothing:
      // A stray continue, or a stop by SIGSTOP (which leaves no trace) after which the shell
      // handed the terminal back as it was: dash does so, having written its report and its
      // prompt over the menu meanwhile. A full-screen frame is drawn again whole; a question's
      // line on standard output is left as it stands.
      add(plan, job_step::redraw_as_it_was);
      break;
  }
  return plan;
}

job_stop_state job_stop_after(job_stop_state state, job_step step, const stop_watch& started) {
  switch (step) {
    case job_step::give_back:
    case job_step::give_back_unseen:
      state.given_back = true;
      break;
    case job_step::take_back:
      state.given_back = false;
      break;
    case job_step::ending_at_default:
      state.ending_at_default = true;
      break;
    case job_step::catch_ending:
      state.ending_at_default = false;
      break;
    case job_step::start_watch:
      state.watch = started;
      break;
    case job_step::end_watch:
      state.watch = stop_watch{};
      break;
    case job_step::end_if_ending:
    case job_step::stop:
    case job_step::stop_for_terminal:
    case job_step::redraw_resumed:
    case job_step::redraw_as_it_was:
      break;
  }
  return state;
}

void posix_platform::act_on_stop_and_continue() {
  if (signals_take(SIGTSTP)) {
    suspend();
    // We only come back here once continued: the shell had the terminal meanwhile.
    signals_take(SIGCONT);
    after_continue();
  }
  if (signals_take(SIGCONT)) {
    after_continue();
  }
}

void posix_platform::suspend() {
  job_event stop;
  stop.stop = true;
  take_job_steps(job_stop_next(stop_, stop));
}

void posix_platform::after_continue() {
  if (tty_.fd < 0) {
    return;
  }
  job_event continued;
  continued.in_foreground = in_foreground();
  continued.modes_ours = modes_ours();
  take_job_steps(job_stop_next(stop_, continued));
}

void posix_platform::take_job_steps(const job_plan& plan) {
  for (std::size_t i = 0; i < plan.count; ++i) {
    const job_step step = plan.steps[i];
    stop_watch started;
    switch (step) {
      case job_step::give_back:
        screen_to_bottom_line();
        restore_terminal();
        break;
      case job_step::give_back_unseen:
        // As to an orphan: the colours reset and the cursor shown, nothing drawn, and the modes
        // back only while they are ours (dash leaves them so; bash and zsh set their own).
        restore_lost_terminal(screen_teardown_unseen());
        break;
      case job_step::ending_at_default:
        signals_ending_to_default();
        break;
      case job_step::start_watch:
        started = stop_watch_start(signals_ending_caught());
        break;
      case job_step::end_if_ending:
        // Ended by the signal, the terminal already given back: see restore_terminal.
        act_on_ending_signal();
        break;
      case job_step::stop:
        stop_as_ctrl_z();
        break;
      case job_step::stop_for_terminal:
        raise(SIGTTOU);
        break;
      case job_step::take_back:
        break;
      case job_step::end_watch:
        stop_watch_end(stop_.watch);
        break;
      case job_step::catch_ending:
        signals_ending_to_ours();
        break;
      case job_step::redraw_resumed:
        enter_raw_mode();
        read_window_size();
        cursor_after_resume();
        screen_after_resume();
        break;
      case job_step::redraw_as_it_was:
        screen_redraw_whole();
        break;
    }
    stop_ = job_stop_after(stop_, step, started);
  }
}

}  // namespace kz
