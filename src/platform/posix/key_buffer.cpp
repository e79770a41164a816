// The key buffer's rules: which bytes are a key, which wait for their rest and for how long,
// and which are the terminal's replies. Pure memory work over the buffer; the platform's key
// wait (key_input.cpp) reads the bytes and the clock and blocks until the answer's time.
#include "platform/posix/key_buffer.hpp"

#include <algorithm>

#include "console/keys.hpp"

namespace kz {

namespace {

// What the bytes after those that d used are still part of: for a key or a drop, the rest of
// the sequence or character it began; after anything else a new key starts.
key_sequence continued_after(const key_decode& d) {
  return d.answer == key_answer::drop || d.answer == key_answer::key ? d.continues
                                                                     : key_sequence::none;
}

// Takes length bytes out at the offset, and their part of the arrivals.
void erase_bytes(key_buffer& buffer, std::size_t at, std::size_t length) {
  buffer.bytes.erase(at, length);
  auto part = buffer.arrivals.begin();
  while (part != buffer.arrivals.end() && at >= part->length) {
    at -= part->length;
    ++part;
  }
  while (length > 0 && part != buffer.arrivals.end()) {
    const std::size_t taken = std::min(length, part->length - at);
    part->length -= taken;
    length -= taken;
    at = 0;
    part = part->length == 0 ? buffer.arrivals.erase(part) : part + 1;
  }
}

// A sequence is over once no byte of it came for the sequence delay; the rest of a character
// given up on is still its rest: those bytes are never controls.
void end_sequence_after_gap(key_buffer& buffer, std::int64_t gap_ns) {
  if (gap_ns >= sequence_delay_ns && buffer.sequence != key_sequence::character) {
    buffer.sequence = key_sequence::none;
  }
}

}  // namespace

namespace detail {

key_decode key_buffer_decode(const key_buffer& buffer, const key_buffer_context& context,
                             std::size_t length, bool delay_passed) {
  return decode_key(std::string_view(buffer.bytes).substr(0, length),
                    key_decoder_options{delay_passed, context.utf8, buffer.reports_expected > 0,
                                        buffer.sequence, context.terminal_keys});
}

key_take key_buffer_use(key_buffer& buffer, const key_buffer_context& context,
                        const key_decode& d) {
  buffer.sequence = continued_after(d);
  // Where what the decode used ends with a part, the next part came on its own.
  std::size_t used = 0;
  for (std::size_t part = 0; part + 1 < buffer.arrivals.size() && used < d.length; ++part) {
    used += buffer.arrivals[part].length;
    if (used == d.length) {
      end_sequence_after_gap(buffer, buffer.arrivals[part + 1].at_ns - buffer.arrivals[part].at_ns);
    }
  }
  erase_bytes(buffer, 0, d.length);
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
  if (bytes.empty()) {
    return;
  }
  // With bytes before them, the gap counts once those are taken (key_buffer_use).
  if (buffer.bytes.empty()) {
    end_sequence_after_gap(buffer, now_ns - buffer.last_byte_ns);
  }
  buffer.bytes.append(bytes);
  if (!buffer.arrivals.empty() && buffer.arrivals.back().at_ns == now_ns) {
    buffer.arrivals.back().length += bytes.size();
  } else {
    buffer.arrivals.push_back(key_arrival{bytes.size(), now_ns});
  }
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
      erase_bytes(buffer, at, d.length);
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
  // Read just now, with what came last.
  key_buffer_receive(buffer, bytes, buffer.last_byte_ns);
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
  buffer.arrivals.clear();
  return last;
}

}  // namespace kz
