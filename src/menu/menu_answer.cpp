// The answer on standard output. The text is the item as the script gave it, kept by the item
// reader in the script's own encoding, never the display text cut to the box; the number is
// the item's whole number, where the errorlevel keeps only its low 8 bits.
#include "menu/menu_answer.hpp"

#include "console/console.hpp"
#include "console/services.hpp"
#include "menu/setting_word.hpp"

namespace kz {

answer_setting answer_setting_of(std::string_view value) {
  const setting_word word = setting_word_of(value, {"TEXT", "NUMBER"});
  const answer_output kinds[] = {answer_output::none, answer_output::text, answer_output::number};
  return {word.choice < 0 ? answer_output::unknown : kinds[word.choice], word.value};
}

// Whole: blanks before the word are taken off before it is read, however many there are.
answer_setting read_answer_setting() { return answer_setting_of(environment_whole_value("KZOUT")); }

text answer_setting_message(std::string_view value) {
  return setting_word_message("KZOUT", value, "text or number");
}

std::string answer_line(answer_output kind, const menu_items_state& items, int selection) {
  if (selection < 1) {
    return {};
  }
  if (kind == answer_output::text) {
    return std::string(item_source(items, selection));
  }
  if (kind == answer_output::number) {
    return long_to_text(selection);
  }
  return {};
}

void hand_over_answer(answer_output kind, const menu_items_state& items, int selection) {
  if (selection < 1 || (kind != answer_output::text && kind != answer_output::number)) {
    return;
  }
  machine().set_closing_line(answer_line(kind, items, selection));
}

}  // namespace kz
