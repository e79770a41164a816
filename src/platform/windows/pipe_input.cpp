// Keys from standard input without a console: a thread of its own reads the pipe or the file
// (ReadFile would block the waits) and sets the ready event; the main flow takes the bytes under
// the lock and makes keys of them by the pure rule of pipe_keys.
#include "platform/windows/windows_platform.hpp"

namespace kz {

void windows_platform::start_pipe_reader() {
  if (pipe_.reader_started) {
    return;
  }
  pipe_.reader_started = true;
  const HANDLE thread = CreateThread(nullptr, 0, pipe_reader, this, 0, nullptr);
  if (thread == nullptr) {
    pipe_.ended = true;
    SetEvent(pipe_.ready);
    return;
  }
  CloseHandle(thread);
}

DWORD WINAPI windows_platform::pipe_reader(void* self) {
  pipe_keys_in& pipe = static_cast<windows_platform*>(self)->pipe_;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  for (;;) {
    char bytes[256];
    DWORD n = 0;
    const bool ok = input != INVALID_HANDLE_VALUE && input != nullptr &&
                    ReadFile(input, bytes, sizeof bytes, &n, nullptr) && n > 0;
    EnterCriticalSection(&pipe.lock);
    if (ok) {
      pipe.bytes.append(bytes, n);
    } else {
      // The end of a file, a pipe whose writer closed, or no input at all.
      pipe.ended = true;
    }
    SetEvent(pipe.ready);
    LeaveCriticalSection(&pipe.lock);
    if (!ok) {
      // The thread waits for the process's end instead of ending first: under Wine a thread
      // that ends by itself while the main thread ends the process can have the process
      // killed (SIGKILL), and the script then sees 137 instead of the errorlevel.
      Sleep(INFINITE);
    }
  }
}

std::optional<std::uint16_t> windows_platform::take_pipe_key() {
  EnterCriticalSection(&pipe_.lock);
  const pipe_key next = pipe_key_next(pipe_.reader, pipe_.bytes);
  pipe_.bytes.erase(0, next.used);
  if (pipe_.bytes.empty() && !pipe_.ended) {
    ResetEvent(pipe_.ready);
  }
  LeaveCriticalSection(&pipe_.lock);
  return next.key;
}

bool windows_platform::pipe_input_over() {
  EnterCriticalSection(&pipe_.lock);
  const bool over = pipe_.ended && pipe_.bytes.empty();
  LeaveCriticalSection(&pipe_.lock);
  return over;
}

void windows_platform::end_pipe_input() {
  EnterCriticalSection(&pipe_.lock);
  pipe_.ended = true;
  LeaveCriticalSection(&pipe_.lock);
}

}  // namespace kz
