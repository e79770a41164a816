// The screen saver's tick: the clock on row 24 and its idle count, the date at midnight, the
// moving display after ten idle minutes and the screen it puts back. Whole runs go through the
// key waits of the fake machine, whose clock moves only while the program waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "console/cells.hpp"
#include "console/console.hpp"
#include "console/key_waits.hpp"
#include "console/periodic.hpp"
#include "console/services.hpp"
#include "fake/program_run.hpp"
#include "screen/colors.hpp"
#include "screen/date_time.hpp"
#include "screen/frame.hpp"
#include "screen/info_screen.hpp"
#include "screen/screen_saver.hpp"

namespace {

constexpr std::int64_t second = 1'000'000'000;

std::string text_at(const kz::cell_grid& cells, int row, int column, std::size_t length) {
  std::string s;
  for (std::size_t i = 0; i < length; ++i) {
    s += static_cast<char>(cells[static_cast<std::size_t>(row * 80 + column) + i].ch);
  }
  return s;
}

// The display is the only screen with the dark shade on it.
bool is_display(const kz::cell_grid& cells) {
  return std::any_of(cells.begin(), cells.end(), [](const kz::cell& c) { return c.ch == 0xB2; });
}

int rows_in_use(const kz::cell_grid& cells) {
  int used = 0;
  for (int r = 0; r < 25; ++r) {
    used += text_at(cells, r, 0, 80) != std::string(80, ' ') ? 1 : 0;
  }
  return used;
}

std::string framed(std::string_view t) { return "\xB2- " + std::string(t) + " -\xB2"; }

// "10:00:00" plus the seconds, as the 24-hour text.
std::string ten_oclock_plus(int seconds) {
  const int m = seconds / 60;
  const int s = seconds % 60;
  return "10:" + std::string{static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10)} +
         ":" + std::string{static_cast<char>('0' + s / 10), static_cast<char>('0' + s % 10)};
}

const std::string bar = "  A. Editor                 ";

class ScreenSaver : public ::testing::Test {
 protected:
  // The menu as the menu loop leaves it before its key wait: frame, box, a bar, "picklist".
  void menu_screen(std::string_view saver_text = "Back soon") {
    kz_test::start_program(fake);
    kz::saver_reset();
    // As the set-up keeps it, for the ticks that a test runs without the set-up.
    kz::keep_saver_text(saver_text);
    text_of_saver = saver_text;
    kz::draw_menu_frame(true, "Main Menu", kz::rect{6, 25, 12, 54}, false,
                        !kz::is_blank(saver_text));
    kz::set_color("picklist");
    redraw_bar();
  }
  // What the pick list does after a key: the output position moves.
  void redraw_bar() {
    kz::exchange_attributes();
    kz::set_position(9, 26);
    kz::show_text(bar);
    kz::exchange_attributes();
  }
  // The tick is about to start the display: still ticks at one time of day until 599 are
  // counted, the position unmoved since.
  void one_tick_before_display() {
    for (int tick = 0; tick < 1000 && kz::saver().idle_ticks < 599; ++tick) {
      kz::screen_saver_tick();
    }
    ASSERT_EQ(kz::saver().idle_ticks, 599);
  }
  kz_test::recording_platform fake;
  // KZSAV as the menu read it, for the saver's set-up.
  std::string text_of_saver;
};

TEST(ScreenSaverMoves, NextPositions) {
  struct move_case {
    const char* name;
    kz::screen_position from;
    int length;
    kz::screen_position to;
  };
  const move_case text_cases[] = {
      {"start", {0, 0}, 9, {1, 1}},
      {"last row", {23, 5}, 9, {0, 6}},
      {"last column of a 60-character text", {5, 12}, 60, {6, 0}},
      {"before the last column", {5, 11}, 60, {6, 12}},
      {"short text runs further right", {5, 62}, 9, {6, 63}},
      {"short text wraps", {5, 63}, 9, {6, 0}},
  };
  for (const auto& c : text_cases) {
    EXPECT_EQ(kz::saver_next_text_position(c.from, c.length), c.to) << c.name;
  }
  const move_case clock_cases[] = {
      {"start", {24, 63}, 0, {23, 62}},
      {"top row", {1, 10}, 0, {24, 9}},
      {"first column", {10, 1}, 0, {9, 63}},
  };
  for (const auto& c : clock_cases) {
    EXPECT_EQ(kz::saver_next_clock_position(c.from), c.to) << c.name;
  }
}

