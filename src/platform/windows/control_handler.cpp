// The control handler on its own thread, and the main flow's side of it: a control event sets
// the ending event, takes the console lock and gives the console back; the main flow, seeing
// the event, stops for good while Windows ends the process.
#include "platform/windows/control_handler.hpp"

#include "platform/windows/console_handles.hpp"
#include "platform/windows/windows_platform.hpp"

namespace kz {

namespace {

// How long the control handler waits for a frame in progress before it restores anyway.
constexpr DWORD control_lock_wait_ms = 2000;

// The process's machine, for the control handler's thread.
windows_platform* control_target = nullptr;

BOOL WINAPI on_control(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (control_target != nullptr) {
        control_target->end_by_control_event();
      }
      // The status Windows gives a console program that Ctrl-C ends (not every console host
      // sets it when the handler declines).
      ExitProcess(STATUS_CONTROL_C_EXIT);
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (control_target != nullptr) {
        control_target->end_by_control_event();
      }
      break;
    default:
      break;
  }
  // Not handled: the next handler, in the end Windows' own, ends the process.
  return FALSE;
}

}  // namespace

void control_handler_install(windows_platform& machine) {
  control_target = &machine;
  SetConsoleCtrlHandler(on_control, TRUE);
}

void control_handler_remove(windows_platform& machine) {
  if (control_target == &machine) {
    SetConsoleCtrlHandler(on_control, FALSE);
    control_target = nullptr;
  }
}

void windows_platform::end_by_control_event() {
  SetEvent(link_.ending);
  // The lock stays taken: the main flow changes the console no more before the process ends.
  WaitForSingleObject(link_.lock, control_lock_wait_ms);
  if (link_.console && !link_.restored && screen_.presented && screen_.last_frame.direct_mode) {
    // As at a normal end: what follows starts on the bottom line.
    if (const auto w = read_window()) {
      SetConsoleCursorPosition(link_.output,
                               COORD{to_short(w->left), to_short(w->top + w->rows - 1)});
    }
  }
  restore_console();
}

void windows_platform::stop_if_ending() {
  if (WaitForSingleObject(link_.ending, 0) == WAIT_OBJECT_0) {
    // The control handler is ending the process; nothing more happens here.
    Sleep(INFINITE);
  }
}

}  // namespace kz
