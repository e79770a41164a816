// The cursor moves that the presenter and the cursor report both send, in their shortest forms.
#include "platform/posix/presenter_sequences.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PresenterSequences, MovesInTheirShortestForms) {
  struct move_case {
    const char* name;
    std::string bytes;
    std::string expected;
  };
  const auto cup = [](int row, int column) {
    std::string out;
    kz::sequence_cup(out, row, column);
    return out;
  };
  const auto steps = [](int n, char final_byte) {
    std::string out = "x";
    kz::sequence_steps(out, n, final_byte);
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
  };
  for (const move_case& c : cases) {
    EXPECT_EQ(c.bytes, c.expected) << c.name;
  }
}

}  // namespace
