// The usage banner: nine lines of 77 characters, written like any command's output.
#include "control/banner.hpp"

#include <array>

#include "console/console.hpp"
#include "screen/colors.hpp"

namespace kz {

namespace {

// show_usage writes these top to bottom. The size is fixed at nine: a tenth literal would not
// compile, while a missing one would leave a null pointer for the loop to pass on. An escaped
// quote counts as one character, so pad by the displayed width to keep the right border straight.
constexpr std::array<const char*, 9> banner_lines{
    "-----------------------------------------------------------------------------",
    "----   KZCHOOSE is a batch file enhancer and menu program.               ----",
    "----   It can be used to simply get user input (ASK mode).               ----",
    "----   Or it can display a complete full screen bouncing bar menu in     ----",
    "----     MENU mode.                                                      ----",
    "----   For complete instructions see KZCHOOSE.DOC.                       ----",
    "----   KZCHOOSE.DOC can be viewed by typing \"type kzchoose.doc |more\".   ----",
    "----   Or it can be printed by typing \"print kzchoose.doc\".              ----",
    "-----------------------------------------------------------------------------",
};

}  // namespace

void show_usage() {
  set_color("normal");
  for (const char* line : banner_lines) {
    // The line break comes before each line, so the banner starts below whatever is already on the
    // current row.
    console_newline();
    console_write(line, -1);
  }
  console_newline();
}

}  // namespace kz
