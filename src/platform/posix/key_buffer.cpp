// The key buffer's rules: which bytes are a key, which wait for their rest and for how long,
// and which are the terminal's replies. Pure memory work over the buffer; the platform's key
// wait (key_input.cpp) reads the bytes and the clock and blocks until the answer's time.
#include "platform/posix/key_buffer.hpp"

#include "console/keys.hpp"

namespace kz {

namespace {

// What the bytes after those that d used are still part of: for a key or a drop, the rest of
// the sequence or character it began; after anything else a new key starts.
key_sequence continued_after(const key_decode& d) {
  return d.answer == key_answer::drop || d.answer == key_answer::key ? d.continues
                                                                     : key_sequence::none;
}

}  // namespace

namespace detail {

key_decode key_buffer_decode(const key_buffer& buffer, const key_buffer_context& context,
                             bool delay_passed) {
  return decode_key(buffer.bytes,
                    key_decoder_options{delay_passed, context.utf8, buffer.reports_expected > 0,
                                        buffer.sequence, context.terminal_keys});
}

key_take key_buffer_use(key_buffer& buffer, const key_buffer_context& context,
                        const key_decode& d) {
  buffer.sequence = continued_after(d);
  buffer.bytes.erase(0, d.length);
  if (d.answer == key_answer::key) {
    // Lines piped in end in a line feed where a terminal's Enter sends a carriage return.
    if (context.line_feed_is_enter && d.key_code == '\n') {
      return key_take{key_take_answer::key, keys::enter, 0};
    }
    return key_take{key_take_answer::key, d.key_code, 0};
  }
  if (d.answer == key_answer::cursor_report) {
    // A reply that came too late for its query.
    --buffer.reports_expected;
  }
  return key_take{};
}

}  // namespace detail

void key_buffer_receive(key_buffer& buffer, std::string_view bytes, std::int64_t now_ns) {
  // The rest of a character given up on is still its rest: those bytes are never controls.
  if (now_ns - buffer.last_byte_ns >= sequence_delay_ns &&
      buffer.sequence != key_sequence::character) {
    buffer.sequence = key_sequence::none;
  }
  buffer.bytes.append(bytes);
  buffer.last_byte_ns = now_ns;
}

key_take key_buffer_take_at(key_buffer& buffer, const key_buffer_context& context, bool flush,
                            std::int64_t now_ns) {
  return key_buffer_take(buffer, context, flush, [now_ns] { return now_ns; });
}

std::optional<screen_position> key_buffer_take_report(key_buffer& buffer,
                                                      const key_buffer_context& context) {
  std::size_t at = 0;
  key_sequence inside = buffer.sequence;
  while (at < buffer.bytes.size()) {
    const key_decode d =
        decode_key(std::string_view(buffer.bytes).substr(at),
                   key_decoder_options{false, context.utf8, true, inside, context.terminal_keys});
    if (d.answer == key_answer::need_more) {
      break;
    }
    if (d.answer == key_answer::cursor_report) {
      buffer.bytes.erase(at, d.length);
      --buffer.reports_expected;
      return screen_position{d.report_row - 1, d.report_column - 1};
    }
    inside = continued_after(d);
    at += d.length;
  }
  return std::nullopt;
}

std::optional<std::uint16_t> key_buffer_discard(key_buffer& buffer,
                                                const key_buffer_context& context,
                                                std::string_view bytes) {
  buffer.bytes.append(bytes);
  std::optional<std::uint16_t> last;
  for (;;) {
    // With flush the decoder never waits, so the clock is never asked.
    const key_take taken = key_buffer_take(buffer, context, true, [] { return std::int64_t{0}; });
    if (taken.answer != key_take_answer::key) {
      break;
    }
    last = taken.key_code;
  }
  buffer.bytes.clear();
  return last;
}

}  // namespace kz
