// The locale's character set from the C library. Its caller asks only when the locale is not
// UTF-8 by name, so a UTF-8 run never loads locale data.
#include "platform/posix/locale_charset.hpp"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace kz {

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
