// The platform has read KZCP already (a code page it does not know leaves it on its default);
// here an unknown value stops the run before a mode shows anything in the wrong letters. The
// mode's words have not been applied yet, so an error of theirs never stands in its place.
#include "core/code_page_check.hpp"

#include "console/code_page.hpp"
#include "console/services.hpp"
#include "core/exit.hpp"

namespace kz {

namespace {

constexpr std::size_t kzcp_capacity = 20;

}  // namespace

void check_code_page_setting(bool (*debug_named)()) {
  const text setting = environment_value("KZCP");
  if (code_page_setting_valid(setting)) {
    return;
  }
  if (debug_named()) {
    set_debug_mode(true);
  }
  fatal_error("KZCP environment variable " + fixed(setting, kzcp_capacity) +
              " is not a code page: " + known_code_pages_text());
}

}  // namespace kz
