// Tables of cases for the text and number operations: the comparison rule that decides how
// words are recognised, trimming, slicing, searching and the number fields and pictures.
// The over-long join's runtime error needs the fake platform and is tested with the console.
#include "console/text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "console/keys.hpp"

namespace kz {
namespace {

// Checks the text functions mostly through tables: each row holds a name, the inputs and the
// expected result, and a loop calls the function and prints the row's name on a mismatch. The
// tests share no state, so they can run in any order and a row can be added without touching the
// others. This helper serves the comparison table, where it turns a result into a word so that a
// failure reads as "less" or "greater".
const char* order_name(text_order o) {
  switch (o) {
    case text_order::less:
      return "less";
    case text_order::equal:
      return "equal";
    case text_order::greater:
      return "greater";
  }
  return "?";
}

TEST(CompareText, Table) {
  struct row {
    const char* name;
    std::string left;
    std::string right;
    text_order expected;
  };
  // The two sides aren't treated alike: an empty left is less than a blank, yet a blank left
  // equals an empty right, so swapping the arguments doesn't simply reverse the answer. Bytes
  // count as 0 to 255, which puts 0xB0 (176) above 'z' (122); as a signed char it would be
  // negative and come out less. A tab left over after the shorter text makes the left greater even
  // though its code is below a blank's.
  const row rows[] = {
      {"trailing blank on left ignored", "ASK ", "ASK", text_order::equal},
      {"trailing blank on right ignored", "ASK", "ASK ", text_order::equal},
      {"same text", "MENU", "MENU", text_order::equal},
      {"both empty", "", "", text_order::equal},
      {"empty left below a blank", "", " ", text_order::less},
      {"empty left below a letter", "", "A", text_order::less},
      {"blank left equals empty right", " ", "", text_order::equal},
      {"blanks left equal a blank", "   ", " ", text_order::equal},
      {"leading blank counts", " ASK", "ASK", text_order::less},
      {"case counts", "ask", "ASK", text_order::greater},
      {"first difference decides", "ABD", "ABC", text_order::greater},
      {"shorter prefix is less", "AS", "ASK", text_order::less},
      {"longer is greater", "ASKS", "ASK", text_order::greater},
      {"bytes compare unsigned", "\xB0", "z", text_order::greater},
      {"tab after the end counts", "ASK\t", "ASK", text_order::greater},
      {"blank then letter above blank", " x", " ", text_order::greater},
      {"control byte below blank", "\x01", " ", text_order::less},
  };
  for (const row& r : rows) {
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two const char pointers would compare
    // addresses.
    EXPECT_STREQ(order_name(compare_text(r.left, r.right)), order_name(r.expected)) << r.name;
  }
}

TEST(CompareText, IsBlank) {
  struct row {
    const char* name;
    std::string t;
    bool expected;
  };
  // A text is blank if it has nothing but blanks or if its first byte is below a blank. Only the
  // first byte gets that second test, so "\tabc" is blank but " \t" isn't. A zero byte is the
  // exception; its row gives the length 4 because the string would otherwise end at the zero.
  const row rows[] = {
      {"empty", "", true},
      {"blanks", "   ", true},
      {"starts below blank", "\tabc", true},
      {"letter", "a", false},
      {"blank then letter", "  a", false},
      {"blank then tab", " \t", false},
      // A character the code page cannot hold shows as '?': a text, not a control code.
      {"starts with no-form character", std::string("\0abc", 4), false},
  };
  for (const row& r : rows) EXPECT_EQ(is_blank(r.t), r.expected) << r.name;
}

TEST(Trim, Table) {
  struct row {
    const char* name;
    std::string in;
    std::string leading;
    std::string trailing;
    std::string all;
  };
  // The two ends follow different rules: blanks and tabs go from the front, but only blanks from
  // the back. So "abc\t " keeps its tab, while "\t  " becomes empty only where the front is
  // trimmed too.
  const row rows[] = {
      {"empty", "", "", "", ""},
      {"only blanks", "   ", "", "", ""},
      {"leading tab removed", "\tabc", "abc", "\tabc", "abc"},
      {"tab blank abc blanks", "\t abc  ", "abc  ", "\t abc", "abc"},
      {"trailing tab kept", "abc\t ", "abc\t ", "abc\t", "abc\t"},
      {"inner blanks kept", " a b ", "a b ", " a b", "a b"},
      {"tab after blanks", "\t  ", "", "\t", ""},
  };
  for (const row& r : rows) {
    EXPECT_EQ(trim_leading(r.in), r.leading) << r.name;
    EXPECT_EQ(trim_trailing(r.in), r.trailing) << r.name;
    EXPECT_EQ(alltrim(r.in), r.all) << r.name;
  }
}

TEST(TextSlice, Table) {
  struct row {
    const char* name;
    int start;
    int count;
    std::string expected;
  };
  // Positions count from 1. A start below 1 gives an empty text and isn't moved up to 1, so -1
  // with count 2 yields nothing, whereas a count that runs past the end is cut: 10 characters from
  // position 4 of "abcde" give "de".
  const row rows[] = {
      {"middle", 3, 2, "cd"},
      {"first character", 1, 1, "a"},
      {"last character", 5, 1, "e"},
      {"past the end", 6, 1, ""},
      {"start zero", 0, 2, ""},
      {"start negative", -1, 2, ""},
      {"count zero", 2, 0, ""},
      {"count negative", 2, -1, ""},
      {"count beyond the end", 4, 10, "de"},
  };
  for (const row& r : rows) EXPECT_EQ(text_slice("abcde", r.start, r.count), r.expected) << r.name;
  EXPECT_EQ(text_slice("", 1, 1), "");
}

TEST(LeftText, Table) {
  const std::string long_text(255, 'x');
  struct row {
    const char* name;
    std::string t;
    unsigned n;
    std::size_t expected_length;
  };
  // The count is held to 254, so even a text of 255 characters loses its last one when 255 are
  // asked for.
  const row rows[] = {
      {"zero", "abc", 0, 0},
      {"shorter text whole", "abc", 10, 3},
      {"cut", "abcdef", 4, 4},
      {"300 counts as 254", long_text, 300, 254},
      {"255 counts as 254", long_text, 255, 254},
      {"254", long_text, 254, 254},
  };
  for (const row& r : rows) {
    const text got = left_text(r.t, r.n);
    EXPECT_EQ(got.size(), r.expected_length) << r.name;
    // The "abcdef" row is the one that shows which end is kept, since the long rows hold a single
    // repeated letter.
    EXPECT_EQ(got, r.t.substr(0, r.expected_length)) << r.name;
  }
}

TEST(RepeatText, Table) {
  struct row {
    const char* name;
    std::string t;
    int n;
    std::size_t expected_length;
  };
  // The result holds at most 256 characters and only whole copies. For "abc", 256 / 3 gives 85
  // copies, hence 255 characters, while 128 copies of "ab" fill the 256 exactly.
  const row rows[] = {
      {"one char 300 times gives 256", "=", 300, 256},
      {"one char 256 times", "=", 256, 256},
      {"one char 255 times", "=", 255, 255},
      {"three chars 100 times gives 255", "abc", 100, 255},
      {"two chars 128 times is 256, becomes 128", "ab", 128, 256},
      {"fits", "ab", 5, 10},
      {"zero times", "ab", 0, 0},
      {"empty text", "", 5, 0},
  };
  for (const row& r : rows) {
    const text got = repeat_text(r.t, r.n);
    EXPECT_EQ(got.size(), r.expected_length) << r.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      // The remainder maps each position back to its place in the source text. In the empty text
      // row the result has length 0, so the loop doesn't start and no remainder by zero is taken.
      ASSERT_EQ(got[i], r.t[i % r.t.size()]) << r.name << " at " << i;
    }
  }
}

TEST(BlankText, Lengths) {
  EXPECT_EQ(blank_text(0), "");
  EXPECT_EQ(blank_text(3), "   ");
  EXPECT_EQ(blank_text(255), std::string(255, ' '));
}

TEST(FindText, Table) {
  struct row {
    const char* name;
    std::string needle;
    std::string haystack;
    int position;
  };
  // Positions count from 1, which leaves 0 free to mean not found: "AB" in "xABxAB" sits at index
  // 1 and gives 2. An empty needle is never found, unlike with std::string::find, which would
  // report index 0.
  const row rows[] = {
      {"first of two", "AB", "xABxAB", 2},
      {"at the start", "DEF", "DEFAULT", 1},
      {"at the end", "LT", "DEFAULT", 6},
      {"inside a longer word", "TIMEOUT", "/TIMEOUT=5", 2},
      {"absent", "NOTIME", "TIMEOUT", 0},
      {"case counts", "debug", "DEBUG", 0},
      {"needle longer", "ABCD", "ABC", 0},
      {"empty needle", "", "ABC", 0},
      {"empty haystack", "A", "", 0},
      {"both empty", "", "", 0},
      // Characters the code page cannot hold are found nowhere, not even among their own.
      {"no-form needle", std::string(1, '\0'), std::string("A\0", 2), 0},
  };
  for (const row& r : rows) {
    EXPECT_EQ(find_text(r.needle, r.haystack), r.position) << r.name;
    // The arguments are the other way round here: contains_text takes the haystack first,
    // find_text the needle.
    EXPECT_EQ(contains_text(r.haystack, r.needle), r.position != 0) << r.name;
  }
}

TEST(TextCodes, Table) {
  EXPECT_EQ(code_to_text(kz::keys::down), "P");  // the scan code's character
  EXPECT_EQ(code_to_text(kz::keys::up), "H");
  EXPECT_EQ(code_to_text(0), "");
  // Only the high bit is set and the low byte is 0, so there is no character to give.
  EXPECT_EQ(code_to_text(0x8000), "");
  EXPECT_EQ(code_to_text(0xDB), "\xDB");
  EXPECT_EQ(text_to_code(""), 0);
  EXPECT_EQ(text_to_code("A"), 65);
  // The byte must be read as unsigned; as a signed char 0xFF would give -1.
  EXPECT_EQ(text_to_code("\xFF"), 255);
  // Only a to z change: byte 0x84 stays as it is, and so does '{', the code right after 'z'.
  EXPECT_EQ(to_upper("ask Me 1\x84z{"), "ASK ME 1\x84Z{");
}

TEST(TextToLong, Table) {
  struct row {
    const char* name;
    std::string t;
    std::int32_t expected;
  };
  // Leading blanks are skipped, then an optional 0 or 0x, then the sign, then digits up to the
  // first character that isn't one. That order is why "0-5" gives -5 and "0x-ff" gives -255, while
  // "-0x5" reads the sign, then the 0, and stops at the x. Hex takes lower case only, so "0x1F" is
  // 1. Large values wrap in 32 bits: 4294967301 - 4294967296 leaves 5.
  const row rows[] = {
      {"blank then digits then letters", " 12abc", 12},
      {"negative", "-7", -7},
      {"plus sign", "+7", 7},
      {"leading zero", "010", 10},
      {"zero then sign", "0-5", -5},
      {"hex lower case", "0x1f", 31},
      {"upper case X is not hex", "0X1F", 0},
      {"hex stops at upper case", "0x1F", 1},
      {"blank after sign", "- 5", 0},
      {"empty", "", 0},
      {"only blanks", "   ", 0},
      {"zero", "0", 0},
      {"tab is not skipped", "\t5", 0},
      {"hex with sign", "0x-ff", -255},
      {"sign before zero x stops at x", "-0x5", 0},
      {"three characters of a value", "25 ", 25},
      {"largest", "2147483647", 2147483647},
      {"wraps past largest", "2147483648", std::numeric_limits<std::int32_t>::min()},
      {"wraps at 2 to the 32", "4294967296", 0},
      {"wraps at 2 to the 32 plus 5", "4294967301", 5},
      {"hex wraps to minus one", "0xffffffff", -1},
      {"smallest", "-2147483648", std::numeric_limits<std::int32_t>::min()},
  };
  for (const row& r : rows) EXPECT_EQ(text_to_long(r.t), r.expected) << r.name;
}

TEST(LongToText, Table) {
  EXPECT_EQ(long_to_text(0), "0");
  EXPECT_EQ(long_to_text(250), "250");
  EXPECT_EQ(long_to_text(-1), "-1");
  // The smallest value has no positive counterpart in 32 bits, so it can't be formatted by
  // negating it in that type.
  EXPECT_EQ(long_to_text(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

TEST(NumberToField, Table) {
  struct row {
    const char* name;
    std::int64_t v;
    int width;
    std::string expected;
  };
  // The number is set to the right, and its sign takes up width: -5 in 4 gets two blanks. A number
  // that doesn't fit is never cut, but width 0 yields nothing at all.
  const row rows[] = {
      {"day of month", 5, 2, " 5"},
      {"two digits", 12, 2, "12"},
      {"year", 1993, 4, "1993"},
      {"zero", 0, 3, "  0"},
      {"negative", -5, 4, "  -5"},
      {"width zero", 5, 0, ""},
      {"too wide is shown whole", 123, 2, "123"},
      {"negative too wide", -12, 2, "-12"},
      {"largest", std::numeric_limits<std::int64_t>::max(), 1, "9223372036854775807"},
      {"smallest", std::numeric_limits<std::int64_t>::min(), 1, "-9223372036854775808"},
  };
  for (const row& r : rows) EXPECT_EQ(number_to_field(r.v, r.width), r.expected) << r.name;
}

TEST(PictureFormat, FreeSpacePicture) {
  struct row {
    const char* name;
    std::uint64_t v;
    std::string expected;
  };
  // The picture is 11 characters wide, nine digits and two commas, and shorter numbers are filled
  // up to that: 1,234 takes five, so six blanks precede it. A comma with no digit to its left
  // becomes a blank.
  const row rows[] = {
      {"zero", 0, "          0"},
      {"thousands", 1234, "      1,234"},
      {"eight digits", 12345678, " 12,345,678"},
      {"three digits", 999, "        999"},
      {"four digits", 1000, "      1,000"},
      {"largest nine digits", 999999999, "999,999,999"},
      {"ten digits widen", 1000000000, "1,000,000,000"},
      {"twelve digits", 999999999999, "999,999,999,999"},
      {"thirteen digits", 1234567890123, "1,234,567,890,123"},
      {"largest 64-bit", std::numeric_limits<std::uint64_t>::max(), "18,446,744,073,709,551,615"},
  };
  for (const row& r : rows) EXPECT_EQ(picture_format(r.v, "999,999,999"), r.expected) << r.name;
}

TEST(PictureFormat, OtherPictures) {
  struct row {
    const char* name;
    std::uint64_t v;
    std::string picture;
    std::string expected;
  };
  // Digits fill the picture from the right, and those left over go in front in groups of three,
  // each set off by a comma. With "99", 12345 puts 45 in the picture and 123 before it. With
  // "9,99", 1234 fills 2,34 and the remaining 1 gets a comma of its own.
  const row rows[] = {
      {"no separators", 42, "9999", "  42"},
      {"separator without digit left", 5, "9,9", "  5"},
      {"fits exactly", 12345, "99,999", "12,345"},
      {"short picture widens", 12345, "99", "123,45"},
      {"empty picture widens", 7, "", "7"},
      {"empty picture, four digits", 1234, "", "1,234"},
      {"widened keeps every separator", 1234, "9,99", "1,2,34"},
  };
  for (const row& r : rows) EXPECT_EQ(picture_format(r.v, r.picture), r.expected) << r.name;
}

TEST(ConcatText, JoinsUpTo254) {
  EXPECT_EQ(concat_text("ab", "cd"), "abcd");
  EXPECT_EQ(concat_text("", ""), "");
  // 200 + 54 is exactly 254, the longest join that still succeeds.
  const text joined = concat_text(std::string(200, 'h'), std::string(54, 't'));
  EXPECT_EQ(joined, std::string(200, 'h') + std::string(54, 't'));
}

TEST(Fixed, KeepsFirstCharacters) {
  // The number is an upper limit: a longer text is cut, and a shorter one isn't padded.
  EXPECT_EQ(fixed("abcdef", 3), "abc");
  EXPECT_EQ(fixed("ab", 3), "ab");
  EXPECT_EQ(fixed("ab", 0), "");
}

}  // namespace
}  // namespace kz
