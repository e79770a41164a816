// The first process inside the tests' pseudo console, as a shell stands there: it gives the
// command in KZ_CONPTY_CHILD the console as its standard handles (CONIN$ and CONOUT$, made
// inheritable; standard output to the file KZ_CONPTY_STDOUT when that is set), and it sets the
// console's size when the host asks through the pipe whose handle is in KZ_CONPTY_RESIZE, with
// the buffer and window calls any program of the console may make, and the size events after
// both as a terminal host sends them (twice, the first with the size from before). It ends
// with the command's exit code.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::wstring take_environment(const wchar_t* name) {
  std::vector<wchar_t> value(32768);
  const DWORD size = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  SetEnvironmentVariableW(name, nullptr);
  return size > 0 && size < value.size() ? std::wstring(value.data(), size) : std::wstring();
}

// The active screen buffer to columns x rows, buffer and window alike. A window never stands
// outside its buffer: first the window within both sizes, then the buffer, then the window.
void set_console_size(SHORT columns, SHORT rows) {
  const HANDLE out =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    return;
  }
  CONSOLE_SCREEN_BUFFER_INFO info{};
  info.dwSize = COORD{columns, rows};
  if (GetConsoleScreenBufferInfo(out, &info)) {
    const SHORT inner_columns = std::min<SHORT>(columns, info.dwSize.X);
    const SHORT inner_rows = std::min<SHORT>(rows, info.dwSize.Y);
    const SMALL_RECT inner{0, 0, static_cast<SHORT>(inner_columns - 1),
                           static_cast<SHORT>(inner_rows - 1)};
    SetConsoleWindowInfo(out, TRUE, &inner);
  }
  SetConsoleScreenBufferSize(out, COORD{columns, rows});
  const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  SetConsoleWindowInfo(out, TRUE, &window);
  CloseHandle(out);
  // The buffer's change sent its event before the window followed: a program that read the
  // window then saw the old one. A host changes both at once and tells of it after, and some
  // send the event twice, the first with a wrong size: so two events come once both are done,
  // the first with the size from before.
  const HANDLE in =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (in != INVALID_HANDLE_VALUE) {
    INPUT_RECORD records[2]{};
    for (INPUT_RECORD& record : records) {
      record.EventType = WINDOW_BUFFER_SIZE_EVENT;
    }
    records[0].Event.WindowBufferSizeEvent.dwSize = info.dwSize;
    records[1].Event.WindowBufferSizeEvent.dwSize = COORD{columns, rows};
    DWORD written = 0;
    WriteConsoleInputW(in, records, 2, &written);
    CloseHandle(in);
  }
}

// The host's resize requests, "COLUMNS ROWS" a line.
DWORD WINAPI follow_resizes(void* pipe) {
  std::string line;
  char c = 0;
  DWORD got = 0;
  while (ReadFile(static_cast<HANDLE>(pipe), &c, 1, &got, nullptr) && got == 1) {
    if (c != '\n') {
      line += c;
      continue;
    }
    int columns = 0;
    int rows = 0;
    if (std::sscanf(line.c_str(), "%d %d", &columns, &rows) == 2 && columns > 0 && rows > 0) {
      set_console_size(static_cast<SHORT>(columns), static_cast<SHORT>(rows));
    }
    line.clear();
  }
  return 0;
}

}  // namespace

int main() {
  std::wstring child = take_environment(L"KZ_CONPTY_CHILD");
  const std::wstring stdout_path = take_environment(L"KZ_CONPTY_STDOUT");
  const std::wstring resize = take_environment(L"KZ_CONPTY_RESIZE");
  if (child.empty()) {
    std::fputs("KZ_CONPTY_CHILD is not set\n", stderr);
    return 2;
  }
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE in =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherited, OPEN_EXISTING, 0, nullptr);
  const HANDLE out =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherited, OPEN_EXISTING, 0, nullptr);
  HANDLE child_out = out;
  if (!stdout_path.empty()) {
    child_out = CreateFileW(stdout_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  HANDLE pipe = nullptr;
  if (!resize.empty()) {
    pipe =
        reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(std::wcstoull(resize.c_str(), nullptr, 10)));
    // The command has no business with it.
    SetHandleInformation(pipe, HANDLE_FLAG_INHERIT, 0);
  }

  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = in;
  start.hStdOutput = child_out;
  start.hStdError = out;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, child.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                      &process)) {
    std::fprintf(stderr, "cannot start the command (error %lu)\n", GetLastError());
    return 2;
  }
  CloseHandle(process.hThread);
  if (pipe != nullptr) {
    CloseHandle(CreateThread(nullptr, 0, follow_resizes, pipe, 0, nullptr));
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  ExitProcess(code);
}
