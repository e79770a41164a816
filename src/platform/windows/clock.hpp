// The Windows clocks' one shared piece: a deadline as the milliseconds a wait takes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

namespace kz {

// Milliseconds until the deadline (INFINITE without one), rounded up so that a wait never wakes
// early and loops.
DWORD clock_wait_ms(std::optional<std::int64_t> until_ns, std::int64_t now_ns);

}  // namespace kz
