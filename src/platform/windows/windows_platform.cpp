// Every Win32 call of the program: the console (modes, screen buffer, input events, cursor),
// the control handler, clocks, environment, drive, directory and version, the speaker and the
// process end. Waits block in WaitForMultipleObjects on the console input and the ending event;
// nothing here ever spins. Planning the screen writes and mapping the keys are the pure
// presenter's and key reader's work.
#include "platform/windows/windows_platform.hpp"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "console/cp437.hpp"
#include "console/keys.hpp"
#include "platform/windows/console_text.hpp"

namespace kz {

namespace {

// How long the control handler waits for a frame in progress before it restores anyway.
constexpr DWORD control_lock_wait_ms = 2000;
// Keys taken from one event's repeat count at most.
constexpr unsigned longest_repeat = 255;
// Cells per WriteConsoleOutputW or ReadConsoleOutputW: older consoles refuse buffers over 64 KB.
constexpr int cells_per_call = 8000;
// The speaker's range of frequencies for Beep.
constexpr unsigned lowest_tone_hz = 37;
constexpr unsigned highest_tone_hz = 32767;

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

// Holds the console lock for one console change.
class console_lock {
 public:
  explicit console_lock(HANDLE mutex) : mutex_(mutex) {
    if (mutex_ != nullptr) {
      WaitForSingleObject(mutex_, INFINITE);
    }
  }
  ~console_lock() {
    if (mutex_ != nullptr) {
      ReleaseMutex(mutex_);
    }
  }
  console_lock(const console_lock&) = delete;
  console_lock& operator=(const console_lock&) = delete;

 private:
  HANDLE mutex_;
};

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

HANDLE open_console(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

void close_handle(HANDLE& handle) {
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr) {
    CloseHandle(handle);
  }
  handle = INVALID_HANDLE_VALUE;
}

// Milliseconds until the deadline, rounded up so that a wait never wakes early and loops.
DWORD wait_ms(std::optional<std::int64_t> until_ns, std::int64_t now_ns) {
  if (!until_ns) {
    return INFINITE;
  }
  if (*until_ns <= now_ns) {
    return 0;
  }
  const std::int64_t ms = (*until_ns - now_ns + ns_per_ms - 1) / ns_per_ms;
  return static_cast<DWORD>(std::min<std::int64_t>(ms, INFINITE - 1));
}

std::wstring current_directory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
    if (n == 0) {
      return std::wstring();
    }
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(n);
  }
}

SHORT to_short(int v) { return static_cast<SHORT>(std::clamp(v, SHRT_MIN + 0, SHRT_MAX + 0)); }

// A block as the console's own cells, and back.
std::vector<CHAR_INFO> to_char_info(const std::vector<console_cell>& cells) {
  std::vector<CHAR_INFO> out(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    out[i].Char.UnicodeChar = cells[i].ch;
    out[i].Attributes = cells[i].attr;
  }
  return out;
}

// Reads (or writes) the rectangle in slices of whole rows small enough for any console.
template <typename F>
bool for_each_slice(const console_rect& r, F call) {
  const int rows_per_call = std::max(1, cells_per_call / std::max(1, r.columns));
  bool ok = true;
  for (int y = 0; y < r.rows; y += rows_per_call) {
    const int rows = std::min(rows_per_call, r.rows - y);
    SMALL_RECT region{to_short(r.left), to_short(r.top + y), to_short(r.left + r.columns - 1),
                      to_short(r.top + y + rows - 1)};
    ok = call(y, rows, region) && ok;
  }
  return ok;
}

// The visible window of the console's buffer, from the buffer's information.
console_window window_of(const CONSOLE_SCREEN_BUFFER_INFO& info) {
  const SMALL_RECT& w = info.srWindow;
  return console_window{w.Top, w.Left, std::max(1, w.Bottom - w.Top + 1),
                        std::max(1, w.Right - w.Left + 1)};
}

}  // namespace

