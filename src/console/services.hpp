// Environment, drive, directory and version queries, and the date and time with English names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "text.hpp"

namespace kz {

// Year in the high word, month * 256 + day in the low word.
using date_value = std::uint32_t;

// The variable's value (the name matched in upper case, up to a blank or '='), cut to 255
// characters; empty when unset.
text environment_value(std::string_view name);
// The same, not cut: for a value whose blanks are taken off before it is read.
text environment_whole_value(std::string_view name);
// The variable's place in the machine's environment list, nullopt when unset.
std::optional<std::size_t> environment_index(std::string_view name);
// Whether a switch's value turns it on: anything but empty, 0, false or no (in any letter case).
bool switch_value_on(std::string_view value);
// ACCESSIBLE is on: the plain presentation, for screen readers and braille displays.
bool accessible_presentation();
int current_drive();
std::uint64_t drive_free_bytes(int drive);
text current_directory(int drive);
text dos_version_text();
// The DOS-style version text of a kernel release ("6.1.0" gives "6.01").
text version_text_of_release(std::string_view release);

date_value make_date(int year, int month, int day);
date_value today_date();
bool date_valid(date_value d);
int day_of(date_value d);
int month_of(date_value d);
int year_of(date_value d);
text weekday_name(date_value d);
text month_name(date_value d);
// hh:mm:ss of the local time of day.
text time_of_day_text();
// Seconds since midnight of the local time.
std::int32_t time_of_day_seconds();

}  // namespace kz
