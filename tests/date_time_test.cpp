// The long date and the 12-hour time texts.
#include <gtest/gtest.h>

#include "fake/program_run.hpp"
#include "screen/date_time.hpp"

namespace {

// Checks two texts made for display: time_12h turns an HH:MM:SS text into 12-hour form, and
// long_date_text builds the date from the clock of the fake platform. The time tests need no
// platform because the function works on its argument alone.
TEST(DateTime, TwelveHourTable) {
  struct time_case {
    const char* name;
    const char* input;
    const char* shown;
  };
  const time_case cases[] = {
      {"midnight", "00:00:00", "12:00:00 AM"}, {"after midnight", "00:05:09", "12:05:09 AM"},
      {"morning", "09:30:00", "9:30:00 AM"},   {"before noon", "11:59:59", "11:59:59 AM"},
      {"noon", "12:00:00", "12:00:00 PM"},     {"after noon", "12:30:45", "12:30:45 PM"},
      {"afternoon", "13:45:10", "1:45:10 PM"}, {"before midnight", "23:59:59", "11:59:59 PM"},
  };
  for (const auto& c : cases) {
    // Hour 0 becomes 12 AM, 12 stays 12 PM, and from 13 on 12 is taken off: 13:45:10 gives 1:45:10
    // PM. The hour loses its leading zero, minutes and seconds keep theirs.
    EXPECT_EQ(kz::time_12h(c.input), c.shown) << c.name;
  }
}

TEST(DateTime, TwelveHourLengthChanges) {
  struct length_case {
    const char* name;
    const char* before;
    const char* after;
    std::size_t before_length;
    std::size_t after_length;
  };
  // The text is 10 or 11 characters long depending on the hour, and these are the changes where
  // that happens; a shorter text drawn over a longer one would leave its last character behind.
  const length_case cases[] = {
      {"ten in the morning", "09:59:59", "10:00:00", 10, 11},
      {"one in the afternoon", "12:59:59", "13:00:00", 11, 10},
      {"one in the night", "00:59:59", "01:00:00", 11, 10},
      {"ten in the evening", "21:59:59", "22:00:00", 10, 11},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kz::time_12h(c.before).size(), c.before_length) << c.name;
    EXPECT_EQ(kz::time_12h(c.after).size(), c.after_length) << c.name;
  }
  EXPECT_EQ(kz::time_12h("12:59:59"), "12:59:59 PM");
  EXPECT_EQ(kz::time_12h("13:00:00"), "1:00:00 PM");
}

TEST(DateTime, LongDate) {
  struct date_case {
    const char* name;
    int year, month, day;
    const char* shown;
  };
  const date_case cases[] = {
      {"example", 1993, 3, 5, "Friday - March 5, 1993"},
      {"first of a month", 1993, 4, 1, "Thursday - April 1, 1993"},
      {"longest", 1993, 9, 22, "Wednesday - September 22, 1993"},
      {"leap day", 1996, 2, 29, "Thursday - February 29, 1996"},
      {"end of century", 2099, 12, 31, "Thursday - December 31, 2099"},
  };
  for (const auto& c : cases) {
    kz_test::fake_platform fake;
    kz_test::start_program(fake);
    // The clock is set after the start, so the date has to be read when the text is made.
    fake.set_time(c.year, c.month, c.day, 12, 0, 0);
    EXPECT_EQ(kz::long_date_text(), c.shown) << c.name;
  }
}

}  // namespace