windows_platform::windows_platform() {
  QueryPerformanceFrequency(&counter_frequency_);
  ending_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  lock_ = CreateMutexW(nullptr, FALSE, nullptr);
  InitializeCriticalSection(&pipe_lock_);
  pipe_ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);

  stdout_ = GetStdHandle(STD_OUTPUT_HANDLE);
  stdout_console_ = is_console(stdout_);
  stderr_ = GetStdHandle(STD_ERROR_HANDLE);
  stderr_console_ = is_console(stderr_);

  // The console itself, whatever the standard handles were redirected to.
  input_ = open_console(L"CONIN$");
  output_ = open_console(L"CONOUT$");
  CONSOLE_SCREEN_BUFFER_INFO info{};
  console_ = input_ != INVALID_HANDLE_VALUE && output_ != INVALID_HANDLE_VALUE &&
             GetConsoleMode(input_, &saved_input_mode_) &&
             GetConsoleScreenBufferInfo(output_, &info);
  if (!console_) {
    close_handle(input_);
    close_handle(output_);
    return;
  }
  // Keys one by one as events, not lines: no line editing, no echo, no mouse, no terminal
  // sequences in place of keys. Processed input stays, so Ctrl-C and Ctrl-Break keep their job;
  // window input reports a change of the buffer's size.
  DWORD mode = saved_input_mode_;
  mode &= ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                              ENABLE_VIRTUAL_TERMINAL_INPUT);
  mode |= ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
  input_mode_set_ = SetConsoleMode(input_, mode) != 0;
  if (!GetConsoleCursorInfo(output_, &saved_cursor_)) {
    saved_cursor_ = CONSOLE_CURSOR_INFO{25, TRUE};
  }
  console_presenter_reset(presenter_, read_window().value_or(console_window{}), info.wAttributes);
  last_frame_.cells = &last_cells_;
  control_target = this;
  SetConsoleCtrlHandler(on_control, TRUE);
}

windows_platform::~windows_platform() {
  {
    console_lock hold(lock_);
    restore_console();
  }
  if (control_target == this) {
    SetConsoleCtrlHandler(on_control, FALSE);
    control_target = nullptr;
  }
  close_handle(input_);
  close_handle(output_);
}

std::optional<console_window> windows_platform::read_window() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!console_ || !GetConsoleScreenBufferInfo(output_, &info)) {
    return std::nullopt;
  }
  return window_of(info);
}

void windows_platform::restore_console() {
  if (!console_ || restored_) {
    return;
  }
  restored_ = true;
  if (cursor_changed_) {
    SetConsoleCursorInfo(output_, &saved_cursor_);
  }
  if (input_mode_set_) {
    SetConsoleMode(input_, saved_input_mode_);
  }
}

void windows_platform::end_by_control_event() {
  SetEvent(ending_);
  // The lock stays taken: the main flow changes the console no more before the process ends.
  WaitForSingleObject(lock_, control_lock_wait_ms);
  if (console_ && !restored_ && presented_ && last_frame_.direct_mode) {
    // As at a normal end: what follows starts on the bottom line.
    if (const auto w = read_window()) {
      SetConsoleCursorPosition(output_, COORD{to_short(w->left), to_short(w->top + w->rows - 1)});
    }
  }
  restore_console();
}

void windows_platform::stop_if_ending() {
  if (WaitForSingleObject(ending_, 0) == WAIT_OBJECT_0) {
    // The control handler is ending the process; nothing more happens here.
    Sleep(INFINITE);
  }
}

bool windows_platform::has_terminal() { return console_; }

void windows_platform::present(const screen_frame& frame) {
  if (!console_ || frame.cells == nullptr) {
    return;
  }
  stop_if_ending();
  console_lock hold(lock_);
  last_cells_ = *frame.cells;
  last_frame_ = frame;
  last_frame_.cells = &last_cells_;
  presented_ = true;
  present_locked(frame);
}

void windows_platform::present_locked(const screen_frame& frame) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) {
    return;
  }
  const console_window window = window_of(info);
  if (window != presenter_.window) {
    console_presenter_move(presenter_, window);
  }
  console_plan plan = console_presenter_plan(presenter_, frame);
  if (plan.cursor_visible == false) {
    const CONSOLE_CURSOR_INFO hidden{saved_cursor_.dwSize, FALSE};
    SetConsoleCursorInfo(output_, &hidden);
    cursor_changed_ = true;
  }
  if (plan.scroll_lines > 0) {
    // Everything up to the window's bottom moves up, as a terminal scrolls its lines away.
    const SMALL_RECT region{0, 0, to_short(info.dwSize.X - 1),
                            to_short(window.top + window.rows - 1)};
    CHAR_INFO fill{};
    fill.Char.UnicodeChar = L' ';
    fill.Attributes = presenter_.blank_attr;
    ScrollConsoleScreenBufferW(output_, &region, nullptr, COORD{0, to_short(-plan.scroll_lines)},
                               &fill);
  }
  for (console_block& block : plan.blocks) {
    if (!block.read_first) {
      continue;
    }
    std::vector<CHAR_INFO> read(block.cells.size());
    const int columns = block.rect.columns;
    for_each_slice(block.rect, [&](int y, int rows, SMALL_RECT region) {
      const COORD size{to_short(columns), to_short(rows)};
      return ReadConsoleOutputW(output_, read.data() + y * columns, size, COORD{0, 0}, &region) !=
             0;
    });
    for (std::size_t i = 0; i < read.size(); ++i) {
      block.cells[i] = console_cell{read[i].Char.UnicodeChar, read[i].Attributes};
    }
  }
  console_presenter_commit(presenter_, frame, plan);
  for (const console_block& block : plan.blocks) {
    std::vector<CHAR_INFO> cells = to_char_info(block.cells);
    const int columns = block.rect.columns;
    for_each_slice(block.rect, [&](int y, int rows, SMALL_RECT region) {
      const COORD size{to_short(columns), to_short(rows)};
      return WriteConsoleOutputW(output_, cells.data() + y * columns, size, COORD{0, 0}, &region) !=
             0;
    });
  }
  if (plan.cursor) {
    SetConsoleCursorPosition(output_,
                             COORD{to_short(plan.cursor->column), to_short(plan.cursor->row)});
  }
  if (plan.cursor_visible == true) {
    const CONSOLE_CURSOR_INFO shown{saved_cursor_.dwSize, TRUE};
    SetConsoleCursorInfo(output_, &shown);
    cursor_changed_ = true;
  }
}

