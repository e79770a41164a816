// Environment, drive, directory, version, date and time. Reads the machine only through the
// platform seam.
#include "services.hpp"

#include <array>

#include "console.hpp"
#include "platform.hpp"

namespace kz {

namespace {

constexpr int kept_value = 255;
// Month must be 1 to 12, since it indexes the table without a check; date_valid tests the month
// before it calls this.
int days_in_month(int year, int month) {
  static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && year % 4 == 0 ? 29 : days[static_cast<std::size_t>(month - 1)];
}

// Keeps the last two decimal digits of a value that must not be negative: 7 gives "07", 107 would
// give "07" too.
text two_digits(int v) {
  return text{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

}  // namespace

// Leading blanks are skipped and the name ends at a blank or '=', so " path=x" looks for "PATH=".
// The first matching entry wins, and a name with nothing left gives nullopt.
std::optional<std::size_t> environment_index(std::string_view name) {
  std::size_t start = 0;
  while (start < name.size() && name[start] == ' ') {
    ++start;
  }
  std::size_t stop = start;
  while (stop < name.size() && name[stop] != '=' && name[stop] != ' ') {
    ++stop;
  }
  if (stop == start) {
    return std::nullopt;
  }
  // The '=' is part of the comparison, so that PATH does not match an entry such as PATHEXT=. The
  // entries are compared as they stand, without being put in upper case.
  const text wanted = to_upper(name.substr(start, stop - start)) + '=';
  const auto& entries = machine().environment();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].compare(0, wanted.size(), wanted) == 0) {
      return i;
    }
  }
  return std::nullopt;
}

text environment_value(std::string_view name) {
  return fixed(environment_whole_value(name), kept_value);
}

// Unset and set to nothing both come back empty; environment_index tells them apart.
text environment_whole_value(std::string_view name) {
  const auto index = environment_index(name);
  if (!index) {
    return {};
  }
  const std::string_view entry = machine().environment()[*index];
  // Cuts at the first '=', which the match guarantees is there, so a value may hold further '='
  // characters.
  return text(entry.substr(entry.find('=') + 1));
}

bool switch_value_on(std::string_view value) {
  const text upper = to_upper(value);
  return !(upper.empty() || upper == "0" || upper == "FALSE" || upper == "NO");
}

bool accessible_presentation() { return switch_value_on(environment_value("ACCESSIBLE")); }

int current_drive() { return machine().drive_number(); }

std::uint64_t drive_free_bytes(int drive) {
  return drive == current_drive() ? machine().free_bytes() : 0;
}

// Drives count from 1 for A here, with 0 for the current one, while current_drive counts from 0.
// With C current (2), both 0 and 3 give the working directory; another drive shows its root.
text current_directory(int drive) {
  if (drive != 0 && drive != current_drive() + 1) {
    return "\\";
  }
  text path = machine().working_directory();
  // The leading slashes are dropped because shown already starts with the backslash: "/home/x"
  // becomes "\home\x", and "/" alone gives "\".
  std::size_t first = 0;
  while (first < path.size() && path[first] == '/') {
    ++first;
  }
  text shown = "\\";
  for (std::size_t i = first; i < path.size(); ++i) {
    shown += path[i] == '/' ? '\\' : path[i];
  }
  return fixed(shown, kept_value);
}

text version_text_of_release(std::string_view release) {
  int major = 0;
  int minor = 0;
  std::size_t i = 0;
  while (i < release.size() && release[i] >= '0' && release[i] <= '9') {
    major = major * 10 + (release[i++] - '0');
    // Stopping past 9999 keeps a long run of digits from overflowing the int. The rest is not
    // skipped, so "123456.7" stops at 12345, finds '6' instead of '.', and leaves the minor number
    // 0.
    if (major > 9999) {
      break;
    }
  }
  if (i < release.size() && release[i] == '.') {
    ++i;
    while (i < release.size() && release[i] >= '0' && release[i] <= '9') {
      minor = minor * 10 + (release[i++] - '0');
      if (minor > 9999) {
        break;
      }
    }
  }
  // A minor number below 100 is padded to two digits: "5.4" gives "5.04", "5.15" stays "5.15". A
  // release that starts with no digit gives "0.00".
  const text minor_text = minor < 100 ? two_digits(minor) : long_to_text(minor);
  return long_to_text(major) + "." + minor_text;
}

text dos_version_text() { return version_text_of_release(machine().kernel_release()); }

// Month and day are masked to 8 bits but not checked, so the result may be no real date until
// date_valid has passed it.
date_value make_date(int year, int month, int day) {
  // A year the 16 bits cannot hold is stored as 0, an invalid date, never as another year.
  if (year < 0 || year > 0xFFFF) {
    year = 0;
  }
  // The cast comes before the shift so that years from 0x8000 up reach the top bit as unsigned
  // values.
  return (static_cast<std::uint32_t>(year) << 16) |
         static_cast<std::uint32_t>(((month & 0xFF) << 8) | (day & 0xFF));
}

date_value today_date() {
  const local_time now = machine().local_now();
  return make_date(now.year, now.month, now.day);
}

// Unlike day_of and year_of this does not check the date: date_valid calls it, and a check here
// would recurse without end.
int month_of(date_value d) { return static_cast<int>((d >> 8) & 0xFF); }

bool date_valid(date_value d) {
  const int year = static_cast<int>(d >> 16);
  const int month = month_of(d);
  const int day = static_cast<int>(d & 0xFF);
  // Years past 9999 too, up to what the 16 bits hold: a clock set beyond 9999 still gives its
  // date, as the clock's dates are always valid.
  return year >= 1 && year <= 0xFFFF && month >= 1 && month <= 12 && day >= 1 &&
         day <= days_in_month(year, month);
}

int day_of(date_value d) { return date_valid(d) ? static_cast<int>(d & 0xFF) : 0; }

int year_of(date_value d) { return date_valid(d) ? static_cast<int>(d >> 16) : 0; }

text weekday_name(date_value d) {
  if (!date_valid(d)) {
    return {};
  }
  static constexpr std::array<const char*, 7> names{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                    "Thursday", "Friday", "Saturday"};
  // Sakamoto's method over the Gregorian calendar.
  static constexpr std::array<int, 12> offsets{0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  int year = year_of(d);
  const int month = month_of(d);
  // January and February count with the year before, which puts the leap day at the end of the
  // counted year. For 15 March 2024 the sum is 2024 + 506 - 20 + 5 + 2 + 15 = 2532, and 2532 % 7 =
  // 5, Friday.
  if (month < 3) {
    --year;
  }
  const int weekday = (year + year / 4 - year / 100 + year / 400 +
                       offsets[static_cast<std::size_t>(month - 1)] + day_of(d)) %
                      7;
  return names[static_cast<std::size_t>(weekday)];
}

text month_name(date_value d) {
  if (!date_valid(d)) {
    return {};
  }
  static constexpr std::array<const char*, 12> names{
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  return names[static_cast<std::size_t>(month_of(d) - 1)];
}

text time_of_day_text() {
  // One clock reading serves all three fields, so they cannot straddle a change of minute or hour.
  const local_time now = machine().local_now();
  return two_digits(now.hour) + ":" + two_digits(now.minute) + ":" + two_digits(now.second);
}

// The count starts again from 0 at midnight, so a later call can return less than an earlier one.
std::int32_t time_of_day_seconds() {
  const local_time now = machine().local_now();
  return now.hour * 3600 + now.minute * 60 + now.second;
}

}  // namespace kz
