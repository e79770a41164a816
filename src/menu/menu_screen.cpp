// The KZSCREEN setting, read and checked like KZOUT's: the value trimmed of blanks and tabs,
// matched in any letter case, and shown cut to 20 characters when it is wrong.
#include "menu/menu_screen.hpp"

#include "console/services.hpp"

namespace kz {

namespace {

constexpr std::size_t shown_value_capacity = 20;

}  // namespace

screen_setting screen_setting_of(std::string_view value) {
  value = skip_blanks_and_tabs(value);
  screen_setting setting{screen_use::unknown, text(value)};
  const text upper = to_upper(value);
  if (upper.empty()) {
    setting.kind = screen_use::shared;
  } else if (upper == "RESTORE") {
    setting.kind = screen_use::restore;
  }
  return setting;
}

screen_setting read_screen_setting() { return screen_setting_of(environment_value("KZSCREEN")); }

text screen_setting_message(std::string_view value) {
  return "KZSCREEN environment variable " + fixed(value, shown_value_capacity) + " is not restore";
}

}  // namespace kz
