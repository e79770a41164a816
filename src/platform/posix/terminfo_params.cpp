// The parameter reader for the repeat capability: a stack machine over the capability's bytes,
// one step per operation. It only builds bytes; it never sends them or reads the entry.
#include "platform/posix/terminfo_params.hpp"

#include <array>
#include <cstddef>

namespace kz {

namespace {

// A value on the stack: the glyph (%p1), which only %c may send, or a number.
struct param_value {
  bool is_glyph = false;
  int number = 0;
};

class repeat_reader {
 public:
  repeat_reader(std::string& out, std::string_view capability, std::string_view glyph, int count)
      : out_(out), capability_(capability), glyph_(glyph), count_(count) {}

  bool run() {
    for (at_ = 0; at_ < capability_.size(); ++at_) {
      const bool read = capability_[at_] == '%' ? operation() : literal(capability_[at_]);
      if (!read) {
        return false;
      }
    }
    return glyphs_written_ == 1;
  }

 private:
  // ESC and the sequence's own bytes only; a capability never gets to send other controls.
  bool literal(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 && b != 0x1B) {
      return false;
    }
    out_ += c;
    return true;
  }

  // The operation after a '%'.
  bool operation() {
    if (++at_ >= capability_.size()) {
      return false;
    }
    const char op = capability_[at_];
    switch (op) {
      case '%':
        out_ += '%';
        return true;
      case 'p':
        return push_parameter();
      case '{':
        return push_constant();
      case '+':
      case '-':
        return arithmetic(op);
      case 'c':
        return put_character();
      case 'd':
        return put_decimal();
      default:
        return false;
    }
  }

  // %p1 is the glyph, %p2 the count.
  bool push_parameter() {
    if (++at_ >= capability_.size()) {
      return false;
    }
    if (capability_[at_] == '1') {
      return push(param_value{true, 0});
    }
    if (capability_[at_] == '2') {
      return push(param_value{false, count_});
    }
    return false;
  }

  // %{n}: a decimal constant.
  bool push_constant() {
    int n = 0;
    std::size_t j = at_ + 1;
    while (j < capability_.size() && capability_[j] >= '0' && capability_[j] <= '9' && n < 100000) {
      n = n * 10 + (capability_[j] - '0');
      ++j;
    }
    if (j == at_ + 1 || j >= capability_.size() || capability_[j] != '}' ||
        !push(param_value{false, n})) {
      return false;
    }
    at_ = j;
    return true;
  }

  bool arithmetic(char op) {
    param_value a;
    param_value b;
    if (!pop(b) || !pop(a) || a.is_glyph || b.is_glyph) {
      return false;
    }
    // Two were taken off, so there is room for one.
    push(param_value{false, op == '+' ? a.number + b.number : a.number - b.number});
    return true;
  }

  // %c: the glyph, or a printable character by its number.
  bool put_character() {
    param_value a;
    if (!pop(a)) {
      return false;
    }
    if (a.is_glyph) {
      out_ += glyph_;
      ++glyphs_written_;
      return true;
    }
    if (a.number >= 0x20 && a.number < 0x7F) {
      out_ += static_cast<char>(a.number);
      return true;
    }
    return false;
  }

  bool put_decimal() {
    param_value a;
    if (!pop(a) || a.is_glyph || a.number < 0) {
      return false;
    }
    out_ += std::to_string(a.number);
    return true;
  }

  bool push(param_value v) {
    if (depth_ == stack_.size()) {
      return false;
    }
    stack_[depth_++] = v;
    return true;
  }

  bool pop(param_value& v) {
    if (depth_ == 0) {
      return false;
    }
    v = stack_[--depth_];
    return true;
  }

  std::string& out_;
  std::string_view capability_;
  std::string_view glyph_;
  int count_;
  std::size_t at_ = 0;
  std::array<param_value, 8> stack_{};
  std::size_t depth_ = 0;
  int glyphs_written_ = 0;
};

}  // namespace

bool terminfo_expand_repeat(std::string& out, std::string_view capability, std::string_view glyph,
                            int count) {
  return repeat_reader(out, capability, glyph, count).run();
}

}  // namespace kz
