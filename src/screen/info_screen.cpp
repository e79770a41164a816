// The information screen of F1: system facts and the settings the program reads, drawn over a
// saved copy of the display and put back after one key. Selects no colour role: it draws in
// whatever the caller's current_attribute is. The key that ends it goes nowhere else.
#include "screen/info_screen.hpp"

#include <array>
#include <vector>

#include "console/cells.hpp"
#include "console/console.hpp"
#include "console/key_waits.hpp"
#include "console/services.hpp"
#include "core/version.hpp"
#include "screen/date_time.hpp"
#include "screen/frame.hpp"

namespace kz {

namespace {

constexpr const char* screen_title = "KZCHOOSE HELP SCREEN";
constexpr const char* program_version_heading = "KZCHOOSE Version: ";
constexpr const char* path_heading = "Current Path:";
constexpr const char* variables_heading = "Environment Variables Used by KZCHOOSE:";
constexpr std::size_t directory_shown = 48;
constexpr int wipe_steps = 12;
constexpr int wipe_step_ms = 12;
constexpr int pause_count_of_menu = 35;

struct variable_entry {
  int row;
  int column;
  const char* label;
  const char* name;
};

// Left column first: the right column, written after it, covers long left-hand values.
constexpr std::array<variable_entry, 8> variables{{
    {16, 4, "KZP    =", "KZP"},
    {17, 4, "KZDR   =", "KZDR"},
    {18, 4, "KZID   =", "KZID"},
    {19, 4, "WPUSER =", "WPUSER"},
    {16, 21, "KZH     =", "KZH"},
    {17, 21, "KZSAV   =", "KZSAV"},
    {18, 21, "KZCLR   =", "KZCLR"},
    {19, 21, "LANUSER =", "LANUSER"},
}};

constexpr std::array<const char*, 3> credits{
    "KZCHOOSE - questions and bouncing bar menus for batch files",
    "The number of the chosen item goes back to the batch file as its errorlevel",
    "Arrows or an item's letter choose, Enter takes the bar's item, Esc gives 0",
};

// Every value the screen reports, read once when it is shown.
struct info_report {
  text date;
  text time;
  text drive;
  std::uint64_t free_bytes = 0;
  text directory;
  text dos_version;
  // The build's one version, as --version gives it.
  text program_version_text;
  text path;
  std::array<text, variables.size()> values;
};

info_report gather_report() {
  info_report r;
  r.date = "System Date: " + long_date_text();
  r.time = "System Time: " + time_12h(time_of_day_text());
  r.drive = "Space Remaining on Drive " + drive_label(current_drive());
  r.free_bytes = drive_free_bytes(current_drive());
  r.directory =
      "Default Dir: " + fixed(drive_label(current_drive()) + current_directory(0), directory_shown);
  r.dos_version = "DOS Version: " + dos_version_text();
  r.program_version_text = program_version_heading + text(program_version());
  r.path = environment_value("PATH");
  for (std::size_t i = 0; i < variables.size(); ++i) {
    // Joined as a plain string: show_text keeps the first 255 characters of a long value.
    r.values[i] = variables[i].label + environment_value(variables[i].name);
  }
  return r;
}

void draw_report(const info_report& r) {
  draw_box(whole_screen);
  const text diamond(1, '\x04');
  center_on_row(1, diamond + " " + screen_title + " " + diamond);
  write_at(3, 2, r.date);
  write_at(3, 50, r.time);
  write_at(5, 2, r.drive);
  show_free_space(5, 30, r.free_bytes);
  write_at(7, 2, r.directory);
  write_at(9, 2, r.dos_version);
  write_at(9, 40, r.program_version_text);
  write_at(11, 2, path_heading);
  // show_text runs a long PATH on over the following rows.
  write_at(12, 4, r.path);
  write_at(14, 2, variables_heading);
  for (std::size_t i = 0; i < variables.size(); ++i) {
    write_at(variables[i].row, variables[i].column, r.values[i]);
  }
  write_at(20, 0, separator_text(78));
  for (std::size_t i = 0; i < credits.size(); ++i) {
    center_on_row(21 + static_cast<int>(i), credits[i]);
  }
  center_on_row(24, "Press Any Key");
}

}  // namespace

void show_info_screen() {
  saved_area saved = save_area(whole_screen);
  wipe_screen(pause_count_of_menu);
  draw_report(gather_report());
  wait_key();
  restore_area(saved);
}

std::vector<text> info_lines() {
  const info_report r = gather_report();
  std::vector<text> lines{screen_title,
                          r.date,
                          r.time,
                          r.drive + " " + free_space_text(r.free_bytes),
                          r.directory,
                          r.dos_version,
                          r.program_version_text,
                          text(path_heading) + " " + r.path,
                          variables_heading};
  // Row by row, as the two columns of the table read across; no right-hand label covers a
  // long left-hand value here.
  for (std::size_t left = 0, right = variables.size() / 2; right < variables.size();
       ++left, ++right) {
    lines.push_back(r.values[left]);
    lines.push_back(r.values[right]);
  }
  return lines;
}

void wipe_screen(int pause_count) {
  for (int k = 0; k < wipe_steps; ++k) {
    const int x = 3 * k;
    const int y = k;
    clear_area(rect{y, x, y, 79 - x});
    clear_area(rect{24 - y, x, 24 - y, 79 - x});
    clear_area(rect{y, x, 24 - y, x + 3});
    clear_area(rect{y, 76 - x, 24 - y, 79 - x});
    if (pause_count > 0) {
      // Each closing step is shown; a fixed short sleep instead of a busy count keeps the
      // whole wipe under a quarter of a second on any machine.
      pause_ms(wipe_step_ms);
    }
  }
  clear_screen();
}

}  // namespace kz
