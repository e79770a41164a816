// The locale's character set: UTF-8 by the variables' names, Latin-1 from the C library. The
// library is asked only when the locale is not UTF-8 by name, so a UTF-8 run never loads locale
// data.
#include "platform/posix/locale_charset.hpp"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/text.hpp"

namespace kz {

bool locale_names_utf8(const char* lc_all, const char* lc_ctype, const char* lang) {
  for (const char* value : {lc_all, lc_ctype, lang}) {
    if (value == nullptr || *value == '\0') {
      continue;
    }
    std::string upper;
    for (const char* p = value; *p != '\0'; ++p) {
      const char c = *p;
      if (c != '-') {
        upper += upper_letter(c);
      }
    }
    return upper.find("UTF8") != std::string::npos;
  }
  return false;
}

bool posix_utf8_locale() {
  return locale_names_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

bool posix_latin1_locale() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) {
    return false;
  }
  const char* codeset = nl_langinfo(CODESET);
  const bool latin1 = codeset != nullptr && std::strcmp(codeset, "ISO-8859-1") == 0;
  std::setlocale(LC_CTYPE, "C");
  return latin1;
}

}  // namespace kz
