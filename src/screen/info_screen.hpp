// The information screen that F1 shows over the saved display.
#pragma once

#include <vector>

#include "console/text.hpp"

namespace kz {

// Draws the report, waits for one key, puts the display back.
void show_info_screen();
// The screen's facts as plain lines, read now: its title, the date, the time, the free space,
// the directory, the versions, the path and each variable with its label.
std::vector<text> info_lines();
// Clears the display as a frame closing in from the edges, then clear_screen.
void wipe_screen(int pause_count);

}  // namespace kz
