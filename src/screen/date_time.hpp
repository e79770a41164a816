// The long date and the 12-hour time, built fresh on every use, names always in English.
#pragma once

#include <string_view>

#include "console/text.hpp"

namespace kz {

// Today as "Friday - March 5, 1993".
text long_date_text();
// "13:45:10" as "1:45:10 PM".
text time_12h(std::string_view time_24h);

}  // namespace kz
