// The KZCP setting against the generated list of code pages.
#include "console/code_page.hpp"

#include <charconv>

#include "console/code_page_tables.hpp"
#include "console/code_page_text.hpp"
#include "console/text.hpp"

namespace kz {

int code_page_of_setting(std::string_view value) {
  // Blanks around the number are no part of it (a batch file's "set KZCP=866 " keeps one).
  const std::size_t first = value.find_first_not_of(' ');
  value = first == std::string_view::npos
              ? std::string_view()
              : value.substr(first, value.find_last_not_of(' ') - first + 1);
  int number = 0;
  const char* end = value.data() + value.size();
  const auto [at, error] = std::from_chars(value.data(), end, number);
  // The whole trimmed value must be the number: "866x" stops at the x, short of end, and a value
  // too big for int sets error, so both give 0.
  if (value.empty() || error != std::errc() || at != end) {
    return 0;
  }
  for (const code_page_table& t : code_page_tables) {
    if (t.number == number) {
      return number;
    }
  }
  return 0;
}

bool code_page_setting_valid(std::string_view value) {
  // Blanks are tested first because code_page_of_setting returns 0 for an unset value as well as
  // for an unknown one.
  return only_blanks(value) || code_page_of_setting(value) != 0;
}

std::string known_code_pages_text() {
  std::string out;
  for (const code_page_table& t : code_page_tables) {
    if (!out.empty()) {
      out += ' ';
    }
    out += std::to_string(t.number);
  }
  return out;
}

void select_characters(const character_choice& choice) {
  const std::string& setting = choice.code_page_setting;
  // An empty setting is passed on as unset, which leads straight to the system's code page.
  choose_code_page(setting.empty() ? nullptr : setting.c_str(), choice.system_code_page);
  select_latin1_terminal(choice.latin1_terminal);
}

void choose_code_page(const char* setting, int system_code_page) {
  const int named = setting == nullptr ? 0 : code_page_of_setting(setting);
  // A failed select_code_page changes nothing, so the next choice can simply be tried: setting
  // "999" with system page 850 leaves named at 0 and selects 850.
  if (named == 0 || !select_code_page(named)) {
    if (!select_code_page(system_code_page)) {
      select_code_page(default_code_page);
    }
  }
}

}  // namespace kz
