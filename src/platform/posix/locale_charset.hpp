// What the locale says about the terminal's characters: whether it is UTF-8, by the names of
// LC_ALL, LC_CTYPE and LANG alone, and whether a locale that is not UTF-8 is Latin-1, which
// asks the C library and then puts its locale back to "C".
#pragma once

namespace kz {

// True when the locale variables name UTF-8; the first one set (LC_ALL, LC_CTYPE, LANG) decides.
bool locale_names_utf8(const char* lc_all, const char* lc_ctype, const char* lang);
// locale_names_utf8 over the process's environment.
bool posix_utf8_locale();

// True when the locale variables name a locale installed here whose character set is Latin-1
// (ISO-8859-1, as de_DE or fr_FR.ISO-8859-1 are); false for UTF-8, C and one not installed.
bool posix_latin1_locale();

}  // namespace kz
