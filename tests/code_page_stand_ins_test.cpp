// What a terminal that is neither UTF-8 nor Latin-1 shows for each byte of every code page: one
// ASCII character worked out from the byte's Unicode character, independently of the tables
// that make it. An accented Latin letter shows its base letter, a line its direction, a shade
// or block '#', the signs and letters below their nearest ASCII sign, anything else '?'.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "console/code_page_tables.hpp"
#include "console/code_page_text.hpp"

namespace {

// U+00C0 to U+017F: the first character of each one's canonical decomposition where that is an
// ASCII letter, '?' where there is none (Æ, Ð, ×, ß, Đ, Ł and the like).
constexpr std::string_view latin_base_letters =
    "AAAAAA?CEEEEIIII?NOOOOO??UUUUY??"   // U+00C0
    "aaaaaa?ceeeeiiii?nooooo??uuuuy?y"   // U+00E0
    "AaAaAaCcCcCcCcDd??EeEeEeEeEeGgGg"   // U+0100
    "GgGgHh??IiIiIiIiI???JjKk?LlLlLl?"   // U+0120
    "???NnNnNn???OoOoOo??RrRrRrSsSsSs"   // U+0140
    "SsTtTt??UuUuUuUuUuUuWwYyYZzZzZz?";  // U+0160

// The signs and the letters without a decomposition that have a nearest ASCII sign.
constexpr std::pair<char32_t, char> nearest_signs[] = {
    {U'\u00A0', ' '}, {U'¡', '!'},  {U'“', '"'},  {U'”', '"'},      {U'■', '#'}, {U'¼', '%'},
    {U'½', '%'},      {U'´', '\''}, {U'‘', '\''}, {U'’', '\''},     {U'⌠', '('}, {U'⌡', ')'},
    {U'±', '+'},      {U'¸', ','},  {U'¬', '-'},  {U'\u00AD', '-'}, {U'―', '-'}, {U'⌐', '-'},
    {U'·', '.'},      {U'∙', '.'},  {U'÷', '/'},  {U'¹', '1'},      {U'²', '2'}, {U'³', '3'},
    {U'∞', '8'},      {U'«', '<'},  {U'≤', '<'},  {U'≡', '='},      {U'»', '>'}, {U'≥', '>'},
    {U'Æ', 'A'},      {U'ß', 'B'},  {U'Ð', 'D'},  {U'Đ', 'D'},      {U'Φ', 'F'}, {U'Γ', 'G'},
    {U'£', 'L'},      {U'Ł', 'L'},  {U'Ø', 'O'},  {U'Θ', 'O'},      {U'Ω', 'O'}, {U'₧', 'P'},
    {U'Σ', 'S'},      {U'¥', 'Y'},  {U'ª', 'a'},  {U'æ', 'a'},      {U'α', 'a'}, {U'¢', 'c'},
    {U'ð', 'd'},      {U'đ', 'd'},  {U'δ', 'd'},  {U'ε', 'e'},      {U'ƒ', 'f'}, {U'φ', 'f'},
    {U'ı', 'i'},      {U'ł', 'l'},  {U'ⁿ', 'n'},  {U'∩', 'n'},      {U'°', 'o'}, {U'º', 'o'},
    {U'ø', 'o'},      {U'π', 'p'},  {U'σ', 's'},  {U'τ', 't'},      {U'µ', 'u'}, {U'μ', 'u'},
    {U'√', 'v'},      {U'×', 'x'},  {U'¦', '|'},  {U'≈', '~'},
};

char expected_stand_in(char32_t c) {
  for (const auto& [sign, shown] : nearest_signs) {
    if (sign == c) {
      return shown;
    }
  }
  if (c >= 0xC0 && c < 0xC0 + latin_base_letters.size()) {
    return latin_base_letters[c - 0xC0];
  }
  // Box drawing: the four straight lines as themselves, every corner, tee and cross as '+'.
  if (c == U'─' || c == U'═') {
    return '-';
  }
  if (c == U'│' || c == U'║') {
    return '|';
  }
  if (c >= 0x2500 && c <= 0x257F) {
    return '+';
  }
  // Block elements: shades and blocks.
  if (c >= 0x2580 && c <= 0x259F) {
    return '#';
  }
  return '?';
}

TEST(CodePageStandIns, EveryByteOfEveryCodePageShowsWhatItsCharacterGives) {
  kz::code_page_text_reset();
  for (const kz::code_page_table& t : kz::code_page_tables) {
    ASSERT_TRUE(kz::select_code_page(t.number));
    for (int b = 0x80; b <= 0xFF; ++b) {
      const auto byte = static_cast<std::uint8_t>(b);
      const char32_t c = kz::code_page_to_unicode(kz::console_code_page(), byte);
      EXPECT_EQ(kz::code_page_glyph(kz::console_code_page(), byte, false),
                std::string(1, expected_stand_in(c)))
          << "code page " << t.number << ", byte 0x" << std::hex << b << ", U+" << std::hex
          << static_cast<unsigned>(c);
    }
  }
  kz::code_page_text_reset();
}

}  // namespace
