// The long date and the 12-hour clock texts. Pure text work over the system's date and time
// queries; nothing is cached and nothing is drawn here.
#include "screen/date_time.hpp"

#include "console/services.hpp"

namespace kz {

namespace {

// Four digits with leading zeros, as a year is always shown.
text four_digits(int v) {
  text digits = long_to_text(v);
  return digits.size() < 4 ? text(4 - digits.size(), '0') + digits : digits;
}

}  // namespace

text long_date_text() {
  const date_value today = today_date();
  return weekday_name(today) + " - " + month_name(today) + " " +
         alltrim(number_to_field(day_of(today), 2)) + ", " + four_digits(year_of(today));
}

text time_12h(std::string_view time_24h) {
  int hour = text_to_long(text_slice(time_24h, 1, 2));
  const char* suffix = " AM";
  if (hour == 0) {
    hour = 12;
  } else if (hour == 12) {
    suffix = " PM";
  } else if (hour >= 13 && hour <= 23) {
    hour -= 12;
    suffix = " PM";
  }
  return long_to_text(hour) + text_slice(time_24h, 3, 3) + text_slice(time_24h, 6, 3) + suffix;
}

}  // namespace kz
