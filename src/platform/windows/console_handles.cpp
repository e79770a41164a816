// The console lock, the handle tests, the writes of console text and of file bytes, the
// environment block's entries and the coordinates shared by the machine's files.
#include "platform/windows/console_handles.hpp"

#include <algorithm>
#include <climits>

namespace kz {

void write_console_text(HANDLE handle, std::wstring_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    DWORD written = 0;
    // At most 16384 UTF-16 units go in one call: 40000 units go as 16384, 16384 and 7232 if each
    // call takes all it is given.
    const auto count = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 16384));
    // Success with nothing written also ends the loop, which would otherwise repeat the same call
    // forever.
    if (!WriteConsoleW(handle, text.data() + at, count, &written, nullptr) || written == 0) {
      return;
    }
    at += written;
  }
}

void write_file_bytes(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (!WriteFile(handle, bytes.data(), count, &written, nullptr) || written == 0) {
      return;
    }
    bytes.remove_prefix(written);
  }
}

console_lock::console_lock(HANDLE mutex) : mutex_(mutex) {
  // A null mutex means no locking, and the destructor skips the release by the same test.
  if (mutex_ != nullptr) {
    WaitForSingleObject(mutex_, INFINITE);
  }
}

console_lock::~console_lock() {
  if (mutex_ != nullptr) {
    ReleaseMutex(mutex_);
  }
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

HANDLE open_console(const wchar_t* name) {
  // A failed open gives INVALID_HANDLE_VALUE, which is_console and close_handle both take as no
  // handle.
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

void close_handle(HANDLE& handle) {
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr) {
    CloseHandle(handle);
  }
  // Resetting the caller's variable makes a second close do nothing.
  handle = INVALID_HANDLE_VALUE;
}

std::vector<std::wstring> environment_block() {
  std::vector<std::wstring> entries;
  wchar_t* block = GetEnvironmentStringsW();
  if (block == nullptr) {
    return entries;
  }
  // The strings lie end to end and an empty one ends the block: "A=1", "B=2", "" gives two
  // entries, each step being 3 + 1 units.
  for (const wchar_t* entry = block; *entry != L'\0';) {
    entries.emplace_back(entry);
    entry += entries.back().size() + 1;
  }
  FreeEnvironmentStringsW(block);
  return entries;
}

// Clamping comes before the cast, so 40000 becomes 32767 instead of wrapping to -25536.
SHORT to_short(int v) { return static_cast<SHORT>(std::clamp(v, SHRT_MIN + 0, SHRT_MAX + 0)); }

console_window window_of(const CONSOLE_SCREEN_BUFFER_INFO& info) {
  const SMALL_RECT& w = info.srWindow;
  // Bottom and Right are inclusive: Top 10 and Bottom 34 make 25 rows. The minimum of 1 keeps the
  // presenter's clamp to rows - 1 valid.
  return console_window{w.Top, w.Left, std::max(1, w.Bottom - w.Top + 1),
                        std::max(1, w.Right - w.Left + 1)};
}

}  // namespace kz
