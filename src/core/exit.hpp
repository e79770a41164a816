// The two ways every run ends: the fatal error report and the exit routine, the only place
// that hands the errorlevel back to the calling script.
#pragma once

#include <cstdint>
#include <string_view>

namespace kz {

// DEBUG off, as at program start.
void exit_reset();
void set_debug_mode(bool on);
bool debug_mode();
// Three rising tones.
void error_sound();
// "KZCHOOSE ERROR: " and the message, a pause, then errorlevel 0.
[[noreturn]] void fatal_error(std::string_view message);
// The debug display when asked for (the whole level), the cursor at the start of the bottom
// line, the end with the level's low 8 bits.
[[noreturn]] void exit_with_errorlevel(int level);

}  // namespace kz
