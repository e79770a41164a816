// The program entry: keeps the command tail, shows the banner or dispatches on the command word.
#pragma once

#include "console/platform.hpp"
#include "console/text.hpp"

namespace kz {

// Every module's state back to the start of a run, on the given machine.
void program_reset(platform& machine);
// Runs the program on the tail (as the command line gives it, leading blank included).
[[noreturn]] void program_entry(text tail);

}  // namespace kz
