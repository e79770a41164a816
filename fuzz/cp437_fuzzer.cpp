// The code page conversions over arbitrary bytes: code page 437 to UTF-8 and back gives the
// same text, the terminal form never holds a control byte the console device does not act on,
// and UTF-8 read in converts back to the same code page text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/cp437.hpp"

namespace {

void check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

bool acted_on(unsigned char b) {
  return b == '\r' || b == '\n' || b == '\t' || b == '\b' || b == '\a';
}

bool valid_utf8(std::string_view text) {
  while (!text.empty()) {
    const kz::utf8_sequence s = kz::decode_utf8_sequence(text);
    if (s.status != kz::utf8_status::complete) {
      return false;
    }
    text.remove_prefix(s.length);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // Code page 437 out as UTF-8 and read back in.
  check(kz::utf8_to_cp437(kz::encode_for_stdout(text, true)) == text);
  check(kz::encode_for_stdout(text, false) == text);

  // On a terminal: glyphs for the control codes, a blank for NUL, the same text read back.
  const std::string shown = kz::encode_for_terminal(text, true);
  check(valid_utf8(shown));
  for (const char c : shown) {
    const auto b = static_cast<unsigned char>(c);
    check(acted_on(b) || (b >= 0x20 && b != 0x7F));
  }
  std::string blanked = text;
  for (char& c : blanked) {
    if (c == '\0') {
      c = ' ';
    }
  }
  check(kz::utf8_to_cp437(shown) == blanked);
  const std::string ascii = kz::encode_for_terminal(text, false);
  check(ascii.size() == text.size());
  for (const char c : ascii) {
    const auto b = static_cast<unsigned char>(c);
    check(acted_on(b) || (b >= 0x20 && b != 0x7F && (b < 0x80 || b > 0x9F)));
  }

  // UTF-8 in: never longer than what came, and stable through another round.
  const std::string read_in = kz::utf8_to_cp437(text);
  check(read_in.size() <= text.size());
  check(kz::utf8_to_cp437(kz::encode_for_stdout(read_in, true)) == read_in);
  return 0;
}
