// A stopped process hears no signal: the kernel keeps an ending signal pending until the job
// is continued, and a shell that sends no SIGCONT after its kill (dash) leaves the job stopped
// until fg. While the program is stopped, a small process of the job's own group hears for it
// and hands an ending signal on with a SIGCONT, so the kernel ends the program by that signal
// at once. It draws nothing, reads nothing, and lives only while the program is stopped.
#pragma once

#include <signal.h>
#include <sys/types.h>

namespace kz {

// A running watch, as its starter keeps it (job_stop.cpp).
struct stop_watch {
  pid_t pid = -1;       // the watch, while it runs
  int keep_alive = -1;  // the pipe's write end: its close tells the watch to end
};

// Starts a watch for the signals in ending (those at their default action while the program is
// stopped). Without a process or a pipe to spare, none (pid -1): the signal then ends the
// program at its next continue, as the kernel does for any command.
stop_watch stop_watch_start(const sigset_t& ending);
// Ends the watch and reaps it: the program runs again and hears for itself.
void stop_watch_end(const stop_watch& watch);

}  // namespace kz
