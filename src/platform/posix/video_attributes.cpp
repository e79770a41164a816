// PC attributes as video attributes: the brightness of the PC's sixteen colours decides what
// stands in reverse, and the entry's own strings say how.
#include "platform/posix/video_attributes.hpp"

#include <array>
#include <string_view>
#include <vector>

namespace kz {

namespace {

// The brightness of each PC colour as a PC colour screen shows it (the luma of its red, green
// and blue, out of 1000): blue 1 is dark, light grey 7 bright, 8 to 15 the bright forms.
constexpr std::array<int, 16> brightness = {
    0,     // black
    76,    // blue
    391,   // green
    467,   // cyan
    199,   // red
    275,   // magenta
    395,   // brown
    667,   // light grey
    333,   // dark grey
    409,   // light blue
    725,   // light green
    801,   // light cyan
    533,   // light red
    609,   // light magenta
    924,   // yellow
    1000,  // white
};

constexpr std::string_view ansi_reverse = "\x1b[7m";
constexpr std::string_view ansi_bold = "\x1b[1m";
constexpr std::string_view ansi_reset = "\x1b[0m";

// An ANSI rendition sequence, ESC [ digits and semicolons m, its padding characters aside.
bool ansi_rendition(std::string_view s) {
  while (!s.empty() && s.back() == '\0') {
    s.remove_suffix(1);
  }
  if (s.size() < 3 || s.substr(0, 2) != "\x1b[" || s.back() != 'm') {
    return false;
  }
  for (const char c : s.substr(2, s.size() - 3)) {
    if ((c < '0' || c > '9') && c != ';') {
      return false;
    }
  }
  return true;
}

// The number of parameters a colour parameter takes with it: 38 and 48 carry a colour of their
// own (5;n, or 2;r;g;b).
std::size_t colour_parameter_span(const std::vector<std::string_view>& parameters, std::size_t at) {
  if (at + 1 < parameters.size() && parameters[at + 1] == "5") {
    return 3;
  }
  if (at + 1 < parameters.size() && parameters[at + 1] == "2") {
    return 5;
  }
  return 1;
}

bool colour_parameter(std::string_view p) {
  int n = 0;
  for (const char c : p) {
    n = n * 10 + (c - '0');
    if (n > 999) {
      return false;
    }
  }
  return !p.empty() && ((n >= 30 && n <= 49) || (n >= 90 && n <= 107));
}

// An ANSI rendition of the entry without its colour parameters: some entries of terminals
// without colours give their standout or bold as a colour (xterm-pcolor's bold is ESC [ 1;43 m,
// linux-m1b's ESC [ 33 m). What is left of a string that sets an attribute is kept where it
// still sets one (ESC [ 1 m), dropped where it was a colour alone; a reset stays a reset.
std::string without_colours(std::string_view s, bool reset) {
  if (!ansi_rendition(s)) {
    return std::string(s);
  }
  std::size_t end = s.size();
  while (s[end - 1] == '\0') {
    --end;
  }
  const std::string_view body = s.substr(2, end - 3);
  std::vector<std::string_view> parameters;
  for (std::size_t from = 0;;) {
    const std::size_t semicolon = body.find(';', from);
    parameters.push_back(body.substr(from, semicolon - from));
    if (semicolon == std::string_view::npos) {
      break;
    }
    from = semicolon + 1;
  }
  std::string kept;
  std::size_t count = 0;
  for (std::size_t i = 0; i < parameters.size();) {
    if (colour_parameter(parameters[i])) {
      i +=
          parameters[i] == "38" || parameters[i] == "48" ? colour_parameter_span(parameters, i) : 1;
      continue;
    }
    if (count++ > 0) {
      kept += ';';
    }
    kept += parameters[i++];
  }
  if (count == 0 && !reset) {
    return std::string();
  }
  std::string out = "\x1b[" + kept + "m";
  out += s.substr(end);
  return out;
}

}  // namespace

video_attributes video_of_attribute(std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  return video_attributes{(attribute & 0x08) != 0, brightness[background] > brightness[foreground]};
}

video_strings video_strings_of_entry(const terminfo_facts& entry) {
  if (!entry.found) {
    return video_strings{std::string(ansi_reverse), std::string(ansi_bold),
                         std::string(ansi_reset)};
  }
  video_strings out;
  if (entry.magic_cookie >= 0) {
    return out;
  }
  const terminfo_strings& s = entry.strings;
  out.reverse = without_colours(s.reverse, false);
  if (out.reverse.empty()) {
    out.reverse = without_colours(s.standout, false);
  }
  out.bold = without_colours(s.bold, false);
  out.reset = without_colours(s.reset, true);
  if (out.reset.empty() && (out.reverse.empty() || ansi_rendition(out.reverse)) &&
      (out.bold.empty() || ansi_rendition(out.bold))) {
    out.reset = "\x1b[m";
  }
  if (out.reset.empty()) {
    out.reverse.clear();
    out.bold.clear();
  }
  return out;
}

void append_video_change(std::string& out, const video_strings& strings,
                         std::optional<video_attributes> from, video_attributes to) {
  // What the terminal can show of them; the rest is never asked of it.
  const auto shown = [&](video_attributes v) {
    v.reverse = v.reverse && !strings.reverse.empty();
    v.bold = v.bold && !strings.bold.empty();
    return v;
  };
  to = shown(to);
  if (from) {
    from = shown(*from);
  }
  if (from == to) {
    return;
  }
  const bool only_added = from && (!from->reverse || to.reverse) && (!from->bold || to.bold);
  if (!only_added) {
    out += strings.reset;
    from = video_attributes{};
  }
  if (to.reverse && !from->reverse) {
    out += strings.reverse;
  }
  if (to.bold && !from->bold) {
    out += strings.bold;
  }
}

}  // namespace kz
