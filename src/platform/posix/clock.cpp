// The clocks of the POSIX layer: clock_gettime, localtime_r and the arithmetic that keeps a
// clock faked to any date from overflowing. Nothing here waits or touches the terminal.
#include "platform/posix/clock.hpp"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <limits>

namespace kz {

namespace {

// Nanoseconds of a clock reading. A clock faked past the year 2262 or before 1677 holds more
// nanoseconds than 64 bits do: such a reading stands at the nearest end of the range, which
// every wait takes as far away; every other reading is exact.
std::int64_t ns_of(const struct timespec& ts) {
  constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
  std::int64_t ns = 0;
  if (__builtin_mul_overflow(std::int64_t{ts.tv_sec}, ns_per_second, &ns)) {
    return ts.tv_sec < 0 ? bottom : top;
  }
  if (__builtin_add_overflow(ns, std::int64_t{ts.tv_nsec}, &ns)) {
    return ts.tv_nsec < 0 ? bottom : top;
  }
  return ns;
}

// a - b, held at the ends of the range instead of overflowing.
[[maybe_unused]] std::int64_t difference(std::int64_t a, std::int64_t b) {
  std::int64_t d = 0;
  if (__builtin_sub_overflow(a, b, &d)) {
    return b < 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
  }
  return d;
}

}  // namespace

// A library preloaded to fake the time (a test setting the date) may fake this clock too, even
// stop it, and the waits and ticks must still run in real time: when the C library's clock is
// far from the kernel's at the first reading, the kernel is asked each time. Otherwise the C
// library's clock is used, which needs no system call.
std::int64_t clock_monotonic_ns() {
  struct timespec ts {};
#if defined(__linux__) && defined(SYS_clock_gettime)
  static const bool library_clock_faked = [] {
    struct timespec library {};
    struct timespec kernel {};
    clock_gettime(CLOCK_MONOTONIC, &library);
    if (syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &kernel) != 0) {
      return false;
    }
    const std::int64_t apart = difference(ns_of(library), ns_of(kernel));
    return apart > ns_per_second || apart < -ns_per_second;
  }();
  if (library_clock_faked && syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &ts) == 0) {
    return ns_of(ts);
  }
#endif
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ns_of(ts);
}

local_time clock_local_now() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  const time_t seconds = ts.tv_sec;
  struct tm broken {};
  local_time now;
  if (localtime_r(&seconds, &broken) != nullptr) {
    now.year = broken.tm_year + 1900;
    now.month = broken.tm_mon + 1;
    now.day = broken.tm_mday;
    now.hour = broken.tm_hour;
    now.minute = broken.tm_min;
    // A leap second (60) is shown as the last second of its minute.
    now.second = std::min(broken.tm_sec, 59);
  }
  now.nanosecond = ts.tv_nsec;
  return now;
}

int clock_poll_timeout(std::optional<std::int64_t> until_ns, std::int64_t now_ns) {
  if (!until_ns) {
    return -1;
  }
  if (*until_ns <= now_ns) {
    return 0;
  }
  const std::int64_t ms = (*until_ns - now_ns + ns_per_ms - 1) / ns_per_ms;
  return static_cast<int>(std::min<std::int64_t>(ms, INT_MAX));
}

}  // namespace kz
