// Texts and numbers: the comparison rule, trimming, slicing, searching and the number fields.
// Pure memory work on the code page's bytes; bytes compare unsigned. The only way out of here is
// the runtime error of an over-long join; nothing touches the terminal or the environment.
#include "text.hpp"

#include <algorithm>
#include <charconv>

#include "console.hpp"

namespace kz {

namespace {

constexpr std::size_t max_join = 254;  // a joined text of 255 or more keeps this many
constexpr std::size_t max_text = 255;
constexpr std::size_t max_repeat = 256;

constexpr char blank = ' ';
constexpr std::string_view blanks_and_tabs = " \t";  // what trim_leading drops

unsigned char byte_of(char c) { return static_cast<unsigned char>(c); }

}  // namespace

bool only_blanks(std::string_view t) {
  return t.find_first_not_of(blank) == std::string_view::npos;
}

text_order compare_text(std::string_view left, std::string_view right) {
  const std::size_t common = std::min(left.size(), right.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (left[i] != right[i]) {
      return byte_of(left[i]) < byte_of(right[i]) ? text_order::less : text_order::greater;
    }
  }
  if (left.size() == right.size()) return text_order::equal;
  if (right.size() < left.size()) {
    return only_blanks(left.substr(common)) ? text_order::equal : text_order::greater;
  }
  // An empty variable must not pass for a blank one: "" is below " ".
  if (left.empty()) return text_order::less;
  return only_blanks(right.substr(common)) ? text_order::equal : text_order::less;
}

bool text_equal(std::string_view left, std::string_view right) {
  return compare_text(left, right) == text_order::equal;
}

bool is_blank(std::string_view t) {
  // A character the code page cannot hold (0x00, shown as '?') is a character, not a control.
  if (!t.empty() && t[0] == no_form_character) {
    return false;
  }
  return compare_text(t, " ") != text_order::greater;
}

int text_length(std::string_view t) { return static_cast<int>(t.size()); }

text concat_text(std::string_view head, std::string_view tail) {
  const bool too_long = head.size() + tail.size() > max_join;
  text joined;
  joined.reserve(std::min(head.size() + tail.size(), max_join));
  joined.append(head.substr(0, max_join));
  joined.append(tail.substr(0, max_join - joined.size()));
  if (too_long) runtime_error(303);
  return joined;
}

text to_upper(std::string_view t) {
  text upper(t);
  for (char& c : upper) {
    c = upper_letter(c);
  }
  return upper;
}

text trim_leading(std::string_view t) { return text(skip_leading(t)); }

std::string_view skip_leading(std::string_view t) {
  const std::size_t first = t.find_first_not_of(blanks_and_tabs);
  return first == std::string_view::npos ? std::string_view() : t.substr(first);
}

std::string_view skip_blanks_and_tabs(std::string_view t) {
  const std::string_view rest = skip_leading(t);
  return rest.substr(0, rest.find_last_not_of(blanks_and_tabs) + 1);
}

text trim_trailing(std::string_view t) {
  const std::size_t last = t.find_last_not_of(blank);
  return last == std::string_view::npos ? text() : text(t.substr(0, last + 1));
}

text alltrim(std::string_view t) {
  // Trailing blanks first, so that a tab before them survives as the last character.
  const std::size_t last = t.find_last_not_of(blank);
  if (last == std::string_view::npos) return text();
  return trim_leading(t.substr(0, last + 1));
}

text text_slice(std::string_view t, int start, int count) {
  if (start <= 0 || static_cast<std::size_t>(start) > t.size() || count <= 0) return text();
  return text(t.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(count)));
}

text left_text(std::string_view t, unsigned n) {
  return text(t.substr(0, std::min<std::size_t>(n, max_join)));
}

text blank_text(int n) {
  return text(static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(max_text))), blank);
}

