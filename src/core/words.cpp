// The word reader: blanks and commas separate words, a word begun with a double quote runs to
// the next one. Positions move forward, except for a look ahead that returns to where it began;
// after the last word the end marker repeats.
#include "core/words.hpp"

#include <array>

namespace kz {

namespace {

struct word_reader_state {
  text command_tail;
  int tail_position = 0;
  // The leading blanks and tabs taken off the tail by the first call, and the last word's
  // place after them.
  std::size_t trimmed = 0;
  word_span last_word;
};

word_reader_state reader;

// The characters that end a word outside quotes.
constexpr auto ends_word = [] {
  std::array<bool, 256> table{};
  table[' '] = table[','] = table['"'] = true;
  return table;
}();

}  // namespace

void store_command_tail(std::string_view tail) {
  reader = word_reader_state{};
  reader.command_tail = text(tail);
}

text next_word() {
  auto& tail = reader.command_tail;
  const std::size_t size = tail.size();
  if (reader.tail_position > static_cast<int>(size)) {
    reader.last_word = word_span{};
    return text();
  }
  // Only the first call finds leading blanks or tabs; later ones start at a word character.
  if (reader.tail_position == 0) {
    const std::size_t before = tail.size();
    tail = trim_leading(tail);
    reader.trimmed = before - tail.size();
  }
  const std::size_t end_position = tail.size() + 1;
  // Before the word: separators, and double quotes, each of which opens a quoted word.
  std::size_t at = static_cast<std::size_t>(reader.tail_position);
  bool in_quotes = false;
  for (;; ++at) {
    if (at >= tail.size()) {
      reader.tail_position = static_cast<int>(end_position);
      reader.last_word = word_span{};
      return text();
    }
    const char c = tail[at];
    if (c == '"') {
      in_quotes = true;
    } else if (in_quotes || (c != ' ' && c != ',')) {
      break;
    }
  }
  // The word runs to the next double quote, or outside quotes to the next blank, comma or
  // double quote; the character that ends it is used up with it.
  std::size_t end = at;
  if (in_quotes) {
    end = tail.find('"', at);
  } else {
    while (end < tail.size() && !ends_word[static_cast<unsigned char>(tail[end])]) {
      ++end;
    }
  }
  if (end >= tail.size()) {
    end = tail.size();
    reader.tail_position = static_cast<int>(end_position);
  } else {
    reader.tail_position = static_cast<int>(end + 1);
  }
  reader.last_word = word_span{reader.trimmed + at, reader.trimmed + end};
  return tail.substr(at, end - at);
}

int word_position() { return reader.tail_position; }

void return_to_word(int position) {
  reader.tail_position = position;
  reader.last_word = word_span{};
}

word_span last_word_span() { return reader.last_word; }

}  // namespace kz
