// The presenter's choices by byte counts: each form is taken where it sends fewer bytes, and at
// a tie the plainer one (the blanks, the move, the form tried first).
#include "platform/posix/presenter_cost.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/posix/presenter.hpp"
#include "platform/posix/presenter_sequences.hpp"

namespace {

using kz::blank_form;

// EL is 3 bytes; ECH of n is 4 bytes up to 9 and 5 up to 99, and leaves the cursor at the run's
// start: a move of a byte more (the next change is further on anyway) or a whole CSI C (the
// next change follows at once) is added to it.
TEST(PresenterCost, RunsOfBlanksTakeTheShorterForm) {
  struct run_case {
    const char* name;
    kz::blank_run run;
    blank_form form;
  };
  const run_case cases[] = {
      {"2 blanks to the row's end: fewer than EL's 3 bytes",
       {2, true, false, false},
       blank_form::blanks},
      {"3 blanks to the row's end: a tie with EL", {3, true, false, false}, blank_form::blanks},
      {"4 blanks to the row's end", {4, true, false, false}, blank_form::erase_line},
      {"EL before ECH at the row's end", {4, true, true, false}, blank_form::erase_line},
      {"3 blanks at the row's end are shorter than ECH too",
       {3, true, true, true},
       blank_form::blanks},
      {"mid-row without ECH", {60, false, false, false}, blank_form::blanks},
      {"5 blanks: a tie with ECH and a byte", {5, false, true, false}, blank_form::blanks},
      {"6 blanks in place", {6, false, true, false}, blank_form::erase_characters},
      {"8 blanks, the next cell at once: a tie with ECH and a move",
       {8, false, true, true},
       blank_form::blanks},
      {"9 blanks, the next cell at once", {9, false, true, true}, blank_form::erase_characters},
      {"10 blanks: ECH of two digits", {10, false, true, true}, blank_form::erase_characters},
  };
  for (const run_case& c : cases) {
    EXPECT_EQ(kz::blank_run_form(c.run), c.form) << c.name;
  }
}

// Moves by their bytes: a relative move where it is shorter than the absolute one, one-byte
// steps where they are shorter than CSI n, a carriage return first where that is shorter; at a
// tie the form tried first (CUP, then the relative move, then the one from the row's start).
TEST(PresenterCost, CursorMovesAreTheShortest) {
  struct move_case {
    const char* name;
    std::optional<kz::screen_position> from;
    kz::screen_position to;
    bool line_feeds;
    std::string_view bytes;
  };
  const move_case cases[] = {
      {"from nowhere known", std::nullopt, {4, 9}, false, "\x1b[5;10H"},
      {"there already", kz::screen_position{4, 9}, {4, 9}, false, ""},
      {"one right", kz::screen_position{4, 9}, {4, 10}, false, "\x1b[C"},
      {"three left: backspaces", kz::screen_position{4, 9}, {4, 6}, false, "\b\b\b"},
      {"four left: a tie of backspaces with CSI 4 D",
       kz::screen_position{4, 9},
       {4, 5},
       false,
       "\x1b[4D"},
      {"to the row's start", kz::screen_position{4, 50}, {4, 0}, false, "\r"},
      {"the row's start and one right", kz::screen_position{4, 50}, {4, 1}, false, "\r\x1b[C"},
      {"a tie of the row's start and right with CSI 48 D",
       kz::screen_position{4, 50},
       {4, 2},
       false,
       "\x1b[48D"},
      {"one down by a line feed", kz::screen_position{4, 9}, {5, 9}, true, "\n"},
      {"one down without output processing off",
       kz::screen_position{4, 9},
       {5, 9},
       false,
       "\x1b[B"},
      {"three down by line feeds", kz::screen_position{4, 9}, {7, 9}, true, "\n\n\n"},
      {"four down: a tie of line feeds with CSI 4 B",
       kz::screen_position{4, 9},
       {8, 9},
       true,
       "\x1b[4B"},
      {"up to row 1: a tie of CUP with CSI 5 A",
       kz::screen_position{5, 0},
       {0, 0},
       false,
       "\x1b[1H"},
      {"a long way", kz::screen_position{24, 70}, {2, 3}, false, "\x1b[3;4H"},
  };
  for (const move_case& c : cases) {
    EXPECT_EQ(kz::sequence_cheapest_move(c.from, c.to, c.line_feeds), c.bytes) << c.name;
  }
}

// The choices as the presenter makes them in a row, from a screen of x's the terminal shows
// already (a terminal that erases in the colour set and in place).
struct PresenterRowCost : ::testing::Test {
  kz::cell_grid cells{};
  kz::presenter_state p;
  kz::screen_frame frame;

  void SetUp() override {
    cells.fill(kz::cell{'x', 0x07, true});
    kz::presenter_reset(p, {25, 80}, true);
    kz::presenter_use_erase(p, true, true);
    frame.cursor_visible = false;
    frame.cells = &cells;
    kz::presenter_render(p, frame);
  }

  void put(int column, std::string_view text) {
    for (const char c : text) {
      cells[static_cast<std::size_t>(10 * kz::screen_columns + column++)] =
          kz::cell{static_cast<std::uint8_t>(c), 0x07, true};
    }
  }

  std::string render() { return std::string(kz::presenter_render(p, frame)); }
};

TEST_F(PresenterRowCost, ChangesInARowGoOutInTheirShortestForm) {
  struct row_case {
    const char* name;
    int column;
    std::string_view text;
    std::string_view sent;  // after the move to the first change
  };
  const row_case cases[] = {
      {"3 blanks to the row's end", 77, "   ", "   "},
      {"4 blanks to the row's end", 76, "    ", "\x1b[K"},
      {"5 blanks in place", 20, "     ", "     "},
      {"6 blanks in place", 20, "      ", "\x1b[6X"},
      {"8 blanks and the next cell", 20, "        y", "        y"},
      {"9 blanks and the next cell", 20, "         y", "\x1b[9X\x1b[9Cy"},
      {"a gap of 3 sent again", 20, "axxxb", "axxxb"},
      {"a gap of 4 moved over", 20, "axxxxb", "a\x1b[4Cb"},
  };
  for (const row_case& c : cases) {
    SetUp();
    put(c.column, c.text);
    const std::string out = render();
    const std::string move = "\x1b[11;" + std::to_string(c.column + 1) + "H";
    EXPECT_EQ(out, move + std::string(c.sent)) << c.name;
  }
}

}  // namespace
