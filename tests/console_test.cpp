// The console stream, positioned output, rectangles, keys, speaker and process end, on the
// fake machine.
#include <gtest/gtest.h>

#include "console/cells.hpp"
#include "console/console.hpp"
#include "console/key_waits.hpp"
#include "fake/program_run.hpp"

namespace {

// Drives the console functions against a fake machine and compares three things: the cell grid in
// kz::console(), what the fake has been shown, and the fake's records of bells, tones, sleep and
// time. SetUp starts the program before each test; some tests start it again, on the same fake or
// on another, because the state set by the latest start is what the following calls work on. at()
// reads the grid directly, while row() presents the screen first and then reads the fake's side.
class Console : public ::testing::Test {
 protected:
  void SetUp() override { kz_test::start_program(fake); }
  // Cells lie row by row, 80 to a row, so (5, 10) is cell 410. Nothing checks the column: 80 would
  // name the first cell of the next row.
  const kz::cell& at(int row, int column) {
    return kz::console().cells[static_cast<std::size_t>(row * 80 + column)];
  }
  std::string row(int r, int column = 0, int length = 80) {
    kz::present_screen();
    return fake.row_text(r, column, length);
  }
  kz_test::fake_platform fake;
};

// The machine's cursor still says {7, 12} at the second start, so the answer 24, 0 shows that it
// is not used without a terminal.
TEST_F(Console, StartsAtTheTerminalCursor) {
  kz_test::fake_platform machine;
  machine.cursor = {7, 12};
  kz_test::start_program(machine);
  EXPECT_EQ(kz::current_row(), 7);
  EXPECT_EQ(kz::current_column(), 12);
  machine.terminal = false;
  kz_test::start_program(machine);
  EXPECT_EQ(kz::current_row(), 24);
  EXPECT_EQ(kz::current_column(), 0);
}

// The terminal is asked only when the start position is used; a display that places its
// output or clears the screen first never waits for the answer.
TEST_F(Console, AsksForTheTerminalCursorOnlyWhenTheStartIsUsed) {
  struct start_case {
    const char* name;
    void (*run)();
    int queries;
    // A row of -1 means the case writes no text, and the check of the landing place is skipped.
    int row;  // where the text landed
    int column;
  };
  const start_case cases[] = {
      {"text at the start", [] { kz::console_write("x", -1); }, 1, 7, 12},
      {"placed first", [] { kz::set_position(2, 3), kz::console_write("x", -1); }, 0, 2, 3},
      {"screen cleared first", [] { kz::clear_screen(), kz::console_write("x", -1); }, 0, 0, 0},
      {"shown text", [] { kz::show_text("x"); }, 1, 7, 12},
      {"a present", [] { kz::present_screen(); }, 1, -1, -1},
  };
  for (const start_case& c : cases) {
    kz_test::fake_platform machine;
    machine.cursor = {7, 12};
    kz_test::start_program(machine);
    c.run();
    // Needed to bring the text into machine.shown. In the last case it is the second present, and
    // the count of 1 shows that the terminal is not asked again.
    kz::present_screen();
    EXPECT_EQ(machine.cursor_queries, c.queries) << c.name;
    if (c.row >= 0) {
      EXPECT_EQ(machine.shown[static_cast<std::size_t>(c.row * 80 + c.column)].ch, 'x') << c.name;
    }
  }
}

// A width cuts or pads the text to that many cells and -1 takes the text as it is. A width of 300
// is held to 255: the x and 254 blanks.
TEST_F(Console, WriteWidths) {
  struct width_case {
    int width;
    const char* text;
    std::string shown;
  };
  const width_case cases[] = {{3, "abcdef", "abc"},
                              {5, "ab", "ab   "},
                              {0, "abc", ""},
                              {-1, "whole text", "whole text"},
                              {300, "x", "x" + std::string(254, ' ')}};
  for (const auto& c : cases) {
    kz_test::start_program(fake);
    kz::set_position(0, 0);
    kz::console_write(c.text, c.width);
    // Output began at cell 0, so the position equals the number of cells written; 255 would be row
    // 3, column 15.
    EXPECT_EQ(kz::console().output_position, static_cast<int>(c.shown.size())) << c.width;
    std::string written;
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      written += static_cast<char>(kz::console().cells[i].ch);
    }
    EXPECT_EQ(written, c.shown) << c.width;
  }
}