void windows_platform::redraw() {
  if (!presented_ || !console_) {
    return;
  }
  stop_if_ending();
  console_lock hold(lock_);
  console_presenter_move(presenter_, read_window().value_or(presenter_.window));
  screen_frame frame = last_frame_;
  frame.cells = &last_cells_;
  frame.scrolls = 0;
  frame.full_clear = false;
  present_locked(frame);
}

std::optional<screen_position> windows_platform::terminal_cursor() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!console_ || !GetConsoleScreenBufferInfo(output_, &info)) {
    return std::nullopt;
  }
  const console_window w = window_of(info);
  screen_position at{info.dwCursorPosition.Y - w.top + screen_rows - w.rows,
                     info.dwCursorPosition.X - w.left};
  // Columns beyond the screen's 80 stay as they are: the countdown follows a long question.
  at.row = std::min(at.row, screen_rows - 1);
  at.column = std::max(at.column, 0);
  return at;
}

void windows_platform::move_terminal_cursor(screen_position at) {
  if (!console_) {
    return;
  }
  stop_if_ending();
  console_lock hold(lock_);
  const console_window w = read_window().value_or(presenter_.window);
  const int row = std::clamp(at.row + w.rows - screen_rows, 0, w.rows - 1);
  const int column = std::clamp(at.column, 0, w.columns - 1);
  SetConsoleCursorPosition(output_, COORD{to_short(w.left + column), to_short(w.top + row)});
  console_presenter_forget_cursor(presenter_);
}

void windows_platform::bell() {
  if (console_) {
    console_lock hold(lock_);
    DWORD written = 0;
    WriteConsoleW(output_, L"\a", 1, &written, nullptr);
  }
}

void windows_platform::write_handle(HANDLE handle, bool console, std::string_view bytes) {
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || bytes.empty()) {
    return;
  }
  if (console) {
    write_console_text(handle, console_text_of(bytes));
    return;
  }
  // Into a file or a pipe the bytes go as the program wrote them, a character the code page
  // cannot hold as '?'.
  std::string file_bytes(bytes);
  std::replace(file_bytes.begin(), file_bytes.end(), static_cast<char>(no_form_byte), '?');
  bytes = file_bytes;
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (!WriteFile(handle, bytes.data(), count, &written, nullptr) || written == 0) {
      return;
    }
    bytes.remove_prefix(written);
  }
}

void windows_platform::write_console_text(HANDLE handle, std::wstring_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 16384));
    if (!WriteConsoleW(handle, text.data() + at, count, &written, nullptr) || written == 0) {
      return;
    }
    at += written;
  }
}

void windows_platform::write_terminal(std::string_view glyphs) {
  if (!console_ || glyphs.empty()) {
    return;
  }
  stop_if_ending();
  console_lock hold(lock_);
  write_console_text(output_, console_glyphs_of(glyphs));
  console_presenter_forget_cursor(presenter_);
}

void windows_platform::terminal_new_line() {
  if (!console_) {
    return;
  }
  stop_if_ending();
  console_lock hold(lock_);
  write_console_text(output_, L"\r\n");
  console_presenter_forget_cursor(presenter_);
}

void windows_platform::write_stdout(std::string_view bytes) {
  if (stdout_console_) {
    stop_if_ending();
    console_lock hold(lock_);
    write_handle(stdout_, true, bytes);
    console_presenter_forget_cursor(presenter_);
    return;
  }
  write_handle(stdout_, false, bytes);
}