TEST_F(ScreenSaver, SetUpEntersOneTickEverySecond) {
  menu_screen();
  EXPECT_TRUE(kz::setup_screen_saver(text_of_saver));
  EXPECT_EQ(kz::periodic_count(), 1);
  EXPECT_EQ(kz::periodic_interval_ticks(0), 18u);
  // Five seconds of a key wait draw the clock as the time goes on.
  fake.key_after(5'000, 13);
  EXPECT_EQ(kz::wait_key(), 13);
  EXPECT_EQ(fake.row_text(24, 64, 15), "\xCD 10:00:04 AM \xCD");
}

TEST_F(ScreenSaver, SetUpFailsWhenTheTableIsFull) {
  menu_screen();
  for (int i = 0; i < kz::periodic_capacity; ++i) {
    kz::register_periodic([] {}, 1);
  }
  fake.key(13);
  EXPECT_FALSE(kz::setup_screen_saver(text_of_saver));
  EXPECT_EQ(kz::periodic_count(), kz::periodic_capacity);
  const int message_row = kz_test::screen_row_of(fake, "   Unable to set up screen saver!!   ");
  ASSERT_GE(message_row, 0);
  EXPECT_EQ(kz_test::screen_row_of(fake, "Press any key to continue..."), message_row + 1);
}

TEST_F(ScreenSaver, ClockLengthChangesResetTheIdleCount) {
  struct tick_case {
    int hour, minute, second;
    const char* clock;  // row 24 from column 64, the border's last double line included
    int idle_ticks;
  };
  // The clock's end moves at 10:00 and at 1:00, and so does the output position it leaves.
  const tick_case ticks[] = {
      {9, 59, 58, "\xCD 9:59:58 AM \xCD\xCD", 0}, {9, 59, 59, "\xCD 9:59:59 AM \xCD\xCD", 0},
      {10, 0, 0, "\xCD 10:00:00 AM \xCD", 1},     {10, 0, 1, "\xCD 10:00:01 AM \xCD", 0},
      {10, 0, 2, "\xCD 10:00:02 AM \xCD", 1},     {12, 59, 59, "\xCD 12:59:59 PM \xCD", 2},
      {13, 0, 0, "\xCD 1:00:00 PM \xCD\xCD", 3},  {13, 0, 1, "\xCD 1:00:01 PM \xCD\xCD", 0},
      {13, 0, 2, "\xCD 1:00:02 PM \xCD\xCD", 1},
  };
  fake.set_time(1993, 3, 5, 9, 59, 58);
  menu_screen();
  for (const auto& t : ticks) {
    fake.set_time(1993, 3, 5, t.hour, t.minute, t.second);
    kz::screen_saver_tick();
    kz::present_screen();
    EXPECT_EQ(fake.row_text(24, 64, 15), t.clock) << t.clock;
    EXPECT_EQ(kz::saver().idle_ticks, t.idle_ticks) << t.clock;
    EXPECT_EQ(fake.attr_at(24, 66), 0x1F) << t.clock;
  }
  // The tick's own colours never leak into the menu's.
  EXPECT_EQ(kz::console().current_attribute, 0x1F);
  EXPECT_EQ(kz::console().alternate_attribute, 0x71);
}

TEST_F(ScreenSaver, TickKeepsTheMenusColours) {
  fake.set_env("KZCLR", "MONO");
  menu_screen();
  kz::screen_saver_tick();
  EXPECT_EQ(kz::console().current_attribute, 0x70);
  EXPECT_EQ(kz::console().alternate_attribute, 0x0F);
  kz::present_screen();
  EXPECT_EQ(fake.attr_at(24, 70), 0x0F);
}

TEST_F(ScreenSaver, TenIdleMinutesBringTheDisplayAndAKeyEndsIt) {
  menu_screen();
  ASSERT_TRUE(kz::setup_screen_saver(text_of_saver));
  fake.key_after(601'000, 'x');
  fake.key_after(1'000, 13);
  // The key that ends the display never reaches the menu's wait.
  EXPECT_EQ(kz::wait_key(), 13);

  const auto& screens = fake.presented;
  const auto first = std::find_if(screens.begin(), screens.end(),
                                  [](const auto& s) { return is_display(s.cells); });
  ASSERT_NE(first, screens.end());
  // 600 still ticks of 18 PC timer ticks each, after the two that see the bar and the clock move.
  EXPECT_GT(first->at_ns, 590 * second);
  EXPECT_LT(first->at_ns, 597 * second);
  const auto& before = *(first - 1);
  EXPECT_FALSE(is_display(before.cells));

  // A wait may wake more than once a second; what counts is each new picture.
  int seconds = 0;
  auto s = first;
  for (; s != screens.end() && is_display(s->cells); ++s) {
    if (s != first && s->cells == (s - 1)->cells) {
      continue;
    }
    // Nothing else on the display: no tick ran inside it.
    EXPECT_EQ(rows_in_use(s->cells), 2) << seconds;
    EXPECT_EQ(text_at(s->cells, seconds, seconds, 15), framed("Back soon")) << seconds;
    EXPECT_EQ(text_at(s->cells, 24 - seconds, 63 - seconds, 3), "\xB2- ") << seconds;
    ++seconds;
  }
  EXPECT_GE(seconds, 4);
  ASSERT_NE(s, screens.end());
  // The menu is back as it was; only the clock has moved on.
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const auto i = static_cast<std::size_t>(r * 80 + c);
      if (r == 24 && c >= 66 && c <= 76) {
        EXPECT_EQ(s->cells[i].attr, before.cells[i].attr);
        continue;
      }
      ASSERT_EQ(s->cells[i], before.cells[i]) << r << "," << c;
    }
  }
  EXPECT_EQ(text_at(s->cells, 24, 64, 15), "\xCD " + kz::time_12h(ten_oclock_plus(601)) + " \xCD");
}

TEST_F(ScreenSaver, KeyEndsTheDisplayAndRestoresEveryCellAndAttribute) {
  fake.set_env("KZCLR", "MONO");
  menu_screen();
  one_tick_before_display();
  const kz::cell_grid menu = kz::console().cells;
  fake.key_after(3'500, kz::keys::down);
  kz::screen_saver_tick();

  EXPECT_EQ(kz::console().cells, menu);
  EXPECT_EQ(kz::console().current_attribute, 0x70);
  EXPECT_EQ(kz::console().alternate_attribute, 0x0F);
  EXPECT_EQ(kz::last_key(), kz::keys::down);
  EXPECT_TRUE(kz::key_waits().queue.empty());
  EXPECT_EQ(kz::saver().idle_ticks, 0);

  // One screen a second, cleared in the menu's colours, the two texts moving apart.
  ASSERT_EQ(fake.presented.size(), 4u);
  for (int t = 0; t < 4; ++t) {
    const auto& shown = fake.presented[static_cast<std::size_t>(t)];
    EXPECT_EQ(shown.at_ns, t * second);
    EXPECT_EQ(text_at(shown.cells, t, t, 15), framed("Back soon")) << t;
    EXPECT_EQ(text_at(shown.cells, 24 - t, 63 - t, 17), framed(kz::time_12h(ten_oclock_plus(t))))
        << t;
    EXPECT_EQ(rows_in_use(shown.cells), 2) << t;
    for (const auto& c : shown.cells) {
      ASSERT_EQ(c.attr, 0x70) << t;
    }
  }
}

TEST_F(ScreenSaver, MovingTextsWrapSecondBySecond) {
  const std::string saver_text = "Lunch break, back at two o'clock; phone the front desk 1234!";
  ASSERT_EQ(saver_text.size(), 60u);
  menu_screen(saver_text);
  one_tick_before_display();
  fake.key_after(70'500, 'x');
  kz::screen_saver_tick();

  ASSERT_EQ(fake.presented.size(), 71u);
  for (int t = 0; t <= 70; ++t) {
    // Rows 0 to 23 and columns 0 to 12 for the text, so it ends at column 77 at most; rows 24
    // down to 1 and columns 63 down to 1 for the clock, drawn over the text where they cross.
    std::vector<std::string> expected(25, std::string(80, ' '));
    expected[static_cast<std::size_t>(t % 24)].replace(static_cast<std::size_t>(t % 13), 66,
                                                       framed(saver_text));
    expected[static_cast<std::size_t>(24 - t % 24)].replace(
        static_cast<std::size_t>(63 - t % 63), 17, framed(kz::time_12h(ten_oclock_plus(t))));
    const auto& shown = fake.presented[static_cast<std::size_t>(t)].cells;
    for (int r = 0; r < 25; ++r) {
      EXPECT_EQ(text_at(shown, r, 0, 80), expected[static_cast<std::size_t>(r)])
          << "second " << t << " row " << r;
    }
  }
}

TEST_F(ScreenSaver, MidnightRedrawsTheDate) {
  struct midnight_case {
    const char* name;
    std::int64_t start_ns;  // when the menu is drawn at the start time below
    int second;             // the start time is 23:59 and this second
    std::int64_t new_date_from_ns;
  };
  // Ticks come every 18 PC timer ticks (about 0.99 s) from the moment the saver is set up.
  const midnight_case cases[] = {
      {"third tick after midnight", 0, 58, 2'900'000'000},
      {"midnight before the first tick", 500'000'000, 59, 1'400'000'000},
  };
  std::string old_date(80, ' ');
  old_date.replace(25, 30, "Wednesday - September 30, 1992");
  std::string new_date(80, ' ');
  new_date.replace(27, 26, "Thursday - October 1, 1992");
  old_date.front() = new_date.front() = '\xBA';
  old_date.back() = new_date.back() = '\xBA';
  for (const auto& c : cases) {
    fake = kz_test::recording_platform{};
    fake.set_env("KZCLR", "MONO");
    fake.now_ns = c.start_ns;
    fake.set_time(1992, 9, 30, 23, 59, c.second);
    menu_screen();
    ASSERT_TRUE(kz::setup_screen_saver(text_of_saver)) << c.name;
    fake.key_after(4'500, 13);
    EXPECT_EQ(kz::wait_key(), 13) << c.name;

    for (const auto& s : fake.presented) {
      const std::string shown = text_at(s.cells, 2, 0, 80);
      EXPECT_EQ(shown, s.at_ns < c.new_date_from_ns ? old_date : new_date)
          << c.name << " at " << s.at_ns;
    }
    EXPECT_EQ(fake.row_text(2), new_date) << c.name;
    // In the frame's colours, not the menu's.
    EXPECT_EQ(fake.attr_at(2, 30), 0x0F) << c.name;
    EXPECT_EQ(fake.attr_at(2, 24), 0x0F) << c.name;
    EXPECT_EQ(kz::console().current_attribute, 0x70) << c.name;
  }
}

TEST_F(ScreenSaver, KeysKeepTheDisplayAway) {
  menu_screen();
  ASSERT_TRUE(kz::setup_screen_saver(text_of_saver));
  // A key every 500 seconds for 50 minutes; the pick list redraws after each one.
  for (int i = 0; i < 6; ++i) {
    fake.key_after(500'000, kz::keys::down);
    EXPECT_EQ(kz::wait_key(), kz::keys::down);
    redraw_bar();
  }
  EXPECT_EQ(fake.now_ns, 3'000 * second);
  for (const auto& s : fake.presented) {
    ASSERT_FALSE(is_display(s.cells)) << s.at_ns;
  }
  // Left alone, the display comes about ten minutes after the last key.
  fake.key_after(601'000, 'x');
  fake.key_after(1'000, 13);
  EXPECT_EQ(kz::wait_key(), 13);
  const auto first = std::find_if(fake.presented.begin(), fake.presented.end(),
                                  [](const auto& s) { return is_display(s.cells); });
  ASSERT_NE(first, fake.presented.end());
  EXPECT_GT(first->at_ns, 3'590 * second);
}

TEST_F(ScreenSaver, ClockRunsOverTheInformationScreen) {
  menu_screen();
  ASSERT_TRUE(kz::setup_screen_saver(text_of_saver));
  fake.key_after(5'000, 'q');
  kz::show_info_screen();
  EXPECT_EQ(fake.row_text(24, 33, 13), "Press Any Key");
  EXPECT_EQ(fake.row_text(24, 64, 15), "\xCD 10:00:04 AM \xCD");
}

}  // namespace