TEST_F(Console, TeletypeControls) {
  kz::set_position(3, 5);
  // The carriage return goes back to column 0 and erases nothing: "ab" stays in columns 5 and 6
  // while c lands in column 0.
  kz::console_write("ab\rc", -1);
  EXPECT_EQ(row(3, 0, 7), "c    ab");
  kz::set_position(4, 1);
  // From column 1 the tab goes to the stop at column 8, and X then leaves the cursor at 9.
  kz::console_write("\tX", -1);
  EXPECT_EQ(kz::current_column(), 9);
  EXPECT_EQ(at(4, 8).ch, 'X');
  kz::set_position(5, 8);
  kz::console_write("\t", -1);  // a tab on a tab stop still moves to the next one
  EXPECT_EQ(kz::current_column(), 16);
  kz::set_position(6, 3);
  // The bell takes no cell, so 0x01 is the first to land, in column 3.
  kz::console_write("\a\x01\x08", -1);
  EXPECT_EQ(fake.bells, 1);
  EXPECT_EQ(at(6, 3).ch, 0x01);  // control codes other than CR, LF, tab and bell are glyphs
  EXPECT_EQ(at(6, 4).ch, 0x08);
  kz::set_position(7, 78);
  kz::console_write("wxyz", -1);
  EXPECT_EQ(row(8, 0, 2), "yz");
  EXPECT_EQ(kz::current_row(), 8);
}

// A line feed keeps the column, which is why the cursor ends at 6, after the six letters of
// "bottom". The row that comes in is blank in the current attribute.
TEST_F(Console, LineFeedOnTheBottomRowScrolls) {
  kz::console().current_attribute = 0x1F;
  kz::set_position(0, 0);
  kz::console_write("top", -1);
  kz::set_position(24, 0);
  kz::console_write("bottom\n", -1);
  EXPECT_EQ(row(23, 0, 6), "bottom");
  EXPECT_EQ(row(24), std::string(80, ' '));
  EXPECT_EQ(fake.attr_at(24, 0), 0x1F);
  EXPECT_EQ(kz::current_row(), 24);
  EXPECT_EQ(kz::current_column(), 6);
  EXPECT_FALSE(at(0, 0).known);  // "top" scrolled off the screen
}

// The scroll comes with the character itself, not with the next one written, so Z is already on
// row 23 when the call returns.
TEST_F(Console, LastCellScrollsAtOnce) {
  kz::set_position(24, 79);
  kz::console_write("Z", -1);
  EXPECT_EQ(at(23, 79).ch, 'Z');
  EXPECT_EQ(kz::current_row(), 24);
  EXPECT_EQ(kz::current_column(), 0);
}

// Unlike console_write, show_text stores a carriage return as a glyph and goes on after it, here
// to column 2 of row 1. At the end of the bottom row it drops the rest instead of scrolling: w and
// x fit, y and z are lost.
TEST_F(Console, ShowTextWrapsAndDrops) {
  kz::set_position(0, 78);
  kz::show_text("ab\rd");
  EXPECT_EQ(row(0, 78, 2), "ab");
  EXPECT_EQ(at(1, 0).ch, '\r');
  EXPECT_EQ(kz::current_row(), 1);
  EXPECT_EQ(kz::current_column(), 2);
  kz::set_position(24, 78);
  kz::show_text("wxyz");
  EXPECT_EQ(row(24, 78, 2), "wx");
  EXPECT_EQ(at(23, 0).known, false);  // nothing scrolled
}

