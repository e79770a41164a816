// The KZSCREEN setting, read and checked like KZOUT's: the value trimmed of blanks and tabs,
// matched in any letter case, and shown cut to 20 characters when it is wrong.
#include "menu/menu_screen.hpp"

#include "console/services.hpp"
#include "menu/setting_word.hpp"

namespace kz {

screen_setting screen_setting_of(std::string_view value) {
  const setting_word word = setting_word_of(value, {"RESTORE"});
  const screen_use kinds[] = {screen_use::shared, screen_use::restore};
  return {word.choice < 0 ? screen_use::unknown : kinds[word.choice], word.value};
}

// Whole: blanks before the word are taken off before it is read, however many there are.
screen_setting read_screen_setting() {
  return screen_setting_of(environment_whole_value("KZSCREEN"));
}

text screen_setting_message(std::string_view value) {
  return setting_word_message("KZSCREEN", value, "restore");
}

}  // namespace kz
