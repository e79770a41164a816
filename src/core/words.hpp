// The stored command tail and the word reader that every mode reads its arguments with.
// The reader knows nothing of what a word means.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/text.hpp"

namespace kz {

// No tail stored, as at program start.
void words_reset();
// Stores the whole tail, leading blank included; the reader starts before its first word.
void store_command_tail(text tail);
// The next word, or the empty text when no word is left: a view into the stored tail, good
// until the next store.
std::string_view next_word();
// Where the reader stands, and a return there: for a look at the words ahead that reads them
// again afterwards.
int word_position();
// The characters of the tail after the reader's place: the words left hold no more.
std::size_t tail_characters_left();
void return_to_word(int position);

// Where a word stands in the tail as it was stored: its first character and one past its
// last, counted from 0.
struct word_span {
  std::size_t start = 0;
  std::size_t end = 0;
};
// The span of the word that next_word returned last (empty after the end marker).
word_span last_word_span();

}  // namespace kz
