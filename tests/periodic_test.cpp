// The periodic table: its capacity, its runs inside the key waits, never two at once, and its
// end at the exit.
#include "console/periodic.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "console/console.hpp"
#include "console/key_waits.hpp"
#include "fake/program_run.hpp"

namespace {

class Periodic : public ::testing::Test {
 protected:
  void SetUp() override { kz_test::start_program(fake); }
  kz_test::fake_platform fake;
};

int ticks_run = 0;
void count_tick() { ++ticks_run; }

int nested_depth = 0;
int nested_max = 0;
void nested_tick() {
  ++nested_depth;
  nested_max = std::max(nested_max, nested_depth);
  ++ticks_run;
  if (ticks_run == 1) {
    kz::wait_key_for(3);  // a long wait inside the tick, as the saver display does
  }
  --nested_depth;
}

TEST_F(Periodic, PeriodicTable) {
  ASSERT_TRUE(kz::register_periodic(count_tick, 1));
  EXPECT_EQ(kz::periodic_interval_ticks(0), 18u);
  for (int i = 1; i < kz::periodic_capacity; ++i) {
    ASSERT_TRUE(kz::register_periodic(count_tick, 100));
  }
  EXPECT_FALSE(kz::register_periodic(count_tick, 1));
}

TEST_F(Periodic, PeriodicRunsAboutOnceASecondInsideWaits) {
  ticks_run = 0;
  kz::register_periodic(count_tick, 1);
  kz::start_periodic();
  kz::start_periodic();  // a second call changes nothing
  fake.key_after(10'000, 'k');
  int wakes = 0;
  std::uint16_t code = 0;
  while (code == 0) {
    // Count how often the wait wakes: once per due tick, never spinning.
    const auto before = fake.now_ns;
    code = kz::wait_key_for(1);
    wakes += fake.now_ns > before ? 1 : 0;
    ASSERT_LT(wakes, 100);
  }
  // 18 ticks of 1/18.2 s: one run every 0.989 s, so ten seconds give ten runs.
  EXPECT_EQ(ticks_run, 10);
}

TEST_F(Periodic, PeriodicNeverRunsTwiceAtOnce) {
  ticks_run = 0;
  nested_depth = nested_max = 0;
  kz::register_periodic(nested_tick, 1);
  kz::start_periodic();
  fake.key_after(7'000, 'k');
  EXPECT_EQ(kz::wait_key(), 'k');
  EXPECT_EQ(nested_max, 1);
  // The run that fell due during the long one came right after it, then once a second.
  EXPECT_EQ(ticks_run, 6);
}

TEST_F(Periodic, PeriodicStopsAtExit) {
  ticks_run = 0;
  kz::register_periodic(count_tick, 1);
  kz::start_periodic();
  kz_test::run_until_exit([] { kz::exit_process(0); });
  EXPECT_FALSE(kz::run_periodic().has_value());
}

}  // namespace
