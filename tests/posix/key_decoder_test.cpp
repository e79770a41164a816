// The key decoder: escape sequences of each terminal family, cut sequences, the lone ESC and
// its delay, unknown sequences dropped whole, UTF-8 input and the cursor-position report.
#include "platform/posix/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kz::decode_key;
using kz::key_answer;
using kz::key_decoder_options;

constexpr std::uint16_t f1 = 0x803B, f2 = 0x803C, f3 = 0x803D, f4 = 0x803E, f5 = 0x803F,
                        f6 = 0x8040, f7 = 0x8041, f8 = 0x8042, f9 = 0x8043, f10 = 0x8044,
                        f11 = 0x8085, f12 = 0x8086, home = 0x8047, up = 0x8048, pgup = 0x8049,
                        left = 0x804B, right = 0x804D, end = 0x804F, down = 0x8050, pgdn = 0x8051,
                        ins = 0x8052, del = 0x8053, shift_tab = 0x800F;

struct key_case {
  const char* name;
  std::string bytes;
  std::uint16_t key;
};

// Every row must decode whole: the key, and exactly its bytes used.
void expect_keys(const std::vector<key_case>& cases, bool utf8 = false) {
  for (const key_case& c : cases) {
    const auto d = decode_key(c.bytes, key_decoder_options{false, utf8, false});
    EXPECT_EQ(d.answer, key_answer::key) << c.name;
    EXPECT_EQ(d.key_code, c.key) << c.name;
    EXPECT_EQ(d.length, c.bytes.size()) << c.name;
  }
}

TEST(KeyDecoder, XtermKeys) {
  expect_keys({
      {"up, normal cursor keys", "\x1b[A", up},
      {"down, normal cursor keys", "\x1b[B", down},
      {"right, normal cursor keys", "\x1b[C", right},
      {"left, normal cursor keys", "\x1b[D", left},
      {"home, normal cursor keys", "\x1b[H", home},
      {"end, normal cursor keys", "\x1b[F", end},
      {"up, application cursor keys", "\x1bOA", up},
      {"down, application cursor keys", "\x1bOB", down},
      {"right, application cursor keys", "\x1bOC", right},
      {"left, application cursor keys", "\x1bOD", left},
      {"home, application cursor keys", "\x1bOH", home},
      {"end, application cursor keys", "\x1bOF", end},
      {"F1", "\x1bOP", f1},
      {"F2", "\x1bOQ", f2},
      {"F3", "\x1bOR", f3},
      {"F4", "\x1bOS", f4},
      {"F5", "\x1b[15~", f5},
      {"F6", "\x1b[17~", f6},
      {"F7", "\x1b[18~", f7},
      {"F8", "\x1b[19~", f8},
      {"F9", "\x1b[20~", f9},
      {"F10", "\x1b[21~", f10},
      {"F11", "\x1b[23~", f11},
      {"F12", "\x1b[24~", f12},
      {"insert", "\x1b[2~", ins},
      {"delete", "\x1b[3~", del},
      {"page up", "\x1b[5~", pgup},
      {"page down", "\x1b[6~", pgdn},
      {"shift tab", "\x1b[Z", shift_tab},
      {"keypad enter, application keypad", "\x1bOM", 13},
      {"ctrl up", "\x1b[1;5A", up},
      {"shift end", "\x1b[1;2F", end},
      {"alt left", "\x1b[1;3D", left},
      {"shift F1", "\x1b[1;2P", f1},
      {"ctrl F4", "\x1b[1;5S", f4},
      {"ctrl delete", "\x1b[3;5~", del},
      {"shift F12", "\x1b[24;2~", f12},
      {"old xterm ctrl up in SS3", "\x1bO5A", up},
  });
}

TEST(KeyDecoder, Vt220Keys) {
  expect_keys({
      {"find as home", "\x1b[1~", home},
      {"select as end", "\x1b[4~", end},
      {"F1", "\x1b[11~", f1},
      {"F2", "\x1b[12~", f2},
      {"F3", "\x1b[13~", f3},
      {"F4", "\x1b[14~", f4},
      {"up", "\x1b[A", up},
      {"prev as page up", "\x1b[5~", pgup},
  });
}

