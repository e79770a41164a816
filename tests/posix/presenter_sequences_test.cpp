// The cursor moves that the presenter and the text on the terminal send, in their shortest forms.
#include "platform/posix/presenter_sequences.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each lambda runs one sequence builder on a string of its own, and the table pairs the result
// with the exact bytes wanted, so a longer sequence with the same effect on screen still fails.
TEST(PresenterSequences, MovesInTheirShortestForms) {
  struct move_case {
    const char* name;
    std::string bytes;
    std::string expected;
  };
  // Rows and columns count from 0 here but from 1 in the sequence: (9, 4) gives 10;5, and column 0
  // would be 1, the terminal's default, so it is dropped.
  const auto cup = [](int row, int column) {
    std::string out;
    kz::sequence_cup(out, row, column);
    return out;
  };
  // The leading "x" shows that the builder appends: zero steps must leave it untouched.
  const auto steps = [](int n, char final_byte) {
    std::string out = "x";
    kz::sequence_steps(out, n, final_byte);
    return out;
  };
  const auto next_line = [] {
    std::string out;
    kz::sequence_next_line(out);
    return out;
  };
  // Cursor-down stops at the window's bottom edge, so 999 reaches the last row without knowing the
  // height.
  const auto from_bottom_left = [](int up, int right) {
    std::string out;
    kz::sequence_from_bottom_left(out, up, right);
    return out;
  };
  const move_case cases[] = {
      {"to the bottom row's start, column 1 left out", cup(24, 0), "\x1b[25H"},
      {"to a row and a column", cup(9, 4), "\x1b[10;5H"},
      {"to the top left", cup(0, 0), "\x1b[1H"},
      {"no step is nothing", steps(0, 'A'), "x"},
      {"one step, its count left out", steps(1, 'A'), "x\x1b[A"},
      {"steps right", steps(12, 'C'), "x\x1b[12C"},
      {"steps up", steps(24, 'A'), "x\x1b[24A"},
      {"the next line's start", next_line(), "\r\n"},
      {"the bottom-left of a window of unknown size", from_bottom_left(0, 0), "\r\x1b[999B"},
      {"a place above and right of it", from_bottom_left(3, 10), "\r\x1b[999B\x1b[3A\x1b[10C"},
  };
  for (const move_case& c : cases) {
    EXPECT_EQ(c.bytes, c.expected) << c.name;
  }
}

}  // namespace