void windows_platform::write_stderr(std::string_view message) {
  if (stderr_console_) {
    console_lock hold(lock_);
    write_handle(stderr_, true, message);
    console_presenter_forget_cursor(presenter_);
    return;
  }
  write_handle(stderr_, false, message);
}

bool windows_platform::read_console_events() {
  DWORD count = 0;
  if (!GetNumberOfConsoleInputEvents(input_, &count)) {
    return false;
  }
  if (count == 0) {
    return true;
  }
  INPUT_RECORD records[64];
  DWORD got = 0;
  if (!ReadConsoleInputW(input_, records, std::min<DWORD>(count, 64), &got)) {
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
    if (const auto code = console_key_code(key_reader_, event)) {
      const unsigned repeat = std::clamp<unsigned>(k.wRepeatCount, 1, longest_repeat);
      keys_.insert(keys_.end(), repeat, *code);
    }
  }
  if (resized && presented_ && read_window() != presenter_.window) {
    redraw();
  }
  return true;
}

void windows_platform::wait_for_input(std::optional<std::int64_t> until_ns) {
  const HANDLE handles[2] = {ending_, console_ ? input_ : pipe_ready_};
  const DWORD result = WaitForMultipleObjects(2, handles, FALSE, wait_ms(until_ns, monotonic_ns()));
  if (result == WAIT_OBJECT_0) {
    stop_if_ending();
  } else if (result == WAIT_OBJECT_0 + 1) {
    if (console_ && !read_console_events()) {
      console_gone_ = true;
    }
  } else if (result == WAIT_FAILED) {
    // A handle that cannot be waited on any more: the input is gone.
    if (console_) {
      console_gone_ = true;
    } else {
      EnterCriticalSection(&pipe_lock_);
      pipe_ended_ = true;
      LeaveCriticalSection(&pipe_lock_);
    }
  }
}

void windows_platform::start_pipe_reader() {
  if (pipe_reader_started_) {
    return;
  }
  pipe_reader_started_ = true;
  const HANDLE thread = CreateThread(nullptr, 0, pipe_reader, this, 0, nullptr);
  if (thread == nullptr) {
    pipe_ended_ = true;
    SetEvent(pipe_ready_);
    return;
  }
  CloseHandle(thread);
}

DWORD WINAPI windows_platform::pipe_reader(void* self) {
  auto* machine = static_cast<windows_platform*>(self);
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  for (;;) {
    char bytes[256];
    DWORD n = 0;
    const bool ok = input != INVALID_HANDLE_VALUE && input != nullptr &&
                    ReadFile(input, bytes, sizeof bytes, &n, nullptr) && n > 0;
    EnterCriticalSection(&machine->pipe_lock_);
    if (ok) {
      machine->pipe_bytes_.append(bytes, n);
    } else {
      // The end of a file, a pipe whose writer closed, or no input at all.
      machine->pipe_ended_ = true;
    }
    SetEvent(machine->pipe_ready_);
    LeaveCriticalSection(&machine->pipe_lock_);
    if (!ok) {
      // The thread waits for the process's end instead of ending first: under Wine a thread
      // that ends by itself while the main thread ends the process can have the process
      // killed (SIGKILL), and the script then sees 137 instead of the errorlevel.
      Sleep(INFINITE);
    }
  }
}

std::optional<std::uint16_t> windows_platform::take_pipe_key() {
  EnterCriticalSection(&pipe_lock_);
  std::optional<std::uint16_t> key;
  std::size_t used = 0;
  while (!key && used < pipe_bytes_.size()) {
    const auto byte = static_cast<std::uint8_t>(pipe_bytes_[used++]);
    const bool after_cr = pipe_cr_seen_;
    pipe_cr_seen_ = byte == '\r';
    if (byte == '\n') {
      // A line ends in CR LF or in a lone line feed: one Enter either way.
      if (!after_cr) {
        key = keys::enter;
      }
    } else if (byte == '\r') {
      key = keys::enter;
    } else if (byte != 0) {
      key = byte;
    }
  }
  pipe_bytes_.erase(0, used);
  if (pipe_bytes_.empty() && !pipe_ended_) {
    ResetEvent(pipe_ready_);
  }
  LeaveCriticalSection(&pipe_lock_);
  return key;
}

