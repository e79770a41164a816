// The information screen that F1 shows over the saved display.
#pragma once

namespace kz {

// Draws the report, waits for one key, puts the display back.
void show_info_screen();
// Clears the display as a frame closing in from the edges, then clear_screen.
void wipe_screen(int pause_count);

}  // namespace kz
