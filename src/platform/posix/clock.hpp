// The clocks: the monotonic clock for every wait and tick, the wall clock for the date, and the
// poll time-out for a deadline. No waiting happens here; the waits are the tty's and the key
// input's, and they block in poll with the time-out made here.
#pragma once

#include <cstdint>
#include <optional>

#include "console/platform.hpp"

namespace kz {

// The monotonic clock in nanoseconds, in real time even when a preloaded library fakes the
// C library's clocks.
std::int64_t clock_monotonic_ns();

// The wall clock in the local time zone.
local_time clock_local_now();

// Milliseconds for poll until the deadline, rounded up so that a wait never wakes early and
// loops; 0 once the deadline is reached, -1 for no deadline.
int clock_poll_timeout(std::optional<std::int64_t> until_ns, std::int64_t now_ns);

}  // namespace kz
