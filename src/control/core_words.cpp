// The word reader: blanks and commas separate words, a word begun with a double quote runs to
// the next one. Positions only move forward; after the last word the end marker repeats.
#include "control/core_words.hpp"

namespace kz {

namespace {

word_reader_state reader;

}  // namespace

word_reader_state& word_reader() { return reader; }

void store_command_tail(std::string_view tail) {
  reader = word_reader_state{};
  reader.command_tail = text(tail);
}

text next_word() {
  text word;
  auto& tail = reader.command_tail;
  if (reader.tail_position > static_cast<int>(tail.size())) {
    return word;
  }
  bool in_quotes = false;
  // Only the first call finds leading blanks or tabs; later ones start at a word character.
  if (reader.tail_position == 0) {
    tail = trim_leading(tail);
  }
  for (;;) {
    ++reader.tail_position;
    if (reader.tail_position > static_cast<int>(tail.size())) {
      return word;
    }
    const char c = tail[static_cast<std::size_t>(reader.tail_position - 1)];
    if (c == ' ' || c == ',') {
      if (in_quotes) {
        word += c;
      } else if (!word.empty()) {
        return word;
      }
    } else if (c == '"') {
      if (word.empty()) {
        in_quotes = true;
      } else {
        return word;
      }
    } else {
      word += c;
    }
  }
}

}  // namespace kz
