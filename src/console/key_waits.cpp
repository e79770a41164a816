// The key waits. The periodic table runs from inside them, never in the middle of an
// operation; the screen is presented before each round asks the machine for a key.
#include "console/key_waits.hpp"

#include <algorithm>
#include <optional>

#include "console/console.hpp"
#include "console/periodic.hpp"
#include "console/services.hpp"

namespace kz {

namespace {

key_wait_state state;

// The monotonic time at which the local clock's seconds count next advances.
std::int64_t next_second_boundary() {
  const local_time now = machine().local_now();
  return machine().monotonic_ns() + (ns_per_second - now.nanosecond);
}

// How many seconds the time of day moved forward between two readings, across midnight too;
// negative when the clock was set back. A move of half a day or more counts as set back.
int seconds_moved(std::int32_t from, std::int32_t to) {
  const std::int32_t forward = ((to - from) % 86400 + 86400) % 86400;
  return forward < 43200 ? forward : forward - 86400;
}

std::optional<std::int64_t> earlier(std::optional<std::int64_t> a, std::optional<std::int64_t> b) {
  if (!a) {
    return b;
  }
  if (!b) {
    return a;
  }
  return std::min(*a, *b);
}

std::uint16_t take_queued() {
  const std::uint16_t code = state.queue.front();
  state.queue.pop_front();
  state.last_key = code;
  return code;
}

// One round of a key wait: the periodic table, the screen, then a key until the deadline.
std::optional<std::uint16_t> wait_round(std::optional<std::int64_t> deadline) {
  const auto due = run_periodic();
  if (!state.queue.empty()) {
    return take_queued();
  }
  present_screen();
  auto code = machine().read_key(earlier(deadline, due));
  if (code) {
    state.last_key = *code;
  }
  return code;
}

}  // namespace

const key_wait_state& key_waits() { return state; }

void key_waits_reset() { state = key_wait_state{}; }

std::uint16_t wait_key() {
  for (;;) {
    if (auto code = wait_round(std::nullopt)) {
      return *code;
    }
  }
}

std::uint16_t wait_key_for(int seconds) {
  int steps_left = seconds;
  std::int32_t reading = time_of_day_seconds();
  // A step ends when the time of day's seconds count changes (a clock set forward ends as many
  // steps as it moved, one set back ends one), and at the latest one second of monotonic time
  // after it began: a clock set back (the end of daylight saving time, an NTP step) never
  // stretches it.
  std::int64_t step_end = machine().monotonic_ns() + ns_per_second;
  for (;;) {
    if (!state.queue.empty()) {
      return take_queued();
    }
    const std::int32_t now_reading = time_of_day_seconds();
    const std::int64_t now = machine().monotonic_ns();
    const int moved = seconds_moved(reading, now_reading);
    if (moved != 0 || now >= step_end) {
      steps_left -= std::max(moved, 1);
      step_end = now + ns_per_second;
    }
    reading = now_reading;
    if (steps_left <= 0) {
      return 0;
    }
    if (auto code = wait_round(std::min(next_second_boundary(), step_end))) {
      return *code;
    }
  }
}

std::uint16_t last_key() { return state.last_key; }

void flush_keys() {
  while (!state.queue.empty()) {
    take_queued();
  }
  if (auto code = machine().discard_typeahead()) {
    state.last_key = *code;
  }
}

void push_key(std::uint16_t code) { state.queue.push_back(code); }

bool pause_for_key() {
  console_newline();
  console_write("Press any key to continue...", -1);
  return (wait_key() & 0xFF) != 27;
}

}  // namespace kz
