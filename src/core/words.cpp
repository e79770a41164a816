// The word reader: blanks and commas separate words, a word begun with a double quote runs to
// the next one. Positions move forward, except for a look ahead that returns to where it began;
// after the last word the end marker repeats.
#include "core/words.hpp"

#include <array>
#include <utility>

namespace kz {

namespace {

struct word_reader_state {
  text command_tail;
  int tail_position = 0;
  // The leading blanks and tabs, which the reader passes over at its start; the positions
  // count from after them, and the last word's place from the tail's start.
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

void words_reset() { reader = word_reader_state{}; }

void store_command_tail(text tail) {
  words_reset();
  reader.command_tail = std::move(tail);
  reader.trimmed = reader.command_tail.size() - skip_leading(reader.command_tail).size();
}

std::string_view next_word() {
  // The tail after its leading blanks and tabs: later words start at a word character.
  const std::string_view tail = std::string_view(reader.command_tail).substr(reader.trimmed);
  if (reader.tail_position > static_cast<int>(tail.size())) {
    reader.last_word = word_span{};
    return {};
  }
  const std::size_t end_position = tail.size() + 1;
  // Before the word: separators, and double quotes, each of which opens a quoted word.
  std::size_t at = static_cast<std::size_t>(reader.tail_position);
  bool in_quotes = false;
  for (;; ++at) {
    if (at >= tail.size()) {
      reader.tail_position = static_cast<int>(end_position);
      reader.last_word = word_span{};
      return {};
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

std::size_t tail_characters_left() {
  const std::size_t size = reader.command_tail.size() - reader.trimmed;
  const auto at = static_cast<std::size_t>(reader.tail_position);
  return at >= size ? 0 : size - at;
}

void return_to_word(int position) {
  reader.tail_position = position;
  reader.last_word = word_span{};
}

word_span last_word_span() { return reader.last_word; }

}  // namespace kz
