// The screen saver's once-a-second tick: the clock on row 24, the date line after midnight, the
// idle count, and the moving display after ten idle minutes. Runs only from the periodic table
// inside the key waits, never twice at once; it saves and restores the two attribute bytes
// around its clock and the whole screen around the display, and consumes the key that ends it.
#include "screen/screen_saver.hpp"

#include "console/console.hpp"
#include "console/key_waits.hpp"
#include "console/periodic.hpp"
#include "console/services.hpp"
#include "screen/colors.hpp"
#include "screen/date_time.hpp"
#include "screen/frame.hpp"

namespace kz {

namespace {

constexpr std::int16_t idle_limit = 600;
constexpr int date_row = 2;
constexpr int date_blanks = 34;
constexpr screen_position menu_clock{24, 64};
constexpr screen_position text_start{0, 0};
constexpr screen_position clock_start{24, 63};
constexpr char dark_shade = '\xB2';

saver_state state;

// The hour of an hh:mm:ss text; an empty text counts as 0.
int hour_of(std::string_view time_text) { return text_to_long(text_slice(time_text, 1, 2)); }

text framed_by_shades(std::string_view t) {
  return text{dark_shade, '-', ' '} + text(t) + text{' ', '-', dark_shade};
}

void run_display() {
  saved_area saved = save_area(whole_screen);
  const text moving_text = framed_by_shades(state.saver_text);
  const int length = text_length(state.saver_text);
  screen_position text_at = text_start;
  screen_position clock_at = clock_start;
  for (;;) {
    clear_screen();
    write_at(text_at.row, text_at.column, moving_text);
    write_at(clock_at.row, clock_at.column, framed_by_shades(time_12h(time_of_day_text())));
    // The key that ends the display is taken here and dropped.
    if (wait_key_for(1) != 0) {
      break;
    }
    text_at = saver_next_text_position(text_at, length);
    clock_at = saver_next_clock_position(clock_at);
  }
  restore_area(saved);
}

}  // namespace

const saver_state& saver() { return state; }

void saver_reset() { state = saver_state{}; }

void keep_saver_text(std::string_view saver_text) { state.saver_text = text(saver_text); }

bool setup_screen_saver(std::string_view saver_text) {
  keep_saver_text(saver_text);
  if (register_periodic(screen_saver_tick, 1)) {
    // The date line was just drawn: a midnight that passes before the first tick must still
    // bring the new date, which an empty last time (hour 0) would never do.
    state.last_tick_time = time_of_day_text();
    start_periodic();
    return true;
  }
  console_newline();
  console_newline();
  console_write("   Unable to set up screen saver!!   ", -1);
  pause_for_key();
  return false;
}

void screen_saver_tick() {
  const text now = time_of_day_text();
  // The main flow's colours, put back once the tick has drawn its own in "normal".
  const attribute_pair saved = attributes();

  // An hour lower than the last tick's: the day has turned, so the date line is out of date.
  // It is redrawn in the frame's own colours, which differ from the menu's in monochrome.
  if (hour_of(state.last_tick_time) > hour_of(now)) {
    set_color("normal");
    center_on_row(date_row, blank_text(date_blanks));
    center_on_row(date_row, long_date_text());
  }

  const screen_position cursor{current_row(), current_column()};
  if (cursor == state.last_cursor) {
    ++state.idle_ticks;
  } else {
    state.idle_ticks = 0;
  }
  state.last_tick_time = now;
  state.last_cursor = cursor;

  // The clock leaves the output position after itself: a still screen keeps it there.
  set_color("normal");
  write_at(menu_clock.row, menu_clock.column, frame_clock_text(now));
  set_attributes(saved);

  if (state.idle_ticks >= idle_limit) {
    state.idle_ticks = 0;
    run_display();
  }
}

screen_position saver_next_text_position(screen_position at, int text_length) {
  ++at.row;
  ++at.column;
  if (at.row >= 24) {
    at.row = 0;
  }
  if (at.column >= 73 - text_length) {
    at.column = 0;
  }
  return at;
}

screen_position saver_next_clock_position(screen_position at) {
  --at.row;
  --at.column;
  if (at.row <= 0) {
    at.row = 24;
  }
  if (at.column <= 0) {
    at.column = 63;
  }
  return at;
}

}  // namespace kz
