// The built-in table of escape sequences that are keys (key_table.cpp).
#pragma once

#include <cstdint>
#include <string_view>

namespace kz {

// The key whose sequence is ESC and these bytes (modifiers taken off), or 0.
std::uint16_t key_table_lookup(std::string_view after_esc);

}  // namespace kz