TEST(KeyDecoder, RxvtKeys) {
  expect_keys({
      {"home", "\x1b[7~", home},
      {"end", "\x1b[8~", end},
      {"F1", "\x1b[11~", f1},
      {"F4", "\x1b[14~", f4},
      {"F11", "\x1b[23~", f11},
      {"shift up", "\x1b[a", up},
      {"shift left", "\x1b[d", left},
      {"ctrl down", "\x1bOb", down},
      {"ctrl right", "\x1bOc", right},
      {"shift home", "\x1b[7$", home},
      {"ctrl page down", "\x1b[6^", pgdn},
      {"ctrl shift F2", "\x1b[12@", f2},
  });
}

TEST(KeyDecoder, LinuxConsoleKeys) {
  expect_keys({
      {"F1", "\x1b[[A", f1},
      {"F2", "\x1b[[B", f2},
      {"F3", "\x1b[[C", f3},
      {"F4", "\x1b[[D", f4},
      {"F5", "\x1b[[E", f5},
      {"F6", "\x1b[17~", f6},
      {"home", "\x1b[1~", home},
      {"end", "\x1b[4~", end},
      {"shift tab", "\x1b\t", shift_tab},
  });
}

TEST(KeyDecoder, TmuxAndScreenKeys) {
  expect_keys({
      {"up", "\x1bOA", up},
      {"home", "\x1b[1~", home},
      {"end", "\x1b[4~", end},
      {"F1", "\x1bOP", f1},
      {"F12", "\x1b[24~", f12},
      {"ctrl right with xterm-keys", "\x1b[1;5C", right},
      {"shift F3 with xterm-keys", "\x1b[1;2R", f3},
  });
}

TEST(KeyDecoder, PlainAndAltKeys) {
  expect_keys({
      {"letter", "y", 'y'},
      {"enter arrives as CR", "\r", 13},
      {"DEL is backspace", "\x7f", 8},
      {"ctrl-h is backspace", "\x08", 8},
      {"tab", "\t", 9},
      {"ctrl-c as a byte", "\x03", 3},
      {"ctrl-space gives scan 3", std::string(1, '\0'), 0x8003},
      {"alt q", "\x1bq", 0x8010},
      {"alt P", "\x1bP", 0x8019},
      {"alt a",
       "\x1b"
       "a",
       0x801E},
      {"alt l", "\x1bl", 0x8026},
      {"alt z", "\x1bz", 0x802C},
      {"alt m", "\x1bm", 0x8032},
      {"alt 1",
       "\x1b"
       "1",
       0x8078},
      {"alt 0",
       "\x1b"
       "0",
       0x8081},
      {"high byte outside UTF-8 passes unchanged", "\x82", 0x82},
  });
}

TEST(KeyDecoder, Utf8Characters) {
  expect_keys(
      {
          {"e acute", "\xc3\xa9", 0x82},
          {"box corner", "\xe2\x95\x94", 0xC9},
          {"no code page form", "\xe2\x82\xac", '?'},
          {"four-byte character", "\xf0\x9f\x98\x80", '?'},
          {"alt e is still alt",
           "\x1b"
           "e",
           0x8012},
      },
      true);
  // A character arrives byte by byte: nothing until it is whole.
  const auto part = decode_key("\xe2\x95", key_decoder_options{false, true, false});
  EXPECT_EQ(part.answer, key_answer::need_more);
  // A byte that is no UTF-8 is kept as it is.
  const auto stray = decode_key(
      "\xff"
      "a",
      key_decoder_options{false, true, false});
  EXPECT_EQ(stray.answer, key_answer::key);
  EXPECT_EQ(stray.key_code, 0xFF);
  EXPECT_EQ(stray.length, 1u);
  // A cut character whose rest never comes is kept as its first byte.
  const auto cut = decode_key("\xe2\x95", key_decoder_options{true, true, false});
  EXPECT_EQ(cut.answer, key_answer::key);
  EXPECT_EQ(cut.key_code, 0xE2);
  EXPECT_EQ(cut.length, 1u);
}

TEST(KeyDecoder, CutSequencesWaitForMore) {
  const std::vector<std::string> parts = {"\x1b",    "\x1b[",     "\x1bO",  "\x1b[1",
                                          "\x1b[1;", "\x1b[1;5",  "\x1b[2", "\x1b[24",
                                          "\x1b[[",  "\x1b[24;2", "\x1bO5"};
  for (const std::string& p : parts) {
    const auto d = decode_key(p, key_decoder_options{false, false, false});
    EXPECT_EQ(d.answer, key_answer::need_more) << p.substr(1);
  }
}