text repeat_text(std::string_view t, int n) {
  if (t.empty() || n <= 0) return text();
  std::size_t times = static_cast<std::size_t>(n);
  if (t.size() * times >= max_repeat) times = max_repeat / t.size();
  text repeated;
  repeated.reserve(t.size() * times);
  for (std::size_t i = 0; i < times; ++i) repeated.append(t);
  return repeated;
}

text code_to_text(std::uint16_t code) {
  const char c = static_cast<char>(code & 0xFF);
  return c == '\0' ? text() : text(1, c);
}

int text_to_code(std::string_view t) { return t.empty() ? 0 : byte_of(t.front()); }

int find_text(std::string_view needle, std::string_view haystack) {
  if (needle.empty() || haystack.empty()) return 0;
  // Characters the code page cannot hold all look alike there, but no two are known to be the
  // same: a needle with one is found nowhere (a DEFAULT key of one answers nothing).
  if (needle.find(no_form_character) != std::string_view::npos) return 0;
  const std::size_t at = haystack.find(needle);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

bool contains_text(std::string_view haystack, std::string_view needle) {
  return find_text(needle, haystack) != 0;
}

std::int32_t text_to_long(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == blank) ++i;
  unsigned base = 10;
  // A leading 0 is dropped even without an x after it, so "0-5" still reads its sign.
  if (i < t.size() && t[i] == '0') {
    ++i;
    if (i < t.size() && t[i] == 'x') {
      ++i;
      base = 16;
    }
  }
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    negative = t[i] == '-';
    ++i;
  }
  std::uint32_t value = 0;  // unsigned, so that overflow wraps as a 32-bit register does
  for (; i < t.size(); ++i) {
    const char c = t[i];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else {
      break;
    }
    value = value * base + digit;
  }
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

text long_to_text(std::int32_t v) {
  char buf[12];
  const auto result = std::to_chars(buf, buf + sizeof buf, v);
  return text(buf, result.ptr);
}

text number_to_field(std::int64_t v, int width) {
  if (width <= 0) return text();
  char buf[21];
  const auto result = std::to_chars(buf, buf + sizeof buf, v);
  const std::size_t length = static_cast<std::size_t>(result.ptr - buf);
  const std::size_t field = std::min(static_cast<std::size_t>(width), max_text);
  // A number wider than its field is shown whole: a cut number would be a different number.
  text out(field > length ? field - length : 0, blank);
  out.append(buf, length);
  return out;
}

text picture_format(std::uint64_t v, std::string_view picture) {
  char buf[20];
  const auto converted = std::to_chars(buf, buf + sizeof buf, v);
  const std::string_view digits(buf, static_cast<std::size_t>(converted.ptr - buf));

  // Too many digits for the picture: more digit groups at its left end, never asterisks.
  std::size_t places = static_cast<std::size_t>(std::count(picture.begin(), picture.end(), '9'));
  std::size_t added_groups = 0;
  while (places < digits.size()) {
    places += 3;
    ++added_groups;
  }
  text pattern;
  pattern.reserve(added_groups * 4 + picture.size());
  for (std::size_t g = 0; g < added_groups; ++g) {
    pattern.append(g + 1 == added_groups && picture.empty() ? "999" : "999,");
  }
  pattern.append(picture);

  // Right to left over the picture; 'next' counts the digits still to place.
  text out(pattern.size(), blank);
  std::size_t next = digits.size();
  for (std::size_t i = pattern.size(); i-- > 0;) {
    if (pattern[i] == '9') {
      if (next > 0) out[i] = digits[--next];
    } else if (next > 0) {
      out[i] = pattern[i];
    }
  }

  // A widened field runs on to the right of its column, not with a gap before the number.
  if (added_groups > 0) {
    // Everything before the first digit is blank: the number starts the field.
    out.erase(0, out.find_first_not_of(blank));
  }
  return out;
}

text fixed(std::string_view t, std::size_t capacity) { return text(t.substr(0, capacity)); }

}  // namespace kz
