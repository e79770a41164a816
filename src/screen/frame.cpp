// The menu screen's frame, the menu box and the centring helpers. Draws into the cells only,
// at the moment of the call, from what the menu loop hands over; keeps no state.
// The box is drawn in the role current when it is reached: "picklist" after the clock, which
// ends by selecting it, "normal" otherwise (the two differ only in the monochrome scheme).
#include "screen/frame.hpp"

#include <algorithm>

#include "console/console.hpp"
#include "console/services.hpp"
#include "screen/colors.hpp"
#include "screen/date_time.hpp"

namespace kz {

namespace {

constexpr std::uint8_t double_line = 0xCD;
constexpr std::uint8_t tee_left = 0xCC;
constexpr std::uint8_t tee_right = 0xB9;
constexpr std::uint8_t medium_shade = 0xB1;
constexpr std::uint8_t overflow_up = 0x1E;
constexpr std::uint8_t overflow_down = 0x1F;
constexpr std::size_t title_capacity = 80;
constexpr const char* free_space_picture = "999,999,999";

text glyph(std::uint8_t code) { return text(1, static_cast<char>(code)); }

void draw_full_frame(bool with_clock) {
  clear_area(whole_screen);
  draw_box(whole_screen);
  write_at(3, 0, separator_text(78));
  const text shade(78, static_cast<char>(medium_shade));
  for (int row = 4; row <= 20; ++row) {
    write_at(row, 1, shade);
  }
  write_at(21, 0, separator_text(78));

  const text title = screen_title_setting();
  center_on_row(1, title.empty() ? text("KZ MENU SYSTEM") : title);
  center_on_row(2, long_date_text());
  center_on_row(22, "Select With Arrows and Press Enter, or Press Letter");
  write_at(23, 17, "Space Remaining on Drive " + drive_label(current_drive()));
  show_free_space(23, 45, drive_free_bytes(current_drive()));
  write_at(24, 2, " F1 = Info ");
  if (with_clock) {
    write_at(24, 64, frame_clock_text(time_of_day_text()));
    set_color("picklist");
  }
}

// Writes the part of the text that falls within columns left to right of the row: a box cut at
// the screen's edge (KZP left columns 76 to 79) is too narrow for its separator and title.
void write_within(int row, int column, std::string_view t, int left, int right) {
  const int from = std::max(column, left);
  const int to = std::min(column + text_length(t) - 1, right);
  if (from <= to) {
    write_at(
        row, from,
        t.substr(static_cast<std::size_t>(from - column), static_cast<std::size_t>(to - from + 1)));
  }
}

void draw_box_of_menu(std::string_view menu_title, rect box, bool box_overflow) {
  clear_area(box);
  draw_box(box);
  write_within(box.top + 2, box.left, separator_text(box.right - box.left - 1), box.left,
               box.right);
  if (!is_blank(menu_title)) {
    const int column = std::max(0, (box.left + box.right) / 2 - text_length(menu_title) / 2);
    write_within(box.top + 1, column, menu_title, box.left, box.right);
  }
  if (box_overflow) {
    write_at(box.top, box.right, glyph(overflow_up));
    write_at(box.bottom, box.right, glyph(overflow_down));
  }
}

}  // namespace

void draw_menu_frame(bool full_frame, std::string_view menu_title, rect menu_box, bool box_overflow,
                     bool clock_runs) {
  set_color("normal");
  if (full_frame) {
    draw_full_frame(clock_runs);
  }
  draw_box_of_menu(menu_title, menu_box, box_overflow);
}

void write_at(int row, int column, std::string_view t) {
  set_position(row, column);
  show_text(t);
}

void center_on_row(int row, std::string_view t) {
  write_at(row, std::max(0, (screen_columns - text_length(t)) / 2), t);
}

void center_between(int row, int left, int right, std::string_view t) {
  write_at(row, std::max(0, (left + right) / 2 - text_length(t) / 2), t);
}

text screen_title_setting() {
  const text title = fixed(environment_value("KZH"), title_capacity);
  return is_blank(title) ? text() : alltrim(title);
}

text drive_label(int drive) {
  if (drive < 0 || drive > 25) {
    return "?:";
  }
  return text{static_cast<char>('A' + drive), ':'};
}

text frame_clock_text(std::string_view time_24h) {
  return glyph(double_line) + " " + time_12h(time_24h) + " " + glyph(double_line);
}

text separator_text(int inner_width) {
  return glyph(tee_left) +
         text(static_cast<std::size_t>(std::max(0, inner_width)), static_cast<char>(double_line)) +
         glyph(tee_right);
}

text free_space_text(std::uint64_t free_bytes) {
  return alltrim(picture_format(free_bytes, free_space_picture)) + " Bytes";
}

void show_free_space(int row, int column, std::uint64_t free_bytes) {
  set_position(row, column);
  show_number(free_bytes, free_space_picture);
  // The field ends where the output position now stands, 11 characters on unless widened.
  write_at(current_row(), current_column() + 1, "Bytes");
}

}  // namespace kz
