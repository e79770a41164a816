// The code page conversions over arbitrary bytes, in the code page and terminal kind the first
// byte chooses: the console's text to UTF-8 and back gives the same text (up to what shows as
// '?'), the terminal form never holds a control byte the console device does not act on, and
// UTF-8 or Latin-1 read in converts back to the same code page text; a script's own text is cut
// into the decoder's characters, and its terminal form holds no control byte at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/code_page_text.hpp"
#include "console/source_text.hpp"
#include "console/utf8.hpp"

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

// The byte that a shown glyph reads back as: '?' for what shows as '?', the printable byte of
// a character that two bytes show (850's section sign is 0x15's glyph and 0xF5).
char read_back(char c) {
  const auto b = static_cast<std::uint8_t>(c);
  return static_cast<char>(kz::unicode_to_code_page(
      kz::console_code_page(), kz::code_page_to_unicode(kz::console_code_page(), b)));
}

// The text as standard output in UTF-8 reads back: bytes below 0x80 stay, NUL is '?'.
std::string stdout_read_back(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\0' || static_cast<std::uint8_t>(c) >= 0x80) {
      c = read_back(c);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::size_t page = data[0] % kz::code_page_count;
  check(kz::select_code_page(kz::code_page_tables[page].number));
  const bool latin1 = (data[0] & 0x80) != 0;
  kz::select_latin1_terminal(latin1);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  // The code page out as UTF-8 and read back in.
  check(kz::utf8_to_code_page(kz::console_code_page(),
                              kz::encode_for_stdout(kz::console_code_page(), text, true)) ==
        stdout_read_back(text));
  const std::string eight_bit = kz::encode_for_stdout(kz::console_code_page(), text, false);
  check(eight_bit.size() == text.size());
  check(eight_bit.find('\0') == std::string::npos);

  // On a terminal: glyphs for the control codes, the same text read back.
  const std::string shown = kz::encode_for_terminal(kz::console_code_page(), text, true);
  check(valid_utf8(shown));
  for (const char c : shown) {
    const auto b = static_cast<unsigned char>(c);
    check(acted_on(b) || (b >= 0x20 && b != 0x7F));
  }
  std::string expected = text;
  for (char& c : expected) {
    const auto b = static_cast<unsigned char>(c);
    if (!acted_on(b) && (b < 0x20 || b >= 0x7F)) {
      c = read_back(c);
    }
  }
  check(kz::utf8_to_code_page(kz::console_code_page(), shown) == expected);
  const std::string ascii = kz::encode_for_terminal(kz::console_code_page(), text, false);
  check(ascii.size() == text.size());
  for (const char c : ascii) {
    const auto b = static_cast<unsigned char>(c);
    check(acted_on(b) || (b >= 0x20 && b != 0x7F && (b < 0x80 || b > 0x9F)));
    check(latin1 || b < 0x80 || text.find(c) != std::string::npos);
  }

  // UTF-8 in: never longer than what came, and stable through another round.
  const std::string read_in = kz::utf8_to_code_page(kz::console_code_page(), text);
  check(read_in.size() <= text.size());
  check(kz::utf8_to_code_page(kz::console_code_page(),
                              kz::encode_for_stdout(kz::console_code_page(), read_in, true)) ==
        stdout_read_back(read_in));

  // The script's own text: the walk cuts it into as many characters as the decoder makes, each
  // decoding to its own one; on a terminal no byte of it is a control byte.
  for (const bool utf8 : {true, false}) {
    const std::string decoded = kz::decode_terminal_text(kz::console_code_page(), text, utf8);
    kz::source_walker walker(kz::source_text{text, utf8});
    std::string joined;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
      const std::string one(walker.characters(i, i + 1));
      check(kz::decode_terminal_text(kz::console_code_page(), one, utf8) == decoded.substr(i, 1));
      joined += one;
    }
    check(joined == text);
    const std::string on_terminal = kz::source_for_terminal(text, utf8);
    for (const char c : on_terminal) {
      const auto b = static_cast<unsigned char>(c);
      check(b >= 0x20 && b != 0x7F && (utf8 || b < 0x80 || b > 0x9F));
    }
    check(!utf8 || valid_utf8(on_terminal));
  }

  // Latin-1 in: one byte each; typed, never a control key.
  if (latin1) {
    check(kz::decode_terminal_text(kz::console_code_page(), text, false).size() == text.size());
    for (const char c : text) {
      const std::uint16_t key =
          kz::key_of_terminal_byte(kz::console_code_page(), static_cast<std::uint8_t>(c));
      check(static_cast<std::uint8_t>(c) < 0x80 || key >= 0x20);
    }
  }
  return 0;
}
