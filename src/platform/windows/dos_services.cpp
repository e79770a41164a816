// The DOS services on Windows: the speaker's tone (Beep, on a thread of its own), the
// environment block, the drive and directory of the working directory, the free space and the
// system's version. The texts are converted by the pure console_text.
#include <algorithm>

#include "platform/windows/console_handles.hpp"
#include "platform/windows/console_text.hpp"
#include "platform/windows/windows_platform.hpp"

namespace kz {

namespace {

// The speaker's range of frequencies for Beep.
constexpr unsigned lowest_tone_hz = 37;
constexpr unsigned highest_tone_hz = 32767;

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
  if (!environment_) {
    environment_.emplace();
    for (const std::wstring& entry : environment_block()) {
      environment_->push_back(environment_entry_of(entry));
    }
  }
  return *environment_;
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

}  // namespace kz
