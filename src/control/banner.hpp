// The usage banner for a command line of fewer than three characters.
#pragma once

namespace kz {

// Writes the nine banner lines through the console stream in the "normal" colours.
void show_usage();

}  // namespace kz
