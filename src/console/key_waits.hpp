// The key waits: the keys the program pushed back, the last key taken, and the waits that run
// the periodic table, bring the screen up to date and ask the machine for a key until a key or
// a deadline comes. The only place the console blocks for a key.
#pragma once

#include <cstdint>
#include <deque>

namespace kz {

struct key_wait_state {
  std::deque<std::uint16_t> queue;  // pushed keys, taken before the machine's
  std::uint16_t last_key = 0;
};

// The module's state, read only.
const key_wait_state& key_waits();
// No keys queued, no last key, as at program start.
void key_waits_reset();

std::uint16_t wait_key();
// Waits until a key or until the time of day, in whole seconds, has reached start + seconds;
// 0 on time-out.
std::uint16_t wait_key_for(int seconds);
std::uint16_t last_key();
void flush_keys();
void push_key(std::uint16_t code);
// New line, "Press any key to continue...", one key; false for Esc.
bool pause_for_key();

}  // namespace kz
