// The command tail rebuilt from the arguments: the rule of blanks and quotes that keeps every
// argument one word for the word reader, UTF-8 decoding and the absence of a length limit.
#include "platform/posix/command_tail.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/source_text.hpp"
#include "core/words.hpp"

namespace {

std::string tail_of(const std::vector<const char*>& args, bool utf8 = false) {
  return kz::command_tail_from_args(args, utf8);
}

TEST(CommandTail, FromArguments) {
  struct tail_case {
    const char* name;
    std::vector<const char*> args;
    std::string tail;
  };
  const tail_case cases[] = {
      {"no arguments", {}, ""},
      {"one argument", {"/?"}, " /?"},
      {"words joined by single blanks", {"ASK", "Question", "YN"}, " ASK Question YN"},
      {"commas pass as they are", {"ASK,Question,,YN"}, " ASK,Question,,YN"},
      {"a blank keeps the argument one word", {"MENU", "Paint Shop"}, " MENU \"Paint Shop\""},
      {"trailing blank kept inside the quotes",
       {"ASK", "Continue? ", "YN"},
       " ASK \"Continue? \" YN"},
      {"a quote inside: passed as it is", {"ASK", "say \"hi\" now"}, " ASK say \"hi\" now"},
      {"a comma and a blank", {"ASK", "Yes, or no"}, " ASK \"Yes, or no\""},
      {"an empty argument", {"ASK", "", "YN"}, " ASK  YN"},
      {"a tab is no blank", {"ASK\tX"}, " ASK\tX"},
  };
  for (const tail_case& c : cases) {
    EXPECT_EQ(tail_of(c.args), c.tail) << c.name;
  }
}

TEST(CommandTail, DecodesUtf8InAUtf8Locale) {
  EXPECT_EQ(tail_of({"MENU", "Caf\xc3\xa9"}, true), " MENU Caf\x82");
  EXPECT_EQ(tail_of({"MENU", "Caf\xc3\xa9"}, false), " MENU Caf\xc3\xa9");
  EXPECT_EQ(tail_of({"MENU", "\xe2\x82\xac"}, true), std::string(" MENU \0", 7));
  EXPECT_EQ(tail_of({"MENU", "Caf\xc3\xa9 noir", "x\xffy\xc3"}, true),
            " MENU \"Caf\x82 noir\" x\xffy\xc3");
  // A sequence cut at an argument's end is kept as it is, and never joined with the bytes that
  // open the next argument or with a closing quote.
  EXPECT_EQ(tail_of({"MENU", "x\xe2\x82", "\xac"}, true), " MENU x\xe2\x82 \xac");
  EXPECT_EQ(tail_of({"MENU", "a b\xe2\x82",
                     "\xac"
                     "c"},
                    true),
            " MENU \"a b\xe2\x82\" \xac"
            "c");
}

TEST(CommandTail, IsNotCutAt127Characters) {
  std::vector<std::string> items;
  std::vector<const char*> args = {"MENU"};
  for (int i = 0; i < 40; ++i) {
    items.push_back("Item" + std::to_string(i));
  }
  for (const std::string& item : items) {
    args.push_back(item.c_str());
  }
  const std::string tail = tail_of(args);
  EXPECT_GT(tail.size(), 200u);
  EXPECT_EQ(tail.substr(tail.size() - 7), " Item39");
}

// Each word the reader cuts from the tail is found, as the script wrote it, in the joined
// arguments: also a word quoted across two arguments, and in the locale's own encoding.
TEST(CommandTail, WordsFoundInTheJoinedArguments) {
  struct source_case {
    const char* name;
    std::vector<const char*> args;
    bool utf8;
    std::vector<std::string> words;
  };
  const source_case cases[] = {
      {"plain words", {"MENU", "a", "b,c"}, true, {"MENU", "a", "b", "c"}},
      {"a blank inside an argument", {"MENU", "Paint Shop"}, true, {"MENU", "Paint Shop"}},
      {"quoted across arguments",
       {"MENU", "\"Paint", "Shop\"", "x"},
       true,
       {"MENU", "Paint Shop", "x"}},
      {"UTF-8",
       {"MENU", "Caf\xC3\xA9 \xE2\x9C\x93", "\xE6\x97\xA5,\xFFz"},
       true,
       {"MENU", "Caf\xC3\xA9 \xE2\x9C\x93", "\xE6\x97\xA5", "\xFFz"}},
      {"Latin-1", {"MENU", "Caf\xE9"}, false, {"MENU", "Caf\xE9"}},
  };
  for (const source_case& c : cases) {
    kz::store_command_tail(kz::command_tail_from_args(c.args, c.utf8));
    kz::source_walker walker(kz::source_text{kz::joined_arguments(c.args), c.utf8});
    std::vector<std::string> words;
    while (!kz::next_word().empty()) {
      const kz::word_span span = kz::last_word_span();
      words.emplace_back(walker.characters(span.start, span.end));
    }
    EXPECT_EQ(words, c.words) << c.name;
  }
}

}  // namespace
