// Colour roles to attribute bytes. KZCLR (and NO_COLOR, when KZCLR is not set) is read afresh
// on every call; nothing is cached.
#include "screen/colors.hpp"

#include <array>

#include "console/console.hpp"
#include "console/services.hpp"
#include "core/exit.hpp"

namespace kz {

namespace {

struct role_row {
  const char* name;
  color_pair colour;
  color_pair mono;
};

constexpr std::array<role_row, 4> roles{{
    {"header", {0x3B, 0x71}, {0x0F, 0x70}},
    {"normal", {0x1F, 0x71}, {0x0F, 0x70}},
    {"picklist", {0x1F, 0x71}, {0x70, 0x0F}},
    {"highlight", {0x31, 0x71}, {0x70, 0x0F}},
}};

struct scheme_choice {
  bool monochrome = false;
  // NO_COLOR chose it: no colour is shown at all, only video attributes.
  bool no_colour = false;
};

// KZCLR decides whenever it is set: MONO in any case, trailing blanks ignored, is the
// monochrome scheme and any other value the colour scheme. Without it, a non-empty NO_COLOR
// (the common convention of terminal programs) asks for the monochrome scheme, shown without
// colours.
scheme_choice chosen_scheme() {
  const text setting = environment_value("KZCLR");
  if (!setting.empty()) {
    return {text_equal(to_upper(setting), "MONO"), false};
  }
  const bool no_colour = !environment_value("NO_COLOR").empty();
  return {no_colour, no_colour};
}

}  // namespace

bool color_of_role(std::string_view role, bool monochrome, color_pair& out) {
  for (const auto& row : roles) {
    if (text_equal(role, row.name)) {
      out = monochrome ? row.mono : row.colour;
      return true;
    }
  }
  return false;
}

void set_color(std::string_view role) {
  const scheme_choice scheme = chosen_scheme();
  color_pair pair;
  if (!color_of_role(role, scheme.monochrome, pair)) {
    fatal_error(concat_text("Unknown \"set_color\" parameter ", role));
  }
  set_attributes({pair.current, pair.alternate});
  set_colours_shown(!scheme.no_colour);
}

}  // namespace kz
