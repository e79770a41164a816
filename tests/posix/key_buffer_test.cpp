// The key buffer and its delays: when a lone ESC is the Esc key, how long a begun sequence
// waits for its rest, what a wait is told to wait for, the terminal's replies among the keys,
// and the poll time-out that a wait is made of. Time is given, never waited for.
#include "platform/posix/key_buffer.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "console/keys.hpp"
#include "platform/posix/clock.hpp"

namespace {

using kz::key_buffer;
using kz::key_buffer_context;
using kz::key_take_answer;
using kz::ns_per_ms;

constexpr std::int64_t ms = ns_per_ms;

struct arrival {
  std::int64_t at_ms;
  std::string bytes;
};

struct take_case {
  const char* name;
  std::vector<arrival> arrivals;
  std::int64_t now_ms;
  key_take_answer answer;
  std::uint16_t key = 0;
  // For a wait: until when, in ms after the first arrival.
  std::int64_t until_ms = 0;
};

// Each case: the bytes come at their times (a large base, as the monotonic clock gives), the
// buffer is asked once at now_ms.
void expect_takes(const std::vector<take_case>& cases, const key_buffer_context& context = {}) {
  constexpr std::int64_t base = 1'000'000 * ms;
  for (const take_case& c : cases) {
    key_buffer buffer;
    for (const arrival& a : c.arrivals) {
      kz::key_buffer_receive(buffer, a.bytes, base + a.at_ms * ms);
    }
    const auto taken = kz::key_buffer_take_at(buffer, context, false, base + c.now_ms * ms);
    EXPECT_EQ(taken.answer, c.answer) << c.name;
    if (c.answer == key_take_answer::key) {
      EXPECT_EQ(taken.key_code, c.key) << c.name;
    }
    if (c.answer == key_take_answer::wait) {
      EXPECT_EQ(taken.wait_until_ns, base + c.until_ms * ms) << c.name;
    }
  }
}

TEST(KeyBuffer, DelaysOfALoneEscAndOfABegunSequence) {
  using kz::keys::esc;
  using kz::keys::up;
  const auto wait = key_take_answer::wait;
  const auto key = key_take_answer::key;
  const auto nothing = key_take_answer::nothing;
  expect_takes({
      {"a letter is a key at once", {{0, "a"}}, 0, key, 'a'},
      {"a lone ESC waits for its delay", {{0, "\x1b"}}, 0, wait, 0, 30},
      {"a lone ESC is still waiting just before its delay", {{0, "\x1b"}}, 29, wait, 0, 30},
      {"a lone ESC is Esc once its delay passed", {{0, "\x1b"}}, 30, key, esc},
      {"a lone ESC is Esc 50 ms on", {{0, "\x1b"}}, 50, key, esc},
      {"ESC and a letter within the delay is Alt",
       {{0, "\x1b"}, {20, "x"}},
       20,
       key,
       kz::alt_key('x')},
      {"ESC [ waits for the sequence delay", {{0, "\x1b["}}, 0, wait, 0, 200},
      {"ESC O waits for the sequence delay", {{0, "\x1bO"}}, 150, wait, 0, 200},
      {"ESC ] waits for the sequence delay", {{0, "\x1b]0;title"}}, 199, wait, 0, 200},
      {"ESC P waits for the sequence delay", {{0, "\x1bPq"}}, 199, wait, 0, 200},
      {"the delay counts from the last byte", {{0, "\x1b["}, {150, "1"}}, 250, wait, 0, 350},
      {"a sequence cut by a slow link is whole 199 ms on",
       {{0, "\x1b["}, {199, "A"}},
       199,
       key,
       up},
      {"ESC O split after ESC is whole", {{0, "\x1b"}, {10, "O"}, {150, "A"}}, 150, key, up},
      {"a begun sequence is dropped once its delay passed", {{0, "\x1b["}}, 200, nothing},
      {"no bytes, nothing", {}, 0, nothing},
  });
  key_buffer_context utf8;
  utf8.utf8 = true;
  expect_takes(
      {
          {"a cut UTF-8 character waits for the sequence delay", {{0, "\xc3"}}, 10, wait, 0, 200},
          {"its rest within the delay makes it whole", {{0, "\xc3"}, {20, "\xa9"}}, 20, key, 0x82},
          {"its rest 60 ms on, in the range of the 8-bit controls, makes it whole",
           {{0, "\xc3"}, {60, "\x87"}},
           60,
           key,
           0x80},
          {"a character of three bytes, one at a time",
           {{0, "\xe2"}, {60, "\x95"}, {120, "\x90"}},
           120,
           key,
           0xCD},
          {"given up on, its first byte is kept as it is", {{0, "\xc3"}}, 200, key, 0xC3},
          {"CSI typed as U+009B waits for the sequence delay", {{0, "\xc2\x9b"}}, 60, wait, 0, 200},
          {"CSI as U+009B and B 60 ms on is Down",
           {{0, "\xc2\x9b"}, {60, "B"}},
           60,
           key,
           kz::keys::down},
          {"ESC [ and B 60 ms on is Down", {{0, "\x1b["}, {60, "B"}}, 60, key, kz::keys::down},
          {"U+009B cut after its first byte, then the rest and B",
           {{0, "\xc2"}, {60, "\x9b"}, {120, "B"}},
           120,
           key,
           kz::keys::down},
      },
      utf8);
  // Outside UTF-8 the byte 0x9B is also a code page character (437's cent sign): it waits only
  // the escape delay for a sequence's rest.
  expect_takes({
      {"0x9B alone waits the escape delay", {{0, "\x9b"}}, 10, wait, 0, 30},
      {"0x9B alone is its character once the delay passed", {{0, "\x9b"}}, 30, key, 0x9B},
      {"0x9B and B within the delay is Down", {{0, "\x9b"}, {20, "B"}}, 20, key, kz::keys::down},
  });
}

// The keys of bytes as they came, taken either at once (as a key wait does, at each arrival and
// at the end of each wait it is told) or all together long after (as after beeps for keys
// refused before them): the same keys either way.
std::vector<std::uint16_t> keys_taken_as_they_come(const std::vector<arrival>& arrivals,
                                                   const key_buffer_context& context) {
  key_buffer buffer;
  std::vector<std::uint16_t> keys;
  for (std::size_t i = 0; i <= arrivals.size(); ++i) {
    // What is due before the next bytes come.
    std::int64_t now = i > 0 ? arrivals[i - 1].at_ms * ms : 0;
    for (;;) {
      const auto taken = kz::key_buffer_take_at(buffer, context, false, now);
      if (taken.answer == key_take_answer::key) {
        keys.push_back(taken.key_code);
        continue;
      }
      if (taken.answer == key_take_answer::wait &&
          (i == arrivals.size() || taken.wait_until_ns <= arrivals[i].at_ms * ms)) {
        now = taken.wait_until_ns;
        continue;
      }
      break;
    }
    if (i < arrivals.size()) {
      kz::key_buffer_receive(buffer, arrivals[i].bytes, arrivals[i].at_ms * ms);
    }
  }
  return keys;
}

std::vector<std::uint16_t> keys_taken_late(const std::vector<arrival>& arrivals,
                                           const key_buffer_context& context,
                                           std::int64_t late_ms) {
  key_buffer buffer;
  for (const arrival& a : arrivals) {
    kz::key_buffer_receive(buffer, a.bytes, a.at_ms * ms);
  }
  std::vector<std::uint16_t> keys;
  for (;;) {
    const auto taken = kz::key_buffer_take_at(buffer, context, false, late_ms * ms);
    if (taken.answer != key_take_answer::key) {
      EXPECT_NE(taken.answer, key_take_answer::wait);
      return keys;
    }
    keys.push_back(taken.key_code);
  }
}

TEST(KeyBuffer, KeysAreJudgedByWhenTheirBytesCameNotWhenTaken) {
  using kz::alt_key;
  using kz::keys::del;
  using kz::keys::esc;
  using kz::keys::f1;
  const std::string long_csi_start = "abcd\x1b[" + std::string(250, '1');
  const std::string long_string = "\x1b]" + std::string(kz::longest_kept_sequence + 10, 'x');
  struct late_case {
    const char* name;
    std::vector<arrival> arrivals;
    std::vector<std::uint16_t> keys;
    bool utf8 = false;
  };
  for (const late_case& c : std::vector<late_case>{
           {"ESC O and P 20 ms on is F1", {{0, "\x1bO"}, {20, "P"}}, {f1}},
           {"ESC O and P 220 ms on is Alt+O and P",
            {{0, "\x1bO"}, {220, "P"}},
            {alt_key('O'), 'P'}},
           {"ESC [ and 3~ 20 ms on is Delete", {{0, "ab\x1b["}, {20, "3~"}}, {'a', 'b', del}},
           {"ESC and x 20 ms on is Alt+x", {{0, "\x1b"}, {20, "x"}}, {alt_key('x')}},
           {"ESC and x 40 ms on is Esc and x", {{0, "\x1b"}, {40, "x"}}, {esc, 'x'}},
           {"a character's two bytes 20 ms apart", {{0, "\xc3"}, {20, "\xa9"}}, {0x82}, true},
           {"a long CSI cut between two reads is dropped whole",
            {{0, long_csi_start}, {0, std::string(50, '1') + "B"}, {10, "e"}},
            {'a', 'b', 'c', 'd', 'e'}},
           {"the same with its rest 150 ms on",
            {{0, long_csi_start}, {150, std::string(50, '1') + "B"}},
            {'a', 'b', 'c', 'd'}},
           {"a long string's rest 100 ms on is still the string",
            {{0, long_string}, {100, "yz"}},
            {}},
           {"a long string's rest 250 ms on is keys", {{0, long_string}, {250, "yz"}}, {'y', 'z'}},
           {"the rest of a character given up on is no control",
            {{0, "\xd0"}, {250, "\x9dyn"}},
            {0xD0, 'y', 'n'},
            true},
       }) {
    key_buffer_context context;
    context.utf8 = c.utf8;
    EXPECT_EQ(keys_taken_as_they_come(c.arrivals, context), c.keys) << c.name;
    for (const std::int64_t late_ms : {480, 5000}) {
      EXPECT_EQ(keys_taken_late(c.arrivals, context, late_ms), c.keys) << c.name << ", " << late_ms;
    }
  }
}

// The rest of a character whose first byte was given up on is never read as an 8-bit control
// (0x9D would begin an OSC string and swallow the keys after it), however late it comes.
TEST(KeyBuffer, TheRestOfACharacterGivenUpOnIsNoControl) {
  key_buffer_context utf8;
  utf8.utf8 = true;
  for (const std::int64_t late_ms : {250, 1000}) {
    key_buffer buffer;
    kz::key_buffer_receive(buffer, "\xd0", 0);
    EXPECT_EQ(kz::key_buffer_take_at(buffer, utf8, false, 200 * ms).key_code, 0xD0);
    kz::key_buffer_receive(buffer, "\x9dyn", late_ms * ms);
    EXPECT_EQ(kz::key_buffer_take_at(buffer, utf8, false, late_ms * ms).key_code, 'y') << late_ms;
    EXPECT_EQ(kz::key_buffer_take_at(buffer, utf8, false, late_ms * ms).key_code, 'n') << late_ms;
  }
}

// The lone ESC's delay is short enough to feel at once and long enough for the rest of a
// sequence on a local terminal; a begun sequence waits far longer, for a slow link.
TEST(KeyBuffer, DelaysAreInTheirRanges) {
  for (const char* bytes : {"\x1b", "\x1b[", "\x1bO", "\x1b]", "\x1bP"}) {
    key_buffer buffer;
    kz::key_buffer_receive(buffer, bytes, 0);
    const auto taken = kz::key_buffer_take_at(buffer, {}, false, 0);
    ASSERT_EQ(taken.answer, key_take_answer::wait) << bytes;
    if (std::string(bytes) == "\x1b") {
      EXPECT_GE(taken.wait_until_ns, 25 * ms);
      EXPECT_LE(taken.wait_until_ns, 50 * ms);
    } else {
      EXPECT_GE(taken.wait_until_ns, 200 * ms) << bytes + 1;
    }
  }
}

TEST(KeyBuffer, FlushAndEndOfInputNeverWait) {
  key_buffer buffer;
  kz::key_buffer_receive(buffer, "a\x1b", 0);
  EXPECT_EQ(kz::key_buffer_take_at(buffer, {}, true, 0).key_code, 'a');
  const auto taken = kz::key_buffer_take_at(buffer, {}, true, 0);
  EXPECT_EQ(taken.answer, key_take_answer::key);
  EXPECT_EQ(taken.key_code, kz::keys::esc);
  EXPECT_TRUE(buffer.bytes.empty());
}

TEST(KeyBuffer, TheClockIsReadOnlyForACutSequence) {
  key_buffer buffer;
  kz::key_buffer_receive(buffer, "ab", 0);
  int readings = 0;
  const auto clock = [&readings] {
    ++readings;
    return std::int64_t{0};
  };
  EXPECT_EQ(kz::key_buffer_take(buffer, {}, false, clock).key_code, 'a');
  EXPECT_EQ(kz::key_buffer_take(buffer, {}, false, clock).key_code, 'b');
  EXPECT_EQ(readings, 0);
}

TEST(KeyBuffer, ASequenceLeftUnfinishedForTheDelayIsOver) {
  // A control string too long to keep is dropped as it comes; its rest is skipped through its
  // end while it keeps coming, and taken as keys once it stopped for the sequence delay.
  const std::string long_string = "\x1b]" + std::string(kz::longest_kept_sequence + 10, 'x');
  for (const auto& [name, gap_ms, key] :
       std::vector<std::tuple<const char*, std::int64_t, key_take_answer>>{
           {"the rest soon after is still the string", 100, key_take_answer::nothing},
           {"bytes after the sequence delay are keys", 200, key_take_answer::key},
       }) {
    key_buffer buffer;
    kz::key_buffer_receive(buffer, long_string, 0);
    EXPECT_EQ(kz::key_buffer_take_at(buffer, {}, false, 0).answer, key_take_answer::nothing)
        << name;
    kz::key_buffer_receive(buffer, "yz", gap_ms * ms);
    EXPECT_EQ(kz::key_buffer_take_at(buffer, {}, false, gap_ms * ms).answer, key) << name;
  }
}

TEST(KeyBuffer, LineFeedIsEnterOnlyFromAPipe) {
  for (const bool piped : {false, true}) {
    key_buffer buffer;
    kz::key_buffer_receive(buffer, "\n", 0);
    key_buffer_context context;
    context.line_feed_is_enter = piped;
    EXPECT_EQ(kz::key_buffer_take_at(buffer, context, false, 0).key_code,
              piped ? kz::keys::enter : std::uint16_t{'\n'});
  }
}

TEST(KeyBuffer, CursorReportsAmongTheKeys) {
  // The reply to a query is taken out wherever it stands; the keys around it stay.
  key_buffer buffer;
  buffer.reports_expected = 1;
  kz::key_buffer_receive(buffer, "a\x1b[5;10Rb", 0);
  EXPECT_EQ(kz::key_buffer_take_report(buffer, {}), (kz::screen_position{4, 9}));
  EXPECT_EQ(buffer.bytes, "ab");
  EXPECT_EQ(buffer.reports_expected, 0);
  EXPECT_EQ(kz::key_buffer_take_report(buffer, {}), std::nullopt);

  // A reply that came too late for its query is no key.
  key_buffer late;
  late.reports_expected = 1;
  kz::key_buffer_receive(late, "\x1b[5;10Rq", 0);
  EXPECT_EQ(kz::key_buffer_take_at(late, {}, false, 0).key_code, 'q');
  EXPECT_EQ(late.reports_expected, 0);
}

TEST(KeyBuffer, TypeAheadIsDiscardedWhole) {
  key_buffer buffer;
  kz::key_buffer_receive(buffer, "x", 0);
  EXPECT_EQ(kz::key_buffer_discard(buffer, {}, "y\x1b[B\x1b"), kz::keys::esc);
  EXPECT_TRUE(buffer.bytes.empty());
  EXPECT_EQ(kz::key_buffer_discard(buffer, {}, ""), std::nullopt);
  EXPECT_EQ(kz::key_buffer_discard(buffer, {}, "\x1b["), std::nullopt);
}

// A wait is made of poll time-outs in whole milliseconds: one computed as 0 while the deadline
// is still ahead would return at once, again and again, until the deadline, a spinning CPU.
TEST(PollTimeout, NeverZeroBeforeTheDeadline) {
  struct timeout_case {
    const char* name;
    std::optional<std::int64_t> until_ns;
    std::int64_t now_ns;
    int expected;
  };
  const std::int64_t now = 5'000 * ms;
  for (const timeout_case& c : std::vector<timeout_case>{
           {"no deadline waits for ever", std::nullopt, now, -1},
           {"a deadline passed", now - 1, now, 0},
           {"a deadline reached", now, now, 0},
           {"one nanosecond ahead", now + 1, now, 1},
           {"half a millisecond ahead", now + ms / 2, now, 1},
           {"one millisecond ahead", now + ms, now, 1},
           {"a little over one millisecond", now + ms + 1, now, 2},
           {"29.9 ms, an escape delay's rest", now + 29 * ms + 900'000, now, 30},
           {"beyond what poll can take", now + std::int64_t{INT_MAX} * 2 * ms, now, INT_MAX},
       }) {
    EXPECT_EQ(kz::clock_poll_timeout(c.until_ns, c.now_ns), c.expected) << c.name;
  }
  // Every time-out before the deadline reaches it: the wait never wakes early.
  for (std::int64_t ahead = 1; ahead < 3 * ms; ahead += 37'000) {
    const int timeout = kz::clock_poll_timeout(now + ahead, now);
    EXPECT_GT(timeout, 0) << ahead;
    EXPECT_GE(timeout * ms, ahead) << ahead;
  }
}

}  // namespace
