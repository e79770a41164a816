// The terminal sequences that the presenter's decisions come out as: the cursor's moves in
// their shortest form (which form is shorter is presenter_cost's rule), the erases and the
// colours of a PC attribute. Pure work over numbers; what the terminal shows and where its
// cursor is are the presenter's record, not known here.
#include "platform/posix/presenter_sequences.hpp"

#include <array>
#include <charconv>

#include "platform/posix/presenter_cost.hpp"

namespace kz {

namespace {

// PC colour numbers (blue is 1) to ANSI colour numbers (red is 1).
constexpr std::array<int, 8> ansi_of_pc = {0, 4, 2, 6, 1, 5, 3, 7};

// One-byte moves: carriage return to column 1, backspace one column left, line feed one row
// down (only while the terminal does no output processing; never on the bottom row, where it
// scrolls).
constexpr char carriage_return = '\r';
constexpr char backspace = '\b';
constexpr char line_feed = '\n';

int decimal_digits(int value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

void append_number(std::string& out, int value) {
  std::array<char, 12> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), result.ptr);
}

// CSI with one count and its final byte; a count of 1 is left out (the default).
void append_csi(std::string& out, int count, char final_byte) {
  out += "\x1b[";
  if (count != 1) {
    append_number(out, count);
  }
  out += final_byte;
}

std::size_t csi_length(int count) {
  return 3 + (count != 1 ? static_cast<std::size_t>(decimal_digits(count)) : 0);
}

void append_colour_codes(std::string& out, int fg, int bg, bool with_fg, bool with_bg) {
  if (with_fg) {
    append_number(out, fg);
  }
  if (with_fg && with_bg) {
    out += ';';
  }
  if (with_bg) {
    append_number(out, bg);
  }
}

int foreground_code(std::uint8_t attribute) {
  return ((attribute & 0x08) != 0 ? 90 : 30) + ansi_of_pc[attribute & 0x07];
}

int background_code(std::uint8_t attribute) { return 40 + ansi_of_pc[(attribute >> 4) & 0x07]; }

// The vertical part of a relative move, from row to row.
void append_vertical(std::string& out, bool line_feed_moves_down, int from, int to) {
  if (to > from) {
    const int n = to - from;
    if (line_feed_moves_down && single_steps_shorter(n, csi_length(n))) {
      out.append(static_cast<std::size_t>(n), line_feed);
    } else {
      append_csi(out, n, 'B');
    }
  } else if (to < from) {
    append_csi(out, from - to, 'A');
  }
}

// The horizontal part of a relative move, within a row.
void append_horizontal(std::string& out, int from, int to) {
  if (to > from) {
    append_csi(out, to - from, 'C');
  } else if (to < from) {
    const int n = from - to;
    if (single_steps_shorter(n, csi_length(n))) {
      out.append(static_cast<std::size_t>(n), backspace);
    } else {
      append_csi(out, n, 'D');
    }
  }
}

}  // namespace

void sequence_cup(std::string& out, int row, int column) {
  out += "\x1b[";
  append_number(out, row + 1);
  if (column != 0) {
    out += ';';
    append_number(out, column + 1);
  }
  out += 'H';
}

void sequence_steps(std::string& out, int n, char final_byte) {
  if (n > 0) {
    append_csi(out, n, final_byte);
  }
}

void sequence_next_line(std::string& out) {
  out += carriage_return;
  out += line_feed;
}

void sequence_from_bottom_left(std::string& out, int up, int right) {
  out += carriage_return;
  out += "\x1b[999B";
  sequence_steps(out, up, 'A');
  sequence_steps(out, right, 'C');
}

void sequence_sgr(std::string& out, std::uint8_t attribute) {
  out += "\x1b[0;";
  append_colour_codes(out, foreground_code(attribute), background_code(attribute), true, true);
  out += 'm';
}

void sequence_sgr_change(std::string& out, int from, std::uint8_t to) {
  if (from == sgr_unknown) {
    sequence_sgr(out, to);
    return;
  }
  const int fg = foreground_code(to);
  const int bg = background_code(to);
  const bool from_default = from == sgr_default;
  const auto before = static_cast<std::uint8_t>(from);
  const bool with_fg = from_default || foreground_code(before) != fg;
  const bool with_bg = from_default || background_code(before) != bg;
  out += "\x1b[";
  append_colour_codes(out, fg, bg, with_fg, with_bg);
  out += 'm';
}

void sequence_erase_line(std::string& out) { out += "\x1b[K"; }

void sequence_erase_characters(std::string& out, int n) {
  out += "\x1b[";
  append_number(out, n);
  out += 'X';
}

std::string sequence_cheapest_move(std::optional<screen_position> at, screen_position to,
                                   bool line_feed_moves_down) {
  std::string best;
  if (at == to) {
    return best;
  }
  sequence_cup(best, to.row, to.column);
  if (at) {
    const screen_position from = *at;
    std::string relative;
    append_vertical(relative, line_feed_moves_down, from.row, to.row);
    append_horizontal(relative, from.column, to.column);
    if (move_shorter(relative.size(), best.size())) {
      best.swap(relative);
    }
    if (to.column < from.column) {
      std::string from_start(1, carriage_return);
      append_vertical(from_start, line_feed_moves_down, from.row, to.row);
      append_horizontal(from_start, 0, to.column);
      if (move_shorter(from_start.size(), best.size())) {
        best.swap(from_start);
      }
    }
  }
  return best;
}

}  // namespace kz