std::optional<std::uint16_t> windows_platform::read_key(std::optional<std::int64_t> deadline_ns) {
  if (!console_) {
    start_pipe_reader();
  }
  for (;;) {
    stop_if_ending();
    if (!keys_.empty()) {
      const std::uint16_t code = keys_.front();
      keys_.pop_front();
      return code;
    }
    if (console_) {
      if (console_gone_) {
        // A console that went away ends every wait, timed or not, as Esc does.
        return keys::esc;
      }
    } else {
      if (auto code = take_pipe_key()) {
        return code;
      }
      EnterCriticalSection(&pipe_lock_);
      const bool ended = pipe_ended_ && pipe_bytes_.empty();
      LeaveCriticalSection(&pipe_lock_);
      if (ended) {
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
  if (!console_) {
    return std::nullopt;
  }
  for (;;) {
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(input_, &count) || count == 0) {
      break;
    }
    if (!read_console_events()) {
      console_gone_ = true;
      break;
    }
  }
  std::optional<std::uint16_t> last;
  if (!keys_.empty()) {
    last = keys_.back();
  }
  keys_.clear();
  return last;
}

std::int64_t windows_platform::monotonic_ns() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  const std::int64_t frequency = counter_frequency_.QuadPart > 0 ? counter_frequency_.QuadPart : 1;
  const std::int64_t seconds = now.QuadPart / frequency;
  const std::int64_t rest = now.QuadPart % frequency;
  return seconds * ns_per_second + rest * ns_per_second / frequency;
}

local_time windows_platform::local_now() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  local_time now;
  now.year = t.wYear;
  now.month = t.wMonth;
  now.day = t.wDay;
  now.hour = t.wHour;
  now.minute = t.wMinute;
  now.second = std::min<int>(t.wSecond, 59);
  now.nanosecond = std::int64_t{t.wMilliseconds} * ns_per_ms;
  return now;
}

void windows_platform::sleep_until(std::int64_t deadline_ns) {
  for (;;) {
    stop_if_ending();
    const std::int64_t now = monotonic_ns();
    if (now >= deadline_ns) {
      return;
    }
    WaitForSingleObject(ending_, wait_ms(deadline_ns, now));
  }
}

namespace {

struct tone {
  DWORD frequency_hz;
  DWORD duration_ms;
};

DWORD WINAPI sound_tone(void* argument) {
  const tone t = *static_cast<tone*>(argument);
  delete static_cast<tone*>(argument);
  Beep(t.frequency_hz, t.duration_ms);
  return 0;
}

}  // namespace

void windows_platform::start_tone(unsigned frequency_hz, unsigned duration_ms) {
  if (frequency_hz == 0) {
    return;
  }
  // Beep returns only when the tone is over; the caller does the waiting, so it sounds on a
  // thread of its own.
  auto* t = new tone{std::clamp(frequency_hz, lowest_tone_hz, highest_tone_hz), duration_ms};
  const HANDLE thread = CreateThread(nullptr, 0, sound_tone, t, 0, nullptr);
  if (thread == nullptr) {
    delete t;
    bell();
    return;
  }
  CloseHandle(thread);
}

const std::vector<std::string>& windows_platform::environment() {
  if (!environment_read_) {
    environment_read_ = true;
    wchar_t* block = GetEnvironmentStringsW();
    if (block != nullptr) {
      for (const wchar_t* entry = block; *entry != L'\0';) {
        const std::wstring_view text(entry);
        environment_.push_back(environment_entry_of(text));
        entry += text.size() + 1;
      }
      FreeEnvironmentStringsW(block);
    }
  }
  return environment_;
}

int windows_platform::drive_number() { return drive_number_of_path(current_directory()); }

std::uint64_t windows_platform::free_bytes() {
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(nullptr, &available, nullptr, nullptr)) {
    return 0;
  }
  return available.QuadPart;
}

std::string windows_platform::working_directory() {
  return directory_without_drive(current_directory());
}

std::string windows_platform::kernel_release() {
  // GetVersionEx reports what the program's manifest asks for; ntdll tells the truth.
  using rtl_get_version = LONG(WINAPI*)(OSVERSIONINFOW*);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const FARPROC proc = ntdll != nullptr ? GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
  if (proc == nullptr) {
    return std::string();
  }
  const auto get_version = reinterpret_cast<rtl_get_version>(reinterpret_cast<void (*)()>(proc));
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (get_version(&version) != 0) {
    return std::string();
  }
  return release_of_version(version.dwMajorVersion, version.dwMinorVersion, version.dwBuildNumber);
}

void windows_platform::exit_process(int code) {
  {
    stop_if_ending();
    console_lock hold(lock_);
    restore_console();
  }
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(code & 0xFF));
}

}  // namespace kz
