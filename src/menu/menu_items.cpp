// The item word loop. Options are offered first, so an item text that holds an option keyword
// is taken as that option; a text fetched through E: is never offered. Everything is cut to
// its capacity without a message.
#include "menu/menu_items.hpp"

#include <optional>

#include "console/console.hpp"
#include "console/services.hpp"
#include "console/source_text.hpp"
#include "core/exit.hpp"
#include "core/options.hpp"
#include "core/words.hpp"

namespace kz {

namespace {

menu_items_state state;

constexpr std::size_t word_capacity = 76;
constexpr std::size_t display_capacity = 76;
constexpr int name_capacity = 35;
constexpr std::size_t value_capacity = 35;

constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Whether the word's first two characters, upper-cased, are the prefix: every word comes here,
// so without a copy. A word of one character never matches, as its padding is a blank.
bool has_prefix(std::string_view word, std::string_view prefix) {
  return word.size() >= 2 && upper_letter(word[0]) == prefix[0] &&
         upper_letter(word[1]) == prefix[1];
}

// What follows the two-character prefix: characters 3 to 37, trimmed.
text after_prefix(std::string_view word) { return alltrim(text_slice(word, 3, name_capacity)); }

// The letter of item n as a character.
char item_letter_char(int n) {
  return n >= 1 && n <= static_cast<int>(letters.size()) ? letters[static_cast<std::size_t>(n - 1)]
                                                         : 'Z';
}

// Numbers are ints, so no item is lost to their size: the tail holds fewer characters than an
// int counts (the word reader's positions are ints), and every item takes two of them at least.
void add_item(std::string_view item_text) {
  const int n = state.item_count + 1;
  const text shown = display_text(n, item_text);
  const auto length = static_cast<std::uint16_t>(text_length(shown));
  if (length > state.max_width) {
    state.max_width = length;
  }
  list_append(state.items, shown);
  state.item_count = n;
}

// The next word cut to a word's capacity, as a view into the tail: every item comes here.
std::string_view next_menu_word() { return next_word().substr(0, word_capacity); }

}  // namespace

const menu_items_state& menu_items() { return state; }

void menu_items_reset() { state = menu_items_state{}; }

text item_letter(int n) { return text(1, item_letter_char(n)); }

text executing_text(const string_list& items, int n) {
  // Characters 6 to 73: the text after the two blanks, the letter, the full stop and the blank.
  return "Executing: " + alltrim(text_slice(list_get(items, n), 6, 68));
}

text display_text(int n, std::string_view item_text) {
  // Built in place in one allocation: a menu may hold tens of thousands of items.
  text shown;
  shown.reserve(item_text.size() + 7);
  shown += "  ";
  shown += item_letter_char(n);
  shown += ". ";
  shown += item_text;
  shown += "  ";
  if (shown.size() > display_capacity) {
    shown.resize(display_capacity);
  }
  return shown;
}

bool menu_words_name_debug() {
  const int start = word_position();
  bool named = false;
  for (;;) {
    const std::string_view word = next_menu_word();
    if (only_blanks(word)) {
      break;
    }
    named = named || held_option_keyword(word) == option_keyword::debug;
  }
  return_to_word(start);
  return named;
}

std::string_view item_source(const menu_items_state& items, int n) {
  if (n < 1 || static_cast<std::size_t>(n) > items.item_sources.size()) {
    return {};
  }
  return items.item_sources[static_cast<std::size_t>(n - 1)];
}

void read_menu_items(bool keep_sources) {
  state = menu_items_state{};
  state.items = list_create();
  // Room for as many items as the words left can make, a word and its separator taking two
  // characters at least, each shown with seven more: a long menu's list then grows without
  // copying itself, and only the room it fills is ever touched.
  const std::size_t most_items = tail_characters_left() / 2 + 1;
  list_reserve(state.items, most_items, tail_characters_left() + most_items * 7);
  // The script's own tail, walked in step with the words.
  std::optional<source_walker> source;
  if (keep_sources) {
    source.emplace(machine().command_source());
  }
  for (;;) {
    const std::string_view word = next_menu_word();
    if (only_blanks(word)) {
      return;
    }
    if (parse_option(word, "menu")) {
      continue;
    }
    if (has_prefix(word, "T:")) {
      state.menu_title = after_prefix(word);
      continue;
    }
    if (has_prefix(word, "NC")) {
      state.full_frame = false;
      continue;
    }
    if (has_prefix(word, "E:")) {
      const text name = after_prefix(word);
      const text value = fixed(environment_value(name), value_capacity);
      if (only_blanks(value)) {
        fatal_error("Environment Variable for " + text(word) + " Not Found!");
      }
      add_item(value);
      if (source) {
        state.item_sources.push_back(machine().environment_source(*environment_index(name)));
      }
      continue;
    }
    add_item(word);
    if (source) {
      const word_span span = last_word_span();
      state.item_sources.emplace_back(source->characters(span.start, span.end));
    }
  }
}

}  // namespace kz