TEST(KeyDecoder, LoneEscapeAfterTheDelay) {
  const auto waiting = decode_key("\x1b", key_decoder_options{false, false, false});
  EXPECT_EQ(waiting.answer, key_answer::need_more);
  const auto esc = decode_key("\x1b", key_decoder_options{true, false, false});
  EXPECT_EQ(esc.answer, key_answer::key);
  EXPECT_EQ(esc.key_code, 27);
  EXPECT_EQ(esc.length, 1u);
  // Esc pressed twice: the first is a key at once, the second is decoded afresh.
  const auto twice = decode_key("\x1b\x1b", key_decoder_options{false, false, false});
  EXPECT_EQ(twice.key_code, 27);
  EXPECT_EQ(twice.length, 1u);
  // ESC O with nothing after it in time is Alt+O.
  const auto alt_o = decode_key("\x1bO", key_decoder_options{true, false, false});
  EXPECT_EQ(alt_o.answer, key_answer::key);
  EXPECT_EQ(alt_o.key_code, 0x8018);
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  struct drop_case {
    const char* name;
    std::string bytes;
    std::size_t dropped;
  };
  const std::vector<drop_case> cases = {
      {"F13 of the VT220", "\x1b[25~", 5},
      {"keypad 5 of xterm", "\x1b[E", 3},
      {"focus in", "\x1b[I", 3},
      {"bracketed paste start", "\x1b[200~", 6},
      {"SGR mouse report", "\x1b[<0;12;5M", 10},
      {"modifyOtherKeys", "\x1b[27;5;13~", 10},
      {"cursor report when none is expected", "\x1b[24;1R", 7},
      {"unknown SS3", "\x1bOu", 3},
      {"unknown Linux console key", "\x1b[[Z", 4},
      {"alt with punctuation", "\x1b.", 2},
      {"alt with enter", "\x1b\r", 2},
      {"a cut sequence after the delay", "\x1b[1;5", 5},
      {"ESC [ after the delay", "\x1b[", 2},
      // The stray ESC starts a sequence of its own: only what came before it goes.
      {"broken by a new ESC", "\x1b[1\x1b[A", 3},
  };
  for (const drop_case& c : cases) {
    const auto d = decode_key(c.bytes, key_decoder_options{true, false, false});
    EXPECT_EQ(d.answer, key_answer::drop) << c.name;
    EXPECT_EQ(d.length, c.dropped) << c.name;
  }
  // What follows a dropped sequence is decoded as its own key.
  const std::string stream = "\x1b[200~x";
  const auto first = decode_key(stream, key_decoder_options{false, false, false});
  const auto next = decode_key(std::string_view(stream).substr(first.length),
                               key_decoder_options{false, false, false});
  EXPECT_EQ(next.key_code, 'x');
}

TEST(KeyDecoder, CursorReportOnlyWhileExpected) {
  const auto report = decode_key("\x1b[24;1Rk", key_decoder_options{false, false, true});
  EXPECT_EQ(report.answer, key_answer::cursor_report);
  EXPECT_EQ(report.report_row, 24);
  EXPECT_EQ(report.report_column, 1);
  EXPECT_EQ(report.length, 7u);
  // While a report is awaited, the xterm modified-F3 shape is taken as the report.
  const auto shaped = decode_key("\x1b[1;2R", key_decoder_options{false, false, true});
  EXPECT_EQ(shaped.answer, key_answer::cursor_report);
  EXPECT_EQ(shaped.report_row, 1);
  EXPECT_EQ(shaped.report_column, 2);
  // Otherwise it is Shift+F3; keys still decode as keys meanwhile.
  const auto f3_key = decode_key("\x1b[1;2R", key_decoder_options{false, false, false});
  EXPECT_EQ(f3_key.answer, key_answer::key);
  EXPECT_EQ(f3_key.key_code, f3);
  const auto up_key = decode_key("\x1b[A", key_decoder_options{false, false, true});
  EXPECT_EQ(up_key.key_code, up);
}

TEST(KeyDecoder, EmptyBufferNeedsMore) {
  EXPECT_EQ(decode_key("", key_decoder_options{true, true, true}).answer, key_answer::need_more);
}

}  // namespace
