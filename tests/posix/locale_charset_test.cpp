// Whether the locale variables name UTF-8: the first one set decides, in any spelling of it.
#include "platform/posix/locale_charset.hpp"

#include <gtest/gtest.h>

namespace {

// The three values are passed as arguments, so the environment the tests run in has no influence
// on the result.
TEST(LocaleCharset, NamesUtf8) {
  struct locale_case {
    const char* name;
    // A null pointer stands for a variable that is not set, as getenv reports it.
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    bool utf8;
  };
  // A value that decides against UTF-8 also ends the search: with LC_ALL at "C", the UTF-8 in LANG
  // is not considered and the answer is false. Only null or empty values pass the decision on.
  const locale_case cases[] = {
      {"LANG alone", nullptr, nullptr, "en_US.UTF-8", true},
      {"lower case utf8", nullptr, nullptr, "de_DE.utf8", true},
      {"C.UTF-8", nullptr, "C.UTF-8", nullptr, true},
      {"nothing set", nullptr, nullptr, nullptr, false},
      {"POSIX", nullptr, nullptr, "POSIX", false},
      {"LC_ALL wins over LANG", "C", nullptr, "en_US.UTF-8", false},
      {"LC_CTYPE wins over LANG", nullptr, "en_US.ISO-8859-1", "en_US.UTF-8", false},
      {"LC_ALL wins over LC_CTYPE", "en_GB.UTF-8", "C", nullptr, true},
      {"empty counts as unset", "", "", "fr_FR.UTF-8", true},
  };
  for (const locale_case& c : cases) {
    EXPECT_EQ(kz::locale_names_utf8(c.lc_all, c.lc_ctype, c.lang), c.utf8) << c.name;
  }
}

}  // namespace
