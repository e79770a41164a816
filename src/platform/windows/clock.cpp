// The clocks: the performance counter as the monotonic clock, the local time of day, and the
// sleep, which wakes early only for a control event that ends the process.
#include "platform/windows/clock.hpp"

#include <algorithm>

#include "platform/windows/windows_platform.hpp"

namespace kz {

DWORD clock_wait_ms(std::optional<std::int64_t> until_ns, std::int64_t now_ns) {
  if (!until_ns) {
    return INFINITE;
  }
  if (*until_ns <= now_ns) {
    return 0;
  }
  const std::int64_t ms = (*until_ns - now_ns + ns_per_ms - 1) / ns_per_ms;
  return static_cast<DWORD>(std::min<std::int64_t>(ms, INFINITE - 1));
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
    WaitForSingleObject(link_.ending, clock_wait_ms(deadline_ns, now));
  }
}

}  // namespace kz