TEST_F(Console, Rectangles) {
  // The numbers are top, left, bottom, right, with both ends included. A box of one row becomes a
  // plain line without corners.
  kz::draw_box({5, 10, 5, 20});
  for (int c = 10; c <= 20; ++c) {
    EXPECT_EQ(at(5, c).ch, 0xCD);
  }
  EXPECT_FALSE(at(5, 21).known);
  kz::draw_box({0, 0, 3, 4});
  EXPECT_EQ(at(0, 0).ch, 0xC9);
  EXPECT_EQ(at(0, 4).ch, 0xBB);
  EXPECT_EQ(at(3, 0).ch, 0xC8);
  EXPECT_EQ(at(3, 4).ch, 0xBC);
  EXPECT_EQ(at(1, 0).ch, 0xBA);
  EXPECT_FALSE(at(1, 1).known);  // the inside is not touched

  for (int r = 8; r <= 19; ++r) {
    kz::set_position(r, 30);
    kz::show_text(std::string(20, static_cast<char>('a' + r - 8)));
  }
  // True moves the text up one row inside columns 32 to 48 only. Row 8 takes the b's from row 9 in
  // those 17 columns, row 19 goes blank there, and the letters on either side stay.
  kz::scroll_area({8, 32, 19, 48}, true);
  EXPECT_EQ(row(8, 30, 20), "aa" + std::string(17, 'b') + "a");
  EXPECT_EQ(row(19, 30, 20), "ll" + std::string(17, ' ') + "l");
  // Scrolling down brings the b's back to row 9, but the a's pushed out before are gone, so row 8
  // is blank inside the area.
  kz::scroll_area({8, 32, 19, 48}, false);
  EXPECT_EQ(row(8, 30, 20), "aa" + std::string(17, ' ') + "a");
  EXPECT_EQ(row(9, 30, 20), "bb" + std::string(17, 'b') + "b");
}

TEST_F(Console, SaveAndRestoreGiveBackEveryCell) {
  kz::console().current_attribute = 0x1F;
  kz::set_position(2, 2);
  kz::show_text("keep me");
  // Most cells have not been written at this point. The restore has to bring back that state too,
  // not just the text and its attribute.
  const auto before = kz::console().cells;
  auto saved = kz::save_area({0, 0, 24, 79});
  kz::console().current_attribute = 0x70;
  kz::clear_screen();
  kz::draw_box({0, 0, 24, 79});
  kz::restore_area(saved);
  EXPECT_EQ(kz::console().cells, before);
}

// A pushed key is read before one from the machine, even though the machine's key was set up
// first.
TEST_F(Console, KeyQueueComesFirst) {
  fake.key('a');
  kz::push_key(13);
  EXPECT_EQ(kz::wait_key(), 13);
  EXPECT_EQ(kz::last_key(), 13);
  EXPECT_EQ(kz::wait_key(), 'a');
}

// Discarded keys still count for last_key: q goes first, then x and y, so y is what remains.
TEST_F(Console, FlushKeysEmptiesQueueAndTypeahead) {
  kz::push_key('q');
  fake.typeahead = {'x', 'y'};
  kz::flush_keys();
  EXPECT_EQ(kz::last_key(), 'y');
  EXPECT_TRUE(kz::key_waits().queue.empty());
  EXPECT_TRUE(fake.typeahead.empty());
}

// A wait of 1 that starts 0.4 s into a second lasts only 0.6 s. Zero means that the time ran out
// without a key.
TEST_F(Console, TimedWaitCountsWholeSeconds) {
  fake.set_time(2000, 1, 1, 12, 0, 0);
  fake.now_ns += 400'000'000;  // 0.4 s into the second
  const auto start = fake.now_ns;
  EXPECT_EQ(kz::wait_key_for(1), 0);
  EXPECT_EQ(fake.now_ns - start, 600'000'000);  // ends when the seconds count advances
  fake.key_after(300, 'k');
  EXPECT_EQ(kz::wait_key_for(2), 'k');
  EXPECT_EQ(kz::last_key(), 'k');
}

