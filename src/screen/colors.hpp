// The four colour roles and the two built-in schemes; KZCLR=MONO picks the monochrome one.
#pragma once

#include <cstdint>
#include <string_view>

namespace kz {

struct color_pair {
  std::uint8_t current = 0x07;
  std::uint8_t alternate = 0x70;
};

// The attributes of a role in a scheme; false for an unknown role.
bool color_of_role(std::string_view role, bool monochrome, color_pair& out);
// Sets current_attribute and alternate_attribute for the role; an unknown role is fatal.
void set_color(std::string_view role);

}  // namespace kz
