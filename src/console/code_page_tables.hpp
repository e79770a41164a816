// The OEM code pages the console can use, as the C library's iconv defines them: for each, the
// Unicode character and the ASCII transliteration of every byte of the upper half. Their source
// (code_page_tables.cpp) is made by cmake/code_pages.cmake and kept in the tree; nothing there
// is typed by hand. The lower half is ASCII in all of them (the generator checks it), with the
// PC font's glyphs for 0x00-0x1F and 0x7F, which belong to code_page_text.cpp.
#pragma once

#include <array>
#include <cstddef>

namespace kz {

struct code_page_table {
  int number;              // 437, 850, 866 ...
  const char* iconv_name;  // the name iconv knows it by ("IBM866", "CP737")
  // Bytes 0x80-0xFF: the Unicode character, 0 where the code page has none.
  std::array<char32_t, 128> unicode;
  // Bytes 0x80-0xFF: iconv's ASCII transliteration when it is one printable character, else 0.
  std::array<char, 128> ascii;
};

constexpr std::size_t code_page_count = 15;

// In order of number.
extern const std::array<code_page_table, code_page_count> code_page_tables;

}  // namespace kz
