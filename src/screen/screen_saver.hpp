// The once-a-second tick of MENU mode with KZSAV set: the clock on row 24, the date at midnight,
// and the moving screen saver after ten idle minutes.
#pragma once

#include <cstdint>

#include "console/cells.hpp"
#include "console/text.hpp"

namespace kz {

struct saver_state {
  text saver_text;  // the moving text (KZSAV as the menu read it)
  std::int16_t idle_ticks = 0;
  text last_tick_time;
  screen_position last_cursor;
};

// The module's state, read only.
const saver_state& saver();
// Back to the start state: no text, no idle ticks, no time recorded, position 0, 0.
void saver_reset();
// Keeps the text the display moves (KZSAV as the menu read it).
void keep_saver_text(std::string_view saver_text);
// Keeps the text for the display, enters the tick in the periodic table and starts it; false
// (after a message) when it cannot.
bool setup_screen_saver(std::string_view saver_text);
// One second's work: midnight check, idle count, clock, and the display when idle too long.
void screen_saver_tick();
// Where the moving text stands a second later: down and right, wrapping to row 0 and column 0.
screen_position saver_next_text_position(screen_position at, int text_length);
// Where the moving clock stands a second later: up and left, wrapping to row 24 and column 63.
screen_position saver_next_clock_position(screen_position at);

}  // namespace kz