// The time of day falls from its highest second to zero here, and that must still count as one
// second gone by.
TEST_F(Console, TimedWaitAcrossMidnight) {
  fake.set_time(1999, 12, 31, 23, 59, 59);
  const auto start = fake.now_ns;
  EXPECT_EQ(kz::wait_key_for(1), 0);
  EXPECT_EQ(fake.now_ns - start, 1'000'000'000);
  EXPECT_EQ(fake.local_now().hour, 0);
}

TEST_F(Console, TimedWaitStepsSurviveAClockSetBack) {
  struct step_case {
    const char* name;
    int seconds;
    std::int64_t into_second_ms;  // where in its second the wait starts
    std::int64_t step_at_ms;      // when the time of day moves, after the start
    std::int64_t step_by_ms;
    std::int64_t lasts_ms;
  };
  // In the half-second case the wait starts at .8, the clock reaches .9 after 100 ms and is set
  // back to .4; the next second is 600 ms away, which makes 700 in all.
  const std::vector<step_case> cases = {
      // The next second of the clock as it stands after the step ends the step.
      {"an hour back, mid-second", 1, 400, 300, -3'600'000, 600},
      {"half a second back", 1, 800, 100, -500, 700},
      // The clock's next second is further away than one second: the monotonic cap ends it.
      {"a second and a half back", 1, 0, 500, -1'500, 1'000},
      {"an hour back in a longer wait", 3, 0, 1'500, -3'600'000, 3'000},
      {"an hour back at the very start", 2, 0, 0, -3'600'000, 2'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kz_test::fake_platform machine;
    kz_test::start_program(machine);
    machine.set_time(2000, 1, 1, 12, 0, 0);
    machine.now_ns += c.into_second_ms * 1'000'000;
    machine.step_time_of_day(c.step_at_ms, c.step_by_ms);
    const auto start = machine.now_ns;
    EXPECT_EQ(kz::wait_key_for(c.seconds), 0);
    EXPECT_EQ(machine.now_ns - start, c.lasts_ms * 1'000'000);
  }
}

// Escape (27) gives false and Enter true. The prompt goes on the row below the cursor, 11 here.
TEST_F(Console, PauseForKey) {
  kz::set_position(10, 0);
  fake.key(27);
  EXPECT_FALSE(kz::pause_for_key());
  EXPECT_EQ(row(11, 0, 28), "Press any key to continue...");
  fake.key(13);
  EXPECT_TRUE(kz::pause_for_key());
}

// The length is in hundredths of a second: 50 sleeps 500 ms and 10 gives a tone of 100 ms.
// Frequency 0 is a silent pause that still takes its time, while 20 returns without tone or sleep
// and 40000 adds no tone.
TEST_F(Console, SoundTone) {
  kz::sound_tone(20, 50);
  EXPECT_TRUE(fake.tones.empty());
  EXPECT_EQ(fake.slept_ns, 0);
  kz::sound_tone(0, 50);
  EXPECT_TRUE(fake.tones.empty());
  EXPECT_EQ(fake.slept_ns, 500'000'000);
  kz::sound_tone(440, 10);
  ASSERT_EQ(fake.tones.size(), 1u);
  EXPECT_EQ(fake.tones[0], std::make_pair(440u, 100u));
  kz::sound_tone(40000, 10);
  EXPECT_EQ(fake.tones.size(), 1u);
}

TEST_F(Console, ExitProcessRunsActionsAndEndsWithItsCode) {
  int ran = 0;
  kz::add_exit_action([&] { ++ran; });
  EXPECT_EQ(kz_test::run_until_exit([] { kz::exit_process(44); }), 44);
  EXPECT_EQ(ran, 1);
}

TEST_F(Console, RuntimeErrorReportsItsNumber) {
  // 200 and 55 characters make 255, which is already too long for concat_text; the program ends
  // with code 255.
  EXPECT_EQ(
      kz_test::run_until_exit([] { kz::concat_text(std::string(200, 'a'), std::string(55, 'b')); }),
      255);
  EXPECT_NE(fake.out.find("runtime error 303"), std::string::npos);
}

TEST_F(Console, StandardOutputModeWritesUnchanged) {
  fake.cursor = {10, 0};
  // Started again so that output begins at the cursor just set. The newline then leads from row 10
  // to 11, and the four bytes of the text, escape included, count as four columns.
  kz_test::start_program(fake);
  kz::console_to_standard_output();
  kz::console_newline();
  kz::console_write("Q? \x1b", -1);
  EXPECT_EQ(fake.out, "\r\nQ? \x1b");
  EXPECT_EQ(kz::current_row(), 11);
  EXPECT_EQ(kz::current_column(), 4);
  kz::set_position(3, 7);
  EXPECT_EQ(fake.cursor, (kz::screen_position{3, 7}));
  EXPECT_EQ(kz::current_row(), 3);
}

}  // namespace
