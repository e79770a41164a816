// The program's own screen on a POSIX terminal: the alternate screen that the TERM entry's smcup
// enters and its rmcup leaves. It is left whenever the terminal is restored (the end, a signal,
// a stop, whose continue enters it again), so the shell always writes on its own screen.
#include "platform/posix/posix_platform.hpp"
#include "platform/posix/signals.hpp"

namespace kz {

namespace {

// After the switch: default colours and the window blanked, for a switch that keeps what an
// earlier program left on the alternate screen.
constexpr std::string_view blank_screen = "\x1b[0m\x1b[2J";

}  // namespace

bool posix_platform::enter_own_screen() {
  if (own_.wanted || own_.left || !has_terminal() || tty_.lost || stop_.given_back ||
      terminal_entry().enter_screen.empty()) {
    return false;
  }
  own_.wanted = true;
  show_own_screen();
  return true;
}

void posix_platform::leave_own_screen() {
  if (!own_.wanted) {
    return;
  }
  own_.wanted = false;
  own_.left = true;
  // Nothing of the last frame is drawn again, after a resize or a continue: it is gone.
  forget_last_frame();
  if (tty_.lost || stop_.given_back) {
    // Left when the terminal is restored, as far as it still can be.
    return;
  }
  // Built here and handed to the terminal's buffer, which is tty's to write.
  std::string out;
  screen_teardown_to(out);
  append_leave_own_screen(out);
  write_tty(out);
  flush_tty();
}

void posix_platform::show_own_screen() {
  // Where the terminal's own screen has its cursor, for the text written there once it is back.
  own_.cursor_before = terminal_cursor();
  own_.window_changes = tty_.window_changes;
  write_tty(terminal_entry().enter_screen);
  write_tty(blank_screen);
  own_.shown = true;
  // A fault leaves it too, after the rest of its reset.
  signals_reset_on_fault(screen_fault_reset() + terminal_entry().leave_screen);
  screen_forget_all();
}

void posix_platform::append_leave_own_screen(std::string& out) {
  if (!own_.shown) {
    return;
  }
  out += terminal_entry().leave_screen;
  own_.shown = false;
  signals_reset_on_fault(screen_fault_reset());
  screen_forget_cursor();
  // A window that changed size since may have moved the text, and the cursor with it.
  cursor_after_own_screen(tty_.window_changes == own_.window_changes ? own_.cursor_before
                                                                     : std::nullopt);
}

}  // namespace kz
