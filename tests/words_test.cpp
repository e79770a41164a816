// The word reader's grammar: separators, quotes, tabs and the end marker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/words.hpp"

namespace {

// The words of the tail; each word's span must cut that word out of the tail as given.
std::vector<std::string> words_of(std::string_view tail) {
  // The reader keeps the tail and its place between calls, so storing a new tail is what starts
  // each case afresh.
  kz::store_command_tail(std::string(tail));
  std::vector<std::string> words;
  // The bound ends the test even if the end marker never comes; it must stay above the longest
  // case, 61 words and the marker.
  for (int guard = 0; guard < 100; ++guard) {
    const std::string w(kz::next_word());
    // The span belongs to the latest next_word call, so it is read before the next one. It leaves
    // out the quotes and its end is exclusive: in ' ASK "abc def' the second word spans 6 to 13.
    const kz::word_span span = kz::last_word_span();
    if (w.empty()) {
      EXPECT_EQ(span.end, span.start) << "the end marker stands nowhere";
      break;
    }
    EXPECT_EQ(tail.substr(span.start, span.end - span.start), w) << "the span of " << w;
    words.push_back(w);
  }
  return words;
}

struct words_case {
  const char* name;
  const char* tail;
  std::vector<std::string> words;
};

TEST(WordReader, SplitsTailsIntoWords) {
  // A quote opens quoting only where a word would start. In 'abc"def ghi"' it just ends abc, so
  // the blank still splits def from ghi. An empty pair yields no empty word, which would look like
  // the end marker: '"" abc' gives ' abc' with its blank.
  const std::vector<words_case> cases = {
      {"blank separated", " ASK Question YN", {"ASK", "Question", "YN"}},
      {"comma separated", " ASK,Question,,YN", {"ASK", "Question", "YN"}},
      {"quoted with blank and comma", " ASK \"Go on, now? \" YN", {"ASK", "Go on, now? ", "YN"}},
      {"open quote runs to the end", " ASK \"abc def", {"ASK", "abc def"}},
      {"quote after word characters", " abc\"def ghi\"", {"abc", "def", "ghi"}},
      {"empty quotes keep quoting", " \"\" abc", {" abc"}},
      {"tab is a word character", " ASK\tX", {"ASK\tX"}},
      {"leading tabs dropped", "\t\tASK", {"ASK"}},
      {"quoted command word", " \"ASK\" Q", {"ASK", "Q"}},
      {"only separators", " ,,,", {}},
      {"empty tail", "", {}},
      {"case kept", " Menu t:Tools", {"Menu", "t:Tools"}},
      {"closing quote ends the word at once", " \"a b\"c,\"d\"", {"a b", "c", "d"}},
      {"quoted separators only", " \" , \" x", {" , ", "x"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(words_of(c.tail), c.words) << c.name;
  }
}

TEST(WordReader, EndMarkerRepeats) {
  kz::store_command_tail(" one");
  EXPECT_EQ(kz::next_word(), "one");
  // Reading past the end changes nothing, so a caller may ask again and still get the empty word.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(kz::next_word(), "");
  }
}

// What is left after each word bounds the words still to come; nothing after the last.
TEST(WordReader, CharactersLeftAfterEachWord) {
  kz::store_command_tail(" \t MENU a,\"b c\"  d");
  EXPECT_EQ(kz::tail_characters_left(), 15u) << "the leading blanks and tab are not counted";
  // Each word takes the one character that ends it: MENU and its blank leave 10 of 15, 'a,' leaves
  // 8, and '"b c"' leaves 3, the two blanks and d. The last zero is for the end marker.
  const std::size_t left_after[] = {10, 8, 3, 0, 0};
  for (const std::size_t left : left_after) {
    kz::next_word();
    EXPECT_EQ(kz::tail_characters_left(), left);
  }
}

TEST(WordReader, LongTailIsNotCut) {
  std::string tail = " MENU";
  for (int i = 0; i < 60; ++i) {
    tail += " item" + std::to_string(i);
  }
  // The tail is 415 characters long. The count is asserted before back() is called, since back()
  // on an empty vector is undefined.
  const auto words = words_of(tail);
  ASSERT_EQ(words.size(), 61u);
  EXPECT_EQ(words.back(), "item59");
}

}  // namespace
