// --help and --version: chosen only by exactly one of the two words, and plain text that is
// safe for any terminal or pipe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/conventions.hpp"

namespace {

// Checks which argument lists get a ready answer, and the form of the two answers. The list goes
// in without the program's name, and nullopt means that no answer applies. The vector is gone once
// answer_for returns, so the view it hands back must point to text that does not depend on it.
std::optional<std::string_view> answer_for(std::vector<const char*> arguments) {
  return kz::convention_answer(arguments);
}

TEST(Conventions, OnlyTheWholeArgumentListCounts) {
  EXPECT_EQ(answer_for({"--help"}), kz::help_text());
  EXPECT_EQ(answer_for({"--version"}), kz::version_line());
  // Everything else is the program's own command line, read as before.
  const std::vector<std::vector<const char*>> others = {
      {},
      {"--HELP"},
      {"--helpme"},
      {"--Version"},
      {"-h"},
      {"/?"},
      {"--help", "x"},
      {"ASK", "--help"},
      {"--version", "YN"},
      {"--help "},
      {" --help"},
      {"--"},
      {""},
      {"help"},
      {"--version="},
  };
  for (const auto& arguments : others) {
    // Brackets make blanks and empty arguments visible in a failure message, such as [--help ] or
    // [].
    std::string shown;
    for (const char* a : arguments) shown += std::string("[") + a + "]";
    EXPECT_EQ(answer_for(arguments), std::nullopt) << shown;
  }
}

TEST(Conventions, VersionIsOneLine) {
  const std::string_view line = kz::version_line();
  ASSERT_TRUE(line.starts_with("kzchoose "));
  ASSERT_TRUE(line.ends_with("\n"));
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  // The prefix takes 9 characters and the newline 1, hence size - 10: "kzchoose 1.2\n" has 13 and
  // leaves the 3 of "1.2".
  const std::string_view number = line.substr(9, line.size() - 10);
  EXPECT_FALSE(number.empty());
  EXPECT_EQ(number.find_first_not_of("0123456789."), std::string_view::npos) << number;
}

TEST(Conventions, HelpIsPlainTextThatNamesEveryWord) {
  const std::string_view help = kz::help_text();
  // The loop below relies on this: without a final newline, find would give npos, end + 1 would
  // wrap to 0 and the loop would start over without end.
  ASSERT_TRUE(help.ends_with("\n"));
  std::size_t start = 0;
  int line_number = 1;
  while (start < help.size()) {
    const std::size_t end = help.find('\n', start);
    const std::string_view line = help.substr(start, end - start);
    EXPECT_LE(line.size(), 79u) << "line " << line_number;
    for (const char c : line) {
      // Tabs and carriage returns fail here as well. Bytes from 0x80 up fail whether char is
      // signed or not, by the first bound or by the second.
      EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "line " << line_number << " byte " << int(c);
    }
    start = end + 1;
    ++line_number;
  }
  for (const char* word :
       {"ASK",         "MENU",   "T:",      "NC",    "E:",       "DEFAULT=", "TIMEOUT=",
        "NOTIME",      "DEBUG",  "KZP",     "KZSAV", "KZH",      "KZCLR",    "KZDR",
        "KZID",        "WPUSER", "LANUSER", "PATH",  "NO_COLOR", "TERM",     "128+n",
        "kzchoose(1)", "KZCP",   "866",     "KZOUT", "KZSCREEN"}) {
    EXPECT_NE(help.find(word), std::string_view::npos) << word;
  }
}

}  // namespace
