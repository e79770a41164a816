// What the locale says about the terminal's characters beyond the UTF-8 test: whether a locale
// that is not UTF-8 is Latin-1. Asks the C library, then puts its locale back to "C".
#pragma once

namespace kz {

// True when the locale variables name a locale installed here whose character set is Latin-1
// (ISO-8859-1, as de_DE or fr_FR.ISO-8859-1 are); false for UTF-8, C and one not installed.
bool posix_latin1_locale();

}  // namespace kz
