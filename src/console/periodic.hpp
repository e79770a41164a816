// The periodic table: procedures run every so many seconds on the PC timer's ticks (18.2 a
// second), counted from the monotonic clock. It runs only when a key wait calls run_periodic,
// never in the middle of an operation.
#pragma once

#include <cstdint>
#include <optional>

namespace kz {

using periodic_procedure = void (*)();
constexpr int periodic_capacity = 32;
// Enters a procedure run every interval seconds (18 ticks each); false when the table is full.
// Ticks run only inside the key waits, a moment at which any procedure may run, so an entry
// needs no level of moments it allows.
bool register_periodic(periodic_procedure procedure, unsigned interval_seconds);
// Connects the table to the tick; a second call does nothing.
void start_periodic();
// Counts the ticks passed up to now and runs what is due, unless a procedure runs already.
// Returns the monotonic time at which the next procedure falls due, nullopt when none will.
std::optional<std::int64_t> run_periodic();
// The interval in ticks of the entry (for tests).
std::uint32_t periodic_interval_ticks(int index);
int periodic_count();
// Empty, unconnected table.
void periodic_reset();

}  // namespace kz
