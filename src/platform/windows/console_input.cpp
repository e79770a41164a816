// The key wait: console input events turned into keys by the pure key reader, a change of the
// window's size redrawn, and the wait itself in WaitForMultipleObjects on the input and the
// ending event, never a spin. Without a console the keys come from the pipe reader.
#include <algorithm>

#include "console/keys.hpp"
#include "platform/windows/clock.hpp"
#include "platform/windows/windows_platform.hpp"

namespace kz {

namespace {

// Keys taken from one event's repeat count at most.
constexpr unsigned longest_repeat = 255;

}  // namespace

bool windows_platform::read_console_events() {
  DWORD count = 0;
  if (!GetNumberOfConsoleInputEvents(link_.input, &count)) {
    return false;
  }
  if (count == 0) {
    return true;
  }
  INPUT_RECORD records[64];
  DWORD got = 0;
  if (!ReadConsoleInputW(link_.input, records, std::min<DWORD>(count, 64), &got)) {
    return false;
  }
  bool resized = false;
  for (DWORD i = 0; i < got; ++i) {
    const INPUT_RECORD& record = records[i];
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      resized = true;
      continue;
    }
    if (record.EventType != KEY_EVENT) {
      continue;
    }
    const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
    const console_key_event event{k.bKeyDown != 0, k.wVirtualKeyCode, k.wVirtualScanCode,
                                  k.uChar.UnicodeChar, k.dwControlKeyState};
    if (const auto code = console_key_code(console_keys_.reader, event)) {
      const unsigned repeat = std::clamp<unsigned>(k.wRepeatCount, 1, longest_repeat);
      console_keys_.keys.insert(console_keys_.keys.end(), repeat, *code);
    }
  }
  if (resized && screen_.presented && read_window() != screen_.presenter.window) {
    redraw();
  }
  return true;
}

void windows_platform::wait_for_input(std::optional<std::int64_t> until_ns) {
  const HANDLE handles[2] = {link_.ending, link_.console ? link_.input : pipe_.ready};
  const DWORD result =
      WaitForMultipleObjects(2, handles, FALSE, clock_wait_ms(until_ns, monotonic_ns()));
  if (result == WAIT_OBJECT_0) {
    stop_if_ending();
  } else if (result == WAIT_OBJECT_0 + 1) {
    if (link_.console && !read_console_events()) {
      console_keys_.gone = true;
    }
  } else if (result == WAIT_FAILED) {
    // A handle that cannot be waited on any more: the input is gone.
    if (link_.console) {
      console_keys_.gone = true;
    } else {
      end_pipe_input();
    }
  }
}

std::optional<std::uint16_t> windows_platform::read_key(std::optional<std::int64_t> deadline_ns) {
  if (!link_.console) {
    start_pipe_reader();
  }
  for (;;) {
    stop_if_ending();
    if (!console_keys_.keys.empty()) {
      const std::uint16_t code = console_keys_.keys.front();
      console_keys_.keys.pop_front();
      return code;
    }
    if (link_.console) {
      if (console_keys_.gone) {
        // A console that went away ends every wait, timed or not, as Esc does.
        return keys::esc;
      }
    } else {
      if (auto code = take_pipe_key()) {
        return code;
      }
      if (pipe_input_over()) {
        // At the end of piped keys a wait without limit gives Esc; a timed one runs out.
        if (!deadline_ns) {
          return keys::esc;
        }
        sleep_until(*deadline_ns);
        return std::nullopt;
      }
    }
    if (deadline_ns && monotonic_ns() >= *deadline_ns) {
      return std::nullopt;
    }
    wait_for_input(deadline_ns);
  }
}

std::optional<std::uint16_t> windows_platform::discard_typeahead() {
  if (!link_.console) {
    return std::nullopt;
  }
  for (;;) {
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(link_.input, &count) || count == 0) {
      break;
    }
    if (!read_console_events()) {
      console_keys_.gone = true;
      break;
    }
  }
  std::optional<std::uint16_t> last;
  if (!console_keys_.keys.empty()) {
    last = console_keys_.keys.back();
  }
  console_keys_.keys.clear();
  return last;
}

}  // namespace kz
