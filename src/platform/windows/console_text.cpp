// Conversions between what Windows hands over in UTF-16 and the console's code page.
#include "platform/windows/console_text.hpp"

#include <cstdint>

#include "console/code_page_text.hpp"
#include "console/text.hpp"
#include "console/utf8.hpp"

namespace kz {

namespace {

bool is_high_surrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The character at text[i], a surrogate pair as one (i moves past its first half); a lone
// surrogate is U+FFFD.
char32_t code_point_at(std::wstring_view text, std::size_t& i) {
  const wchar_t c = text[i];
  if (is_high_surrogate(c) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
    ++i;
    return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
           (static_cast<char32_t>(text[i]) - 0xDC00);
  }
  if (is_high_surrogate(c) || is_low_surrogate(c)) {
    return U'\uFFFD';
  }
  return static_cast<char32_t>(c);
}

}  // namespace

std::string wide_to_code_page(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = code_point_at(text, i);
    // Outside the basic plane, and for a lone surrogate, nothing has a code page form.
    out += static_cast<char>(c >= 0x10000 || c == U'\uFFFD'
                                 ? no_form_byte
                                 : unicode_to_code_page(console_code_page(), c));
  }
  return out;
}

std::wstring_view tail_of_command_line(std::wstring_view command_line) {
  std::size_t at = 0;
  if (!command_line.empty() && command_line[0] == L'"') {
    const std::size_t close = command_line.find(L'"', 1);
    at = close == std::wstring_view::npos ? command_line.size() : close + 1;
  } else {
    while (at < command_line.size() && command_line[at] != L' ' && command_line[at] != L'\t') {
      ++at;
    }
  }
  return command_line.substr(at);
}

std::string command_tail_of_command_line(std::wstring_view command_line) {
  return wide_to_code_page(tail_of_command_line(command_line));
}

std::string wide_to_utf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    append_utf8(out, code_point_at(text, i));
  }
  return out;
}

std::wstring utf8_to_wide(std::string_view text, bool glyphs) {
  std::wstring out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const utf8_sequence s = decode_utf8_sequence(text.substr(i));
    char32_t c = U'\uFFFD';
    if (s.status == utf8_status::complete) {
      c = s.code_point;
      i += s.length;
    } else {
      ++i;
    }
    if (glyphs && (c < 0x20 || c == 0x7F)) {
      c = code_page_to_unicode(console_code_page(), static_cast<std::uint8_t>(c));
    } else if (glyphs && c >= 0x80 && c <= 0x9F) {
      // The 8-bit controls have no glyph of their own in any code page.
      c = U'?';
    }
    if (c >= 0x10000) {
      out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<wchar_t>(c);
    }
  }
  return out;
}

std::string environment_entry_of(std::wstring_view entry) {
  std::string out = wide_to_code_page(entry);
  // A leading '=' belongs to the name (the hidden "=C:=C:\..." entries of cmd.exe).
  const std::size_t equals = out.find('=', out.empty() ? 0 : 1);
  const std::size_t name_end = equals == std::string::npos ? out.size() : equals;
  for (std::size_t i = 0; i < name_end; ++i) {
    out[i] = upper_letter(out[i]);
  }
  return out;
}

namespace {

// The length of the "\\?\" prefix of a long path, if any.
std::size_t long_path_prefix(std::wstring_view path) {
  return path.substr(0, 4) == L"\\\\?\\" ? 4 : 0;
}

bool has_drive_letter(std::wstring_view path) {
  if (path.size() < 2 || path[1] != L':') {
    return false;
  }
  const wchar_t letter = path[0];
  return (letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z');
}

}  // namespace

int drive_number_of_path(std::wstring_view path) {
  path.remove_prefix(long_path_prefix(path));
  if (!has_drive_letter(path)) {
    return 2;
  }
  const wchar_t letter = path[0];
  return letter >= L'a' ? letter - L'a' : letter - L'A';
}

std::string directory_without_drive(std::wstring_view path) {
  path.remove_prefix(long_path_prefix(path));
  if (path.substr(0, 4) == L"UNC\\") {
    path.remove_prefix(3);
  }
  if (has_drive_letter(path)) {
    path.remove_prefix(2);
  }
  // The server of a network path is shown as the first name under the root.
  while (!path.empty() && (path[0] == L'\\' || path[0] == L'/')) {
    path.remove_prefix(1);
  }
  std::string out = "/" + wide_to_code_page(path);
  for (char& c : out) {
    if (c == '\\') {
      c = '/';
    }
  }
  return out;
}

std::string release_of_version(unsigned major, unsigned minor, unsigned build) {
  return std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(build);
}

std::wstring console_text_of(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte == '\r' || byte == '\n' || byte == '\t' || byte == '\b' || byte == '\a') {
      out += static_cast<wchar_t>(byte);
    } else {
      out += static_cast<wchar_t>(code_page_to_unicode(console_code_page(), byte));
    }
  }
  return out;
}

std::wstring console_glyphs_of(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    out += static_cast<wchar_t>(
        code_page_to_unicode(console_code_page(), static_cast<std::uint8_t>(c)));
  }
  return out;
}

}  // namespace kz
