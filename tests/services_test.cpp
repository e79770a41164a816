// Environment lookup, dates and names, version text and drive facts.
#include <gtest/gtest.h>

#include "console/console.hpp"
#include "console/services.hpp"
#include "fake/program_run.hpp"

namespace {

// Checks the small lookups and formatters that a running program gets from its platform, with a
// fake platform in place of the real one. Each test gets its own fixture, and SetUp starts the
// program on that fixture's fake before the body runs, so no variable, clock or directory set in
// one test reaches the next. A test first sets a fact on the fake, then calls the service and
// compares the answer.
class Services : public ::testing::Test {
 protected:
  void SetUp() override { kz_test::start_program(fake); }
  kz_test::fake_platform fake;
};

TEST_F(Services, EnvironmentValue) {
  fake.set_env("KZP", "0510");
  fake.set_env("EMPTY", "");
  fake.set_env("SPACED", "  a b  ");
  fake.set_env("lower", "hidden");
  struct env_case {
    const char* name;
    const char* value;
  };
  // The name is matched as if put in upper case, so "kzp" finds KZP while a variable stored as
  // "lower" stays out of reach. Blanks before the name are skipped, and it ends at "=" or a blank.
  // The value keeps its own blanks.
  const env_case cases[] = {{"kzp", "0510"},
                            {"KZP", "0510"},
                            {"  KZP", "0510"},
                            {"KZP=junk", "0510"},
                            {"KZP rest", "0510"},
                            {"EMPTY", ""},
                            {"SPACED", "  a b  "},
                            {"lower", ""},
                            {"", ""},
                            {"KZ", ""},
                            {"MISSING", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(kz::environment_value(c.name), c.value) << c.name;
  }
  fake.set_env("LONG", std::string(300, 'x'));
  // A long value is cut, not refused: 300 characters go in and 255 come out.
  EXPECT_EQ(kz::environment_value("LONG").size(), 255u);
}

TEST_F(Services, DateNames) {
  struct date_case {
    int year, month, day;
    const char* weekday;
    const char* month_name;
  };
  const date_case cases[] = {{1993, 3, 5, "Friday", "March"},
                             {1996, 2, 29, "Thursday", "February"},
                             {2099, 12, 31, "Thursday", "December"},
                             {2026, 12, 22, "Tuesday", "December"},
                             {1993, 13, 1, "", ""},
                             {1993, 2, 29, "", ""},
                             // 29 February: every fourth year, not every second.
                             {1994, 2, 29, "", ""},
                             {2000, 2, 29, "Tuesday", "February"},
                             {1993, 4, 0, "", ""},
                             // A clock beyond 9999 still has its date; beyond 16 bits none.
                             {10000, 1, 1, "Saturday", "January"},
                             {65536 + 1993, 3, 5, "", ""}};
  for (const auto& c : cases) {
    const auto d = kz::make_date(c.year, c.month, c.day);
    EXPECT_EQ(kz::weekday_name(d), c.weekday) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(kz::month_name(d), c.month_name) << c.year << "-" << c.month << "-" << c.day;
  }
  EXPECT_EQ(kz::day_of(kz::make_date(1993, 13, 1)), 0);
  EXPECT_EQ(kz::year_of(kz::make_date(1993, 3, 5)), 1993);
  EXPECT_EQ(kz::year_of(kz::make_date(10000, 1, 1)), 10000);
  // 65536 + 1993 is 67529, which would turn into 1993 if it were cut to 16 bits. Year 0 shows that
  // the date is refused instead.
  EXPECT_EQ(kz::year_of(kz::make_date(65536 + 1993, 3, 5)), 0);
}

TEST_F(Services, TodayAndTime) {
  fake.set_time(2026, 1, 2, 7, 8, 9);
  EXPECT_EQ(kz::day_of(kz::today_date()), 2);
  EXPECT_EQ(kz::time_of_day_text(), "07:08:09");
  // 25200 + 480 + 9 makes 25689 seconds since midnight.
  EXPECT_EQ(kz::time_of_day_seconds(), 7 * 3600 + 8 * 60 + 9);
}

TEST_F(Services, VersionText) {
  struct version_case {
    const char* release;
    const char* shown;
  };
  // The part after the first dot is a number padded to two digits, so 6.1 gives 6.01, not 6.10.
  // Later parts and suffixes are dropped, and missing parts count as 0.
  const version_case cases[] = {{"6.1.0-18-amd64", "6.01"}, {"3.30", "3.30"},
                                {"10.0", "10.00"},          {"5", "5.00"},
                                {"6.22.1", "6.22"},         {"", "0.00"}};
  for (const auto& c : cases) {
    EXPECT_EQ(kz::version_text_of_release(c.release), c.shown) << c.release;
  }
}

TEST_F(Services, DriveAndDirectory) {
  EXPECT_EQ(kz::current_drive(), 2);
  fake.free = 5'000'000'000'000ULL;
  EXPECT_EQ(kz::drive_free_bytes(2), 5'000'000'000'000ULL);  // not taken modulo 2^32
  // The fake still has its large free figure here, so the 0 comes from the drive number.
  EXPECT_EQ(kz::drive_free_bytes(0), 0u);
  fake.cwd = "/home/user/work";
  EXPECT_EQ(kz::current_directory(0), "\\home\\user\\work");
  fake.cwd = "/";
  EXPECT_EQ(kz::current_directory(0), "\\");
}

}  // namespace
