// The UTF-8 codec: each length of form out, and in, every way a sequence is refused or cut.
#include "console/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the codec in both directions: code points appended to a string as bytes, and one sequence
// read from the front of a byte string. Decoding reports a status beside the code point and
// length, so a sequence that is merely cut short can be told from one that is wrong.
TEST(Utf8, EncodesEachLength) {
  std::string out;
  kz::append_utf8(out, U'A');
  kz::append_utf8(out, U'é');
  kz::append_utf8(out, U'═');
  kz::append_utf8(out, U'\U0001F600');
  // 0x110000 is one past the last code point, so U+FFFD is written in its place, the final EF BF
  // BD below.
  kz::append_utf8(out, static_cast<char32_t>(0x110000));
  EXPECT_EQ(out, "A\xc3\xa9\xe2\x95\x90\xf0\x9f\x98\x80\xef\xbf\xbd");
}

TEST(Utf8, DecodesOneSequence) {
  using kz::utf8_status;
  struct decode_case {
    const char* name;
    std::string bytes;
    utf8_status status;
    char32_t code_point;  // of a complete one
    std::size_t length;
  };
  // A sequence is incomplete while more bytes could still finish it, and invalid as soon as none
  // could. F4 8F BF BF is U+10FFFF, while F4 90 80 80 would be 0x110000 and is refused. E0 80 AF
  // would spell "/" in three bytes.
  const decode_case cases[] = {
      {"ASCII", "A\x80", utf8_status::complete, U'A', 1},
      {"two bytes, what follows left", "\xc3\xa9x", utf8_status::complete, U'é', 2},
      {"three bytes", "\xe2\x95\x90", utf8_status::complete, U'═', 3},
      {"four bytes", "\xf0\x9f\x98\x80", utf8_status::complete, U'\U0001F600', 4},
      {"the last code point", "\xf4\x8f\xbf\xbf", utf8_status::complete, U'\U0010FFFF', 4},
      {"cut after the lead", "\xe2", utf8_status::incomplete, 0, 0},
      {"cut after a continuation", "\xf0\x9f\x98", utf8_status::incomplete, 0, 0},
      {"a lone continuation", "\x80", utf8_status::invalid, 0, 0},
      {"overlong two bytes", "\xc0\xaf", utf8_status::invalid, 0, 0},
      {"overlong three bytes", "\xe0\x80\xaf", utf8_status::invalid, 0, 0},
      {"overlong four bytes", "\xf0\x8f\xbf\xbf", utf8_status::invalid, 0, 0},
      {"a surrogate", "\xed\xa0\x80", utf8_status::invalid, 0, 0},
      {"past U+10FFFF", "\xf4\x90\x80\x80", utf8_status::invalid, 0, 0},
      {"no lead byte past F4", "\xf5\x80\x80\x80", utf8_status::invalid, 0, 0},
      {"ASCII where a continuation belongs",
       "\xc3"
       "A",
       utf8_status::invalid, 0, 0},
      {"a new lead where a continuation belongs", "\xe2\x95\xc3\xa9", utf8_status::invalid, 0, 0},
  };
  for (const decode_case& c : cases) {
    const kz::utf8_sequence s = kz::decode_utf8_sequence(c.bytes);
    EXPECT_EQ(s.status, c.status) << c.name;
    // For a cut or refused sequence the zeros in the table are fillers: code point and length are
    // not compared.
    if (c.status == utf8_status::complete) {
      EXPECT_EQ(s.code_point, c.code_point) << c.name;
      EXPECT_EQ(s.length, c.length) << c.name;
    }
  }
}

}  // namespace
