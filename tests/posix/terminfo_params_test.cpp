// The reader of the repeat capability's parameter strings: what each form of the capability
// expands to, and the forms it refuses (so that the presenter never sends them).
#include "platform/posix/terminfo_params.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row is run through the expander on its own: the returned bool must match the row, and the
// text is compared only for forms that are accepted.
TEST(TerminfoRepeat, Expansions) {
  struct expansion {
    const char* name;
    std::string capability;
    // One character, possibly several bytes: the three-byte glyph with count 80 still gives 79,
    // since the count is in characters.
    const char* glyph;
    int count;
    bool usable;
    std::string out;  // when usable
  };
  // Parameters and constants go on a stack that the operators take from: for count 5, %p2 pushes
  // 5, %{1} pushes 1 and %- leaves 4, the repeats still due after the printed glyph. With %{0}
  // pushed first the result is 0 - 5 = -5, which is refused.
  const expansion cases[] = {
      {"xterm's form: the glyph, then CSI count-1 b", "%p1%c\x1b[%p2%{1}%-%db", "x", 5, true,
       "x\x1b[4b"},
      {"a UTF-8 glyph goes out whole", "%p1%c\x1b[%p2%{1}%-%db", "\xe2\x96\x91", 80, true,
       "\xe2\x96\x91\x1b[79b"},
      {"the count as it is", "%p1%c\x1b[%p2%db", "x", 12, true, "x\x1b[12b"},
      {"sums and a literal percent", "%p1%c%%%p2%{10}%+%d", "y", 3, true, "y%13"},
      {"a printable character by number", "%p1%c%{65}%c", "x", 2, true, "xA"},
      {"the glyph as a number", "%p1%d\x1b[%p2%db", "x", 5, false, ""},
      {"no glyph", "\x1b[%p2%db", "x", 5, false, ""},
      {"the glyph twice", "%p1%c%p1%c\x1b[%p2%db", "x", 5, false, ""},
      {"a conditional", "%?%p2%t%p1%c\x1b[%p2%db%;", "x", 5, false, ""},
      {"a control byte", "%p1%c\r\x1b[%p2%db", "x", 5, false, ""},
      {"a non-printing character by number", "%p1%c%{7}%c", "x", 5, false, ""},
      {"a negative count", "%p1%c\x1b[%{0}%p2%-%db", "x", 5, false, ""},
      {"cut short after %", "%p1%c%", "x", 5, false, ""},
      {"cut short in a constant", "%p1%c\x1b[%p2%{1", "x", 5, false, ""},
      {"an unknown parameter", "%p1%c\x1b[%p3%db", "x", 5, false, ""},
      {"arithmetic on an empty stack", "%p1%c%+", "x", 5, false, ""},
      {"a stack too deep", "%p1%c%{1}%{1}%{1}%{1}%{1}%{1}%{1}%{1}%{1}", "x", 5, false, ""},
  };
  for (const expansion& c : cases) {
    // A new string for each row, so no text carries over from the row before.
    std::string out;
    EXPECT_EQ(kz::terminfo_expand_repeat(out, c.capability, c.glyph, c.count), c.usable) << c.name;
    if (c.usable) {
      EXPECT_EQ(out, c.out) << c.name;
    }
  }
}

}  // namespace
