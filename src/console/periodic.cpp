// The periodic table: its entries and tick count in one struct, the ticks from the monotonic
// clock, and the run that the key waits make. Reads the machine only through the platform seam.
#include "console/periodic.hpp"

#include <array>

#include "console/console.hpp"
#include "console/platform.hpp"

namespace kz {

namespace {

constexpr std::uint32_t ticks_per_second = 18;
// The PC timer ticks at 1193182 / 65536 Hz.
constexpr std::int64_t tick_numerator = 1193182;
constexpr std::int64_t tick_denominator = 65536;

__extension__ typedef __int128 wide;

struct periodic_entry {
  periodic_procedure procedure = nullptr;
  std::uint32_t interval = 0;
  std::uint32_t left = 0;
  bool due = false;
};

struct periodic_state {
  std::array<periodic_entry, periodic_capacity> entries{};
  int count = 0;
  bool connected = false;
  bool running = false;
  std::int64_t origin_ns = 0;
  std::int64_t ticks_counted = 0;
};

periodic_state periodic;

std::int64_t ticks_at(std::int64_t ns) {
  return static_cast<std::int64_t>(wide{ns - periodic.origin_ns} * tick_numerator /
                                   (wide{tick_denominator} * ns_per_second));
}

std::int64_t time_of_tick(std::int64_t tick) {
  // The first nanosecond at which the tick has happened.
  const wide scaled = wide{tick} * tick_denominator * ns_per_second;
  return periodic.origin_ns +
         static_cast<std::int64_t>((scaled + tick_numerator - 1) / tick_numerator);
}

// The ticks passed since the last count: an entry's ticks left go down, and it falls due when
// they reach 0. A due entry does not count down.
void count_ticks() {
  const std::int64_t now_tick = ticks_at(machine().monotonic_ns());
  const std::int64_t passed = now_tick - periodic.ticks_counted;
  periodic.ticks_counted = now_tick;
  if (passed <= 0) {
    return;
  }
  for (int i = 0; i < periodic.count; ++i) {
    auto& entry = periodic.entries[static_cast<std::size_t>(i)];
    if (entry.due || entry.interval == 0) {
      continue;
    }
    if (passed >= entry.left) {
      entry.due = true;
      entry.left = entry.interval;
    } else {
      entry.left -= static_cast<std::uint32_t>(passed);
    }
  }
}

}  // namespace

bool register_periodic(periodic_procedure procedure, unsigned interval_seconds) {
  if (periodic.count >= periodic_capacity) {
    return false;
  }
  const std::uint32_t ticks = (interval_seconds & 0xFFFF) * ticks_per_second;
  periodic.entries[static_cast<std::size_t>(periodic.count++)] =
      periodic_entry{procedure, ticks, ticks, false};
  return true;
}

void start_periodic() {
  if (periodic.connected) {
    return;
  }
  periodic.connected = true;
  periodic.origin_ns = machine().monotonic_ns();
  periodic.ticks_counted = 0;
  add_exit_action([] { periodic.connected = false; });
}

std::optional<std::int64_t> run_periodic() {
  if (!periodic.connected || periodic.count == 0) {
    return std::nullopt;
  }
  // A procedure that ran long lets the next one fall due meanwhile: it runs right after.
  for (bool ran = true; ran && periodic.connected;) {
    count_ticks();
    ran = false;
    if (periodic.running) {
      break;
    }
    periodic.running = true;
    for (int i = 0; i < periodic.count && periodic.connected; ++i) {
      auto& entry = periodic.entries[static_cast<std::size_t>(i)];
      if (entry.due) {
        entry.due = false;
        ran = true;
        entry.procedure();
      }
    }
    periodic.running = false;
  }
  // The next moment something falls due; entries already due wait for the running one.
  std::optional<std::int64_t> next;
  for (int i = 0; i < periodic.count; ++i) {
    const auto& entry = periodic.entries[static_cast<std::size_t>(i)];
    if (entry.due || entry.interval == 0) {
      continue;
    }
    const std::int64_t at = time_of_tick(periodic.ticks_counted + entry.left);
    if (!next || at < *next) {
      next = at;
    }
  }
  return next;
}

std::uint32_t periodic_interval_ticks(int index) {
  return periodic.entries[static_cast<std::size_t>(index)].interval;
}

int periodic_count() { return periodic.count; }

void periodic_reset() { periodic = periodic_state{}; }

}  // namespace kz
