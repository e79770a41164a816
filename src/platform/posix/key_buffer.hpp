// The key bytes read from the terminal and not yet taken, with the delay rules that tell a lone
// ESC from the start of a sequence cut by a slow link. A pure piece: the caller reads the bytes,
// says when they came and what time it is; nothing here reads, waits or looks at a clock.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/platform.hpp"
#include "platform/posix/key_decoder.hpp"
#include "platform/posix/terminfo.hpp"

namespace kz {

// A lone ESC is the Esc key when no further byte follows within this time.
inline constexpr std::int64_t escape_delay_ns = 30 * ns_per_ms;
// Once a sequence has begun (ESC [, ESC O, a string), its rest may come this late and still
// belong to it: a sequence split by a slow link is not cut into Esc and letters.
inline constexpr std::int64_t sequence_delay_ns = 200 * ns_per_ms;

// Bytes that came together: one read's worth.
struct key_arrival {
  std::size_t length = 0;
  std::int64_t at_ns = 0;
};

struct key_buffer {
  std::string bytes;
  // When each part of the bytes came, in their order; the lengths add up to the bytes'. A key
  // is judged by when its bytes came, not by when it is taken: keys wait here while the
  // program beeps for the one before.
  std::deque<key_arrival> arrivals;
  // When the last bytes came, also once they are taken.
  std::int64_t last_byte_ns = 0;
  // What the next bytes continue, after a sequence too long to keep was dropped in part.
  key_sequence sequence = key_sequence::none;
  // Cursor-position queries sent and not answered yet: their replies are no keys.
  int reports_expected = 0;
};

// What the buffer is decoded with.
struct key_buffer_context {
  bool utf8 = false;
  // Keys come from a pipe, not a terminal: a line feed is Enter.
  bool line_feed_is_enter = false;
  // The TERM entry's key strings.
  std::span<const terminfo_key> terminal_keys = {};
};

enum class key_take_answer {
  key,      // key_code is the next key
  wait,     // a cut sequence waits for its rest until wait_until_ns
  nothing,  // no bytes are left
};

struct key_take {
  key_take_answer answer = key_take_answer::nothing;
  std::uint16_t key_code = 0;
  std::int64_t wait_until_ns = 0;
};

// Bytes that came at now_ns. A sequence left unfinished for the sequence delay is over: these
// bytes start afresh (also when the bytes before them are taken later).
void key_buffer_receive(key_buffer& buffer, std::string_view bytes, std::int64_t now_ns);

// Takes the next key off the buffer's start; cursor reports and non-keys are removed. A cut
// sequence waits for its delay, counted from its last byte, unless flush says that nothing more
// will come; bytes already there that came after the delay are not its rest. now_ns() is
// called only when a cut sequence's delay has to be measured.
template <class Clock>
key_take key_buffer_take(key_buffer& buffer, const key_buffer_context& context, bool flush,
                         Clock&& now_ns);

// The same, at a time already known.
key_take key_buffer_take_at(key_buffer& buffer, const key_buffer_context& context, bool flush,
                            std::int64_t now_ns);

// Takes the reply to a cursor-position query out of the buffer, wherever it stands among the
// keys (which stay); nullopt while none is complete. The place is 0-based.
std::optional<screen_position> key_buffer_take_report(key_buffer& buffer,
                                                      const key_buffer_context& context);

// Keys typed ahead, the bytes just read among them: everything is complete by now, so a
// trailing ESC is the Esc key. The buffer is left empty; the answer is the last key.
std::optional<std::uint16_t> key_buffer_discard(key_buffer& buffer,
                                                const key_buffer_context& context,
                                                std::string_view bytes);

namespace detail {
// One decode of the buffer's first length bytes.
key_decode key_buffer_decode(const key_buffer& buffer, const key_buffer_context& context,
                             std::size_t length, bool delay_passed);
// Removes what a decode used; the key it gave, if any.
key_take key_buffer_use(key_buffer& buffer, const key_buffer_context& context, const key_decode& d);
}  // namespace detail

template <class Clock>
key_take key_buffer_take(key_buffer& buffer, const key_buffer_context& context, bool flush,
                         Clock&& now_ns) {
  while (!buffer.bytes.empty()) {
    // The key at the start is decoded from the bytes that came in time for it: a cut sequence
    // takes the next bytes in only if they came within its delay.
    std::size_t parts = 1;
    std::size_t length = buffer.arrivals.front().length;
    key_decode d = detail::key_buffer_decode(buffer, context, length, false);
    while (d.answer == key_answer::need_more) {
      const std::int64_t delay = d.in_sequence ? sequence_delay_ns : escape_delay_ns;
      const std::int64_t came = buffer.arrivals[parts - 1].at_ns;
      if (parts < buffer.arrivals.size()) {
        if (buffer.arrivals[parts].at_ns - came < delay) {
          length += buffer.arrivals[parts++].length;
          d = detail::key_buffer_decode(buffer, context, length, false);
          continue;
        }
      } else if (!flush && now_ns() - came < delay) {
        return key_take{key_take_answer::wait, 0, came + delay};
      }
      d = detail::key_buffer_decode(buffer, context, length, true);
    }
    const key_take taken = detail::key_buffer_use(buffer, context, d);
    if (taken.answer == key_take_answer::key) {
      return taken;
    }
  }
  return key_take{};
}

}  // namespace kz
