// A pseudo console for the end-to-end tests, as a terminal host such as a terminal window or an
// editor's terminal makes one: the command line in KZ_CONPTY_COMMAND runs in a pseudo console of
// COLUMNS x ROWS, the console's output (VT sequences) is copied to standard output as it comes,
// and standard input carries the test's commands, one a line:
//   k HEX          bytes for the console's input, as a terminal sends a key (hex digits)
//   r COLUMNS ROWS a new size, handed to the helper inside the console (pseudo_console_shim),
//                  which sets the console's buffer and window: the host's own resize call is
//                  not implemented everywhere
// The host ends with the exit code of the command, once its output is read to the end; at the
// end of standard input, everything still running in the console is ended.
//
//   pseudo_console_host.exe COLUMNS ROWS
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

HANDLE console_input = INVALID_HANDLE_VALUE;
HANDLE resize_pipe = INVALID_HANDLE_VALUE;
// The processes of the console: they end with the host, or when the test's commands end.
HANDLE job = nullptr;

bool write_all(HANDLE handle, const char* bytes, DWORD size) {
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes, size, &written, nullptr) || written == 0) {
      return false;
    }
    bytes += written;
    size -= written;
  }
  return true;
}

// The console's output to standard output, until the console closes its end.
DWORD WINAPI copy_output(void* from) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  char bytes[4096];
  DWORD got = 0;
  while (ReadFile(static_cast<HANDLE>(from), bytes, sizeof bytes, &got, nullptr) && got > 0) {
    if (!write_all(out, bytes, got)) {
      break;
    }
  }
  return 0;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

void run_command(const std::string& line) {
  if (line.size() > 2 && line[0] == 'k') {
    std::string bytes;
    for (std::size_t i = 2; i + 1 < line.size(); i += 2) {
      const int high = hex_digit(line[i]);
      const int low = hex_digit(line[i + 1]);
      if (high < 0 || low < 0) {
        return;
      }
      bytes += static_cast<char>(high * 16 + low);
    }
    write_all(console_input, bytes.data(), static_cast<DWORD>(bytes.size()));
  } else if (line.size() > 2 && line[0] == 'r') {
    const std::string size = line.substr(2) + "\n";
    write_all(resize_pipe, size.data(), static_cast<DWORD>(size.size()));
  }
}

// The test's commands from standard input, line by line.
DWORD WINAPI read_commands(void*) {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  std::string line;
  char c = 0;
  DWORD got = 0;
  while (ReadFile(in, &c, 1, &got, nullptr) && got == 1) {
    if (c == '\n') {
      run_command(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  // The test is over (or gone): whatever still runs in the console ends.
  TerminateJobObject(job, 1);
  return 0;
}

std::wstring environment(const wchar_t* name) {
  std::vector<wchar_t> value(32768);
  const DWORD size = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  return size > 0 && size < value.size() ? std::wstring(value.data(), size) : std::wstring();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: pseudo_console_host COLUMNS ROWS (the command in KZ_CONPTY_COMMAND)\n",
               stderr);
    return 2;
  }
  std::wstring command = environment(L"KZ_CONPTY_COMMAND");
  if (command.empty()) {
    std::fputs("KZ_CONPTY_COMMAND is not set\n", stderr);
    return 2;
  }
  const COORD size{static_cast<SHORT>(std::atoi(argv[1])), static_cast<SHORT>(std::atoi(argv[2]))};

  HANDLE input_read = nullptr;
  HANDLE input_write = nullptr;
  HANDLE output_read = nullptr;
  HANDLE output_write = nullptr;
  HANDLE resize_read = nullptr;
  HANDLE resize_write = nullptr;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  if (!CreatePipe(&input_read, &input_write, nullptr, 0) ||
      !CreatePipe(&output_read, &output_write, nullptr, 0) ||
      !CreatePipe(&resize_read, &resize_write, &inherited, 0)) {
    std::fputs("cannot make the pipes\n", stderr);
    return 2;
  }
  SetHandleInformation(resize_write, HANDLE_FLAG_INHERIT, 0);
  console_input = input_write;
  resize_pipe = resize_write;

  HPCON console = nullptr;
  if (FAILED(CreatePseudoConsole(size, input_read, output_write, 0, &console))) {
    std::fputs("CreatePseudoConsole failed\n", stderr);
    return 2;
  }
  // The console holds its own copies of its ends.
  CloseHandle(input_read);
  CloseHandle(output_write);

  SIZE_T list_size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
  std::vector<char> list_bytes(list_size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_bytes.data());
  if (!InitializeProcThreadAttributeList(list, 1, 0, &list_size) ||
      !UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console,
                                 sizeof console, nullptr, nullptr)) {
    std::fputs("cannot attach the pseudo console\n", stderr);
    return 2;
  }
  // The helper inside the console finds the resize pipe's handle by its number.
  SetEnvironmentVariableW(L"KZ_CONPTY_RESIZE",
                          std::to_wstring(reinterpret_cast<UINT_PTR>(resize_read)).c_str());
  SetEnvironmentVariableW(L"KZ_CONPTY_COMMAND", nullptr);

  job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

  STARTUPINFOEXW start{};
  start.StartupInfo.cb = sizeof start;
  start.lpAttributeList = list;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                      EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED, nullptr, nullptr,
                      &start.StartupInfo, &process)) {
    std::fprintf(stderr, "cannot start the command (error %lu)\n", GetLastError());
    return 2;
  }
  AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  CloseHandle(resize_read);

  const HANDLE output_thread = CreateThread(nullptr, 0, copy_output, output_read, 0, nullptr);
  CloseHandle(CreateThread(nullptr, 0, read_commands, nullptr, 0, nullptr));

  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  // Closing the console lets it write what is left and close the output's end.
  ClosePseudoConsole(console);
  WaitForSingleObject(output_thread, 5000);
  std::fflush(nullptr);
  ExitProcess(code);
}
