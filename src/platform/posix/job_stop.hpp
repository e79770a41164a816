// The job's stop and continue: Ctrl-Z, a stop by another process (kill -STOP), bg and fg, a
// continue that follows no stop. One state, written only by job_stop.cpp, and the pure
// transition that turns an event into the steps the platform takes, in their order.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>

#include "platform/posix/stop_watch.hpp"

namespace kz {

// Everything the program keeps of a stop while it lasts; written only through job_stop_after.
struct job_stop_state {
  // The terminal was given back (our own stop, or a stop by another process seen at the
  // continue): nothing is sent to it or read from it until a resume in the foreground.
  bool given_back = false;
  // The ending signals are at their default action, as they are while the process is stopped.
  bool ending_at_default = false;
  // The process that hears for the program while it is stopped (pid > 0 while it runs).
  stop_watch watch;
};

// What a SIGCONT makes of the run. A stop that someone else made (SIGSTOP cannot be caught) is
// told by what it leaves: the terminal's modes no longer the ones set, or the group out of the
// foreground.
enum class continue_meaning {
  resume,      // the terminal is ours again: raw mode, the whole screen drawn again
  stop_again,  // continued in the background (bg): the terminal is the shell's, so the program
               // stops again for it, as a full-screen program does, until fg continues it
  nothing,     // a stray continue (or a stop and continue that changed nothing): the run goes on
};
// given_back: the terminal was given back (at our own stop, or stopped again in the background).
continue_meaning continue_means(bool given_back, bool modes_ours, bool in_foreground);

// What comes to the program: its own SIGTSTP (Ctrl-Z), or a SIGCONT with what the terminal
// tells at that moment.
struct job_event {
  bool stop = false;
  // For a continue: the terminal's modes are still the ones raw mode set, and the process group
  // is the terminal's foreground group.
  bool modes_ours = false;
  bool in_foreground = false;
};

// The steps of a transition, taken in their order.
enum class job_step {
  give_back,          // the cursor to the bottom line, the terminal put back, given back
  give_back_unseen,   // stopped by another: given back from the background, nothing drawn
  ending_at_default,  // the ending signals to their default action
  start_watch,        // the watch starts, to hand on an ending signal sent to the stopped job
  end_if_ending,      // an ending signal recorded before the defaults ends the process now
  stop,               // stops as Ctrl-Z's own default action does
  stop_for_terminal,  // stops as a write in the background does (SIGTTOU)
  take_back,          // the terminal is the program's again
  end_watch,          // the watch ends and is reaped
  catch_ending,       // the ending signals to the program's handlers again
  redraw_resumed,     // raw mode again, the window read, the whole screen drawn again
  redraw_as_it_was,   // a full-screen frame drawn again whole over what the shell wrote
};

struct job_plan {
  std::array<job_step, 8> steps{};
  std::size_t count = 0;
};

// The steps that the event makes of the state; pure.
job_plan job_stop_next(const job_stop_state& now, const job_event& event);
// The state once the step was taken (started: the watch that a start_watch step started, none
// when it could not); pure. The platform takes each step, then notes it by this.
job_stop_state job_stop_after(job_stop_state state, job_step step, const stop_watch& started);

}  // namespace kz
