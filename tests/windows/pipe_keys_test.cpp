// Keys from bytes piped to standard input, each case as the reads that brought the bytes: a line
// end is one Enter however it is cut between reads.
#include "platform/windows/pipe_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.hpp"

namespace {

using key_list = std::vector<std::uint16_t>;

// Every key of the reads, taken as the machine takes them: after each read, until none is left.
key_list keys_of_reads(const std::vector<std::string>& reads) {
  kz::pipe_key_reader reader;
  std::string waiting;
  key_list keys;
  for (const std::string& read : reads) {
    waiting += read;
    for (;;) {
      const kz::pipe_key next = kz::pipe_key_next(reader, waiting);
      EXPECT_LE(next.used, waiting.size());
      waiting.erase(0, next.used);
      if (!next.key) {
        EXPECT_TRUE(waiting.empty()) << "bytes left without a key";
        break;
      }
      keys.push_back(*next.key);
    }
  }
  return keys;
}

TEST(PipeKeys, ReadsToKeys) {
  constexpr std::uint16_t enter = kz::keys::enter;
  struct pipe_case {
    const char* name;
    std::vector<std::string> reads;
    key_list keys;
  };
  const pipe_case cases[] = {
      {"letters", {"ab"}, {'a', 'b'}},
      {"CR LF is one Enter", {"y\r\n"}, {'y', enter}},
      {"CR LF cut between reads is one Enter", {"y\r", "\n"}, {'y', enter}},
      {"CR LF cut, then more", {"1\r", "\n2\r\n"}, {'1', enter, '2', enter}},
      {"a lone LF is one Enter", {"y\n"}, {'y', enter}},
      {"a lone CR is one Enter", {"y\r", "n"}, {'y', enter, 'n'}},
      {"blank lines in CR LF", {"\r\n\r\n"}, {enter, enter}},
      {"blank lines in LF", {"\n\n"}, {enter, enter}},
      {"CR CR LF", {"\r\r\n"}, {enter, enter}},
      {"LF CR", {"\n\r"}, {enter, enter}},
      {"a LF long after a CR is its own", {"\r", "x", "\n"}, {enter, 'x', enter}},
      {"NUL is no key", {"a", std::string("\0b", 2)}, {'a', 'b'}},
      {"only NUL", {std::string("\0\0", 2)}, {}},
      {"a code page byte", {"\x82\xff"}, {0x82, 0xff}},
      {"Esc and control bytes as they are", {"\x1b\x03\t"}, {27, 3, 9}},
      {"nothing read", {"", ""}, {}},
  };
  for (const pipe_case& c : cases) {
    EXPECT_EQ(keys_of_reads(c.reads), c.keys) << c.name;
  }
}

}  // namespace
