// KZOUT: the chosen item handed back on standard output besides the errorlevel, as its own
// text or as its whole number, for a script that reads it with $(...) or for /f. Decides the
// line only; the machine writes it once the terminal has been given back.
#pragma once

#include <string>
#include <string_view>

#include "console/text.hpp"
#include "menu/menu_items.hpp"

namespace kz {

enum class answer_output { none, text, number, unknown };

struct answer_setting {
  answer_output kind = answer_output::none;
  text value;  // as set, without the blanks around it
};

// What a KZOUT value asks for: empty or blanks nothing, TEXT or NUMBER in any letter case with
// blanks or tabs around them, anything else is unknown.
answer_setting answer_setting_of(std::string_view value);
// KZOUT as the environment holds it.
answer_setting read_answer_setting();
// The message for a value that is neither.
text answer_setting_message(std::string_view value);
// The line for the selection (0 for none) among the items: empty when nothing is to be written.
std::string answer_line(answer_output kind, const menu_items_state& items, int selection);
// Gives the selection's line to the machine for the end of the run; nothing for none or 0.
void hand_over_answer(answer_output kind, const menu_items_state& items, int selection);

}  // namespace kz
