// The key decoder: escape sequences of each terminal family, cut sequences, the lone ESC and
// its delay, unknown sequences dropped whole, UTF-8 input and the cursor-position report.
#include "platform/posix/key_decoder.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "console/code_page_text.hpp"
#include "console/keys.hpp"
#include "platform/posix/terminfo.hpp"

namespace {

using kz::decode_key;
using kz::key_answer;
using kz::key_decoder_options;

using namespace kz::keys;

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
      {"insert", "\x1b[2~", insert},
      {"delete", "\x1b[3~", del},
      {"page up", "\x1b[5~", pgup},
      {"page down", "\x1b[6~", pgdn},
      {"shift tab", "\x1b[Z", shift_tab},
      {"keypad enter, application keypad", "\x1bOM", enter},
      {"ctrl up", "\x1b[1;5A", up},
      {"shift end", "\x1b[1;2F", end},
      {"alt left", "\x1b[1;3D", left},
      {"shift F1", "\x1b[1;2P", f1},
      {"ctrl F4", "\x1b[1;5S", f4},
      {"ctrl delete", "\x1b[3;5~", del},
      {"shift F12", "\x1b[24;2~", f12},
      {"old xterm ctrl up in SS3", "\x1bO5A", up},
      {"old xterm shift meta up in SS3, a two-digit modifier", "\x1bO10A", up},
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
      {"enter arrives as CR", "\r", enter},
      {"DEL is backspace", "\x7f", backspace},
      {"ctrl-h is backspace", "\x08", backspace},
      {"tab", "\t", tab},
      {"ctrl-c as a byte", "\x03", 3},
      {"ctrl-space gives scan 3", std::string(1, '\0'), ctrl_at},
      {"alt q", "\x1bq", kz::scan_code_key(0x10)},
      {"alt a",
       "\x1b"
       "a",
       kz::scan_code_key(0x1E)},
      {"alt l", "\x1bl", kz::scan_code_key(0x26)},
      {"alt z", "\x1bz", kz::scan_code_key(0x2C)},
      {"alt m", "\x1bm", kz::scan_code_key(0x32)},
      {"alt 1",
       "\x1b"
       "1",
       kz::scan_code_key(0x78)},
      {"alt 0",
       "\x1b"
       "0",
       kz::scan_code_key(0x81)},
      {"high byte outside UTF-8 passes unchanged", "\x82", 0x82},
  });
}

TEST(KeyDecoder, Utf8Characters) {
  expect_keys(
      {
          {"e acute", "\xc3\xa9", 0x82},
          {"box corner", "\xe2\x95\x94", 0xC9},
          // A character the code page cannot hold is a key that answers nothing.
          {"no code page form", "\xe2\x82\xac", kz::no_form_key},
          {"four-byte character", "\xf0\x9f\x98\x80", kz::no_form_key},
          {"alt e is still alt",
           "\x1b"
           "e",
           kz::scan_code_key(0x12)},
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
  EXPECT_EQ(esc.key_code, kz::keys::esc);
  EXPECT_EQ(esc.length, 1u);
  // Esc pressed twice: the first is a key at once, the second is decoded afresh.
  const auto twice = decode_key("\x1b\x1b", key_decoder_options{false, false, false});
  EXPECT_EQ(twice.key_code, kz::keys::esc);
  EXPECT_EQ(twice.length, 1u);
  // ESC O, ESC P and ESC X with nothing after them in time are Alt+O, Alt+P and Alt+X.
  for (const auto& [bytes, code] : {std::pair{"\x1bO", kz::scan_code_key(0x18)},
                                    {"\x1bP", kz::scan_code_key(0x19)},
                                    {"\x1bX", kz::scan_code_key(0x2D)}}) {
    const auto alt = decode_key(bytes, key_decoder_options{true, false, false});
    EXPECT_EQ(alt.answer, key_answer::key) << bytes;
    EXPECT_EQ(alt.key_code, code) << bytes;
    EXPECT_EQ(alt.length, 2u) << bytes;
  }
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

// The keys a stream of bytes gives when it arrives in the chunks, each soon after the one before,
// and nothing follows the last: what the key wait does with the decoder's answers.
std::vector<std::uint16_t> keys_of(const std::vector<std::string>& chunks, bool utf8 = false,
                                   std::span<const kz::terminfo_key> terminal_keys = {}) {
  std::vector<std::uint16_t> keys;
  std::string buffer;
  kz::key_sequence inside = kz::key_sequence::none;
  for (std::size_t chunk = 0; chunk <= chunks.size(); ++chunk) {
    const bool last = chunk == chunks.size();
    if (!last) {
      buffer += chunks[chunk];
    }
    while (!buffer.empty()) {
      const auto d =
          decode_key(buffer, key_decoder_options{last, utf8, false, inside, terminal_keys});
      if (d.answer == key_answer::need_more) {
        break;
      }
      EXPECT_GE(d.length, 1u);
      inside = d.answer == key_answer::drop || d.answer == key_answer::key ? d.continues
                                                                           : kz::key_sequence::none;
      if (d.answer == key_answer::key) {
        keys.push_back(d.key_code);
      }
      buffer.erase(0, d.length);
    }
  }
  return keys;
}

TEST(KeyDecoder, GlyphsOfControlCodesAreNoKeys) {
  // Typed or pasted as UTF-8, the glyph of a control code is a character that no PC key types;
  // it must not act as that control key ("←" would be Esc, "♪" Enter, "◘" Backspace).
  struct glyph_case {
    const char* name;
    std::string bytes;
  };
  const std::vector<glyph_case> cases = {
      {"left arrow, the glyph of ESC", "\xe2\x86\x90"},
      {"eighth note, the glyph of CR", "\xe2\x99\xaa"},
      {"inverse bullet, the glyph of backspace", "\xe2\x97\x98"},
      {"inverse circle, the glyph of LF", "\xe2\x97\x99"},
      {"white circle, the glyph of tab", "\xe2\x97\x8b"},
      {"smiley, the glyph of 0x01", "\xe2\x98\xba"},
      {"down triangle, the glyph of 0x1F", "\xe2\x96\xbc"},
      {"house, the glyph of DEL", "\xe2\x8c\x82"},
  };
  for (const glyph_case& c : cases) {
    const auto d = decode_key(c.bytes, key_decoder_options{false, true, false});
    EXPECT_EQ(d.answer, key_answer::drop) << c.name;
    EXPECT_EQ(d.length, c.bytes.size()) << c.name;
  }
  // Pasted among letters, the letters still come through.
  EXPECT_EQ(keys_of({"a\xe2\x86\x90"
                     "b\xe2\x99\xaa"},
                    true),
            (std::vector<std::uint16_t>{'a', 'b'}));
  // The control keys typed as themselves keep working.
  for (const auto& [typed, key] :
       {std::pair{"\r", 13}, {"\x1b", 27}, {"\x7f", 8}, {"\t", 9}, {"\x01", 1}}) {
    EXPECT_EQ(keys_of({typed}, true), (std::vector<std::uint16_t>{std::uint16_t(key)})) << key;
  }
}

TEST(KeyDecoder, SequencesThatAreNoKeysAreSkippedWhole) {
  const std::string digits(300, '1');
  struct stream_case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::uint16_t> keys;
    bool utf8 = false;
  };
  const std::vector<stream_case> cases = {
      {"CSI with 300 parameter digits", {"\x1b[" + digits + "Bx"}, {'x'}},
      {"the same in pieces",
       {"\x1b[", digits.substr(0, 200), digits.substr(200) + "B", "x"},
       {'x'}},
      {"CSI with 300 digits then a key", {"\x1b[" + digits + "~\x1b[A"}, {up}},
      {"SS3 with 300 digits", {"\x1bO" + digits + "Px"}, {'x'}},
      {"SS3 with a modifier that no key has", {"\x1bO;5Px"}, {'x'}},
      {"CSI broken off by a key", {"\x1b[" + digits + "\ry"}, {13, 'y'}},
      {"OSC colour answer ended by BEL", {"\x1b]11;rgb:0000/0000/0000\ay"}, {'y'}},
      {"OSC colour answer ended by ST", {"\x1b]11;rgb:ffff/ffff/ffff\x1b\\y"}, {'y'}},
      {"DCS capability answer", {"\x1bP1+r6b637531=1b4f41\x1b\\y"}, {'y'}},
      {"DCS ending in the next chunk", {"\x1bP1+r6b63", "7531\x1b", "\\y"}, {'y'}},
      {"APC string", {"\x1b_Gi=1;OK\x1b\\y"}, {'y'}},
      {"PM string", {"\x1b^private\x1b\\y"}, {'y'}},
      {"SOS string", {"\x1bXstart of string\x1b\\y"}, {'y'}},
      {"8-bit ST outside UTF-8", {"\x1b]0;title\x9cy"}, {'y'}},
      // In UTF-8 the 8-bit forms come as U+0080 to U+009F: a string opened by one (DCS as
      // U+0090) ends at ST as U+009C, also cut between its two bytes; the 0x9C inside a
      // character (U+201C, a quotation mark) is no ST.
      {"DCS and ST as UTF-8",
       {"\xc2\x90"
        "1$r0m\xc2\x9c"
        "y"},
       {'y'},
       true},
      {"OSC ended by ST as UTF-8",
       {"\x1b]0;title\xc2\x9c"
        "y"},
       {'y'},
       true},
      {"ST as UTF-8 cut between its bytes",
       {"\xc2\x9d"
        "0;t\xc2",
        "\x9c"
        "y"},
       {'y'},
       true},
      {"a quotation mark in a title",
       {"\x1b]0;\xe2\x80\x9c"
        "a\a",
        "y"},
       {'y'},
       true},
      {"a long OSC in pieces", {"\x1b]" + digits, digits + "B", digits + "\a", "y"}, {'y'}},
      {"a string broken off by a key sequence", {"\x1b]0;tit\x1b[A"}, {up}},
      {"X10 mouse report", {"\x1b[M !!y"}, {'y'}},
      {"X10 mouse report of a far cell", {"\x1b[M#\xff\xffy"}, {'y'}},
      {"X10 mouse report with UTF-8 coordinates", {"\x1b[M \xc4\x80\xc3\xbfy"}, {'y'}, true},
      {"X10 mouse report in pieces", {"\x1b[M", " ", "!", "!", "y"}, {'y'}},
      {"a CSI split after ESC [", {"\x1b[", "A"}, {up}},
      {"a CSI split after its parameter", {"\x1b[1;5", "C"}, {right}},
      {"an SS3 key split after ESC O", {"\x1bO", "P"}, {f1}},
  };
  for (const stream_case& c : cases) {
    EXPECT_EQ(keys_of(c.chunks, c.utf8), c.keys) << c.name;
  }
}

TEST(KeyDecoder, BegunSequencesWaitLongerThanALoneEscape) {
  struct wait_case {
    const char* name;
    std::string bytes;
    bool in_sequence;
  };
  const std::vector<wait_case> cases = {
      {"lone ESC", "\x1b", false},
      {"cut UTF-8 character", "\xe2\x95", true},
      {"CSI as U+009B", "\xc2\x9b", true},
      {"OSC as U+009D", "\xc2\x9d", true},
      {"ESC and a cut UTF-8 character", "\x1b\xc3", true},
      {"ESC X may be Alt+X", "\x1bX", false},
      {"ESC [", "\x1b[", true},
      {"ESC [ with parameters", "\x1b[1;5", true},
      {"ESC O", "\x1bO", true},
      {"ESC ]", "\x1b]", true},
      {"ESC P", "\x1bP", true},
      {"OSC without its end", "\x1b]11;rgb:00", true},
      {"string with half an ST", "\x1bPabc\x1b", true},
      {"X10 mouse report", "\x1b[M ", true},
      {"Linux console key", "\x1b[[", true},
  };
  for (const wait_case& c : cases) {
    const bool utf8 = c.bytes[0] != '\x1b' || (c.bytes.size() > 1 && c.bytes[1] == '\xc3');
    const auto d = decode_key(c.bytes, key_decoder_options{false, utf8, false});
    EXPECT_EQ(d.answer, key_answer::need_more) << c.name;
    EXPECT_EQ(d.in_sequence, c.in_sequence) << c.name;
    // Once the delay has passed, every one of them is decided.
    EXPECT_NE(decode_key(c.bytes, key_decoder_options{true, utf8, false}).answer,
              key_answer::need_more)
        << c.name;
  }
}

TEST(KeyDecoder, TooLongSequencesAreDroppedAsTheyCome) {
  // The buffer never holds more than the longest kept sequence waiting for its end.
  const std::string long_csi = "\x1b[" + std::string(kz::longest_kept_sequence, '1');
  const auto d = decode_key(long_csi, key_decoder_options{false, false, false});
  EXPECT_EQ(d.answer, key_answer::drop);
  EXPECT_EQ(d.length, long_csi.size());
  EXPECT_EQ(d.continues, kz::key_sequence::csi);
  const std::string long_osc = "\x1b]" + std::string(kz::longest_kept_sequence, 'x') + "\x1b";
  const auto s = decode_key(long_osc, key_decoder_options{false, false, false});
  EXPECT_EQ(s.answer, key_answer::drop);
  EXPECT_EQ(s.length, long_osc.size() - 1) << "the ESC that may begin ST stays";
  EXPECT_EQ(s.continues, kz::key_sequence::string);
  // Inside a string, a lone ESC waits for its second half.
  const auto half =
      decode_key("\x1b", key_decoder_options{false, false, false, kz::key_sequence::string});
  EXPECT_EQ(half.answer, key_answer::need_more);
  // A sequence that ends where the bytes begin leaves them to start afresh.
  const auto fresh =
      decode_key("\x1b[A", key_decoder_options{false, false, false, kz::key_sequence::string});
  EXPECT_EQ(fresh.answer, key_answer::key);
  EXPECT_EQ(fresh.key_code, up);
  const auto after_csi =
      decode_key("\rx", key_decoder_options{false, false, false, kz::key_sequence::csi});
  EXPECT_EQ(after_csi.answer, key_answer::key);
  EXPECT_EQ(after_csi.key_code, enter);
}

TEST(KeyDecoder, TerminalKeysComeFirst) {
  // A TERM entry may name strings the built-in table lacks or gives another key.
  const std::vector<kz::terminfo_key> entry = {
      {"\x1bOw", home},     // keypad upper-left
      {"\x1b[4h", insert},  // st's Insert
      {"\x1b[P", del},      // Delete where the built-in table has F1
      {"\x1b"
       "A",
       up},  // a VT52-style cursor key, Alt+A by the built-in table
  };
  const std::vector<std::string> typed = {"\x1bOw", "\x1b[4h", "\x1b[P",
                                          "\x1b"
                                          "A"};
  EXPECT_EQ(keys_of(typed, false, entry), (std::vector<std::uint16_t>{home, insert, del, up}));
  // Without the entry the table alone serves.
  EXPECT_EQ(keys_of(typed), (std::vector<std::uint16_t>{f1, kz::scan_code_key(0x1E)}));
}

TEST(KeyDecoder, EveryKeyOfRealTerminfoEntries) {
  int entries = 0;
  for (const char* type :
       {"xterm", "xterm-256color", "rxvt-unicode", "screen", "tmux-256color", "linux", "vt220",
        "vt220-8bit", "putty", "st-256color", "vt100", "ansi"}) {
    const kz::terminfo_facts facts = kz::terminfo_read(type);
    if (!facts.found) {
      continue;
    }
    ++entries;
    for (const kz::terminfo_key& key : facts.keys) {
      // An entry may name one string for two keys; the first it names is taken.
      std::uint16_t expected = key.key_code;
      for (const kz::terminfo_key& other : facts.keys) {
        if (other.sequence == key.sequence) {
          expected = other.key_code;
          break;
        }
      }
      for (const bool utf8 : {false, true}) {
        const auto d =
            decode_key(key.sequence,
                       key_decoder_options{false, utf8, false, kz::key_sequence::none, facts.keys});
        const std::string what = std::string(type) + " " + key.sequence.substr(1);
        EXPECT_EQ(d.answer, key_answer::key) << what;
        EXPECT_EQ(d.key_code, expected) << what;
        EXPECT_EQ(d.length, key.sequence.size()) << what;
      }
    }
  }
  EXPECT_GE(entries, 9) << "ncurses-term is not installed";
}

// A VT220 in 8-bit mode sends CSI and SS3 as the single bytes 0x9B and 0x8F; typed in UTF-8 they
// are U+009B and U+008F. Each is the start of its sequence, never a key followed by letters.
TEST(KeyDecoder, EightBitControlsBeginTheirSequences) {
  for (const bool utf8 : {false, true}) {
    const std::string csi = utf8 ? "\xc2\x9b" : "\x9b";
    const std::string ss3 = utf8 ? "\xc2\x8f" : "\x8f";
    const std::string what = utf8 ? " as UTF-8" : " as a byte";
    const std::vector<key_case> cases = {
        {"CSI C, right", csi + "C", right},     {"CSI A, up", csi + "A", up},
        {"CSI 5 ~, page up", csi + "5~", pgup}, {"CSI 1;5 D, ctrl left", csi + "1;5D", left},
        {"SS3 C, right", ss3 + "C", right},     {"SS3 P, F1", ss3 + "P", f1},
    };
    for (const key_case& c : cases) {
      EXPECT_EQ(keys_of({c.bytes}, utf8), (std::vector<std::uint16_t>{c.key})) << c.name << what;
      const auto d = decode_key(c.bytes, key_decoder_options{false, utf8, false});
      EXPECT_EQ(d.length, c.bytes.size()) << c.name << what;
    }
    // Unknown sequences and strings go whole, and the key after them stays itself; one cut by
    // the end of the input goes too.
    EXPECT_EQ(keys_of({csi + "12"}, utf8), (std::vector<std::uint16_t>{})) << what;
    std::vector<std::string> dropped = {csi + "99x", csi + "?1;2c"};
    if (utf8) {
      dropped.push_back(
          "\xc2\x9d"
          "11;rgb:0/0/0\a");  // OSC as U+009D
    }
    for (const std::string& sequence : dropped) {
      EXPECT_EQ(keys_of({sequence, "y"}, utf8), (std::vector<std::uint16_t>{'y'})) << what;
    }
    // The 8-bit cursor report is the report.
    const auto report = decode_key(csi + "7;9R", key_decoder_options{false, utf8, true});
    EXPECT_EQ(report.answer, key_answer::cursor_report) << what;
    EXPECT_EQ(report.report_row, 7) << what;
    EXPECT_EQ(report.length, csi.size() + 4) << what;
    // A CSI alone waits for its rest as long as ESC [ in UTF-8, where it is no character;
    // outside UTF-8 the byte is also the code page's cent sign, and waits only the escape delay.
    const auto alone = decode_key(csi, key_decoder_options{false, utf8, false});
    EXPECT_EQ(alone.answer, key_answer::need_more) << what;
    EXPECT_EQ(alone.in_sequence, utf8) << what;
  }
  // Outside UTF-8 a lone 0x9B (nothing follows within the delay) is code page 437's cent sign,
  // a character a code page terminal types; in UTF-8 a lone C1 control is no key.
  EXPECT_EQ(keys_of({"\x9b"}), (std::vector<std::uint16_t>{0x9B}));
  EXPECT_EQ(keys_of({"\x8f"}), (std::vector<std::uint16_t>{0x8F}));
  EXPECT_EQ(keys_of({"\xc2\x9b"}, true), (std::vector<std::uint16_t>{}));
  EXPECT_EQ(keys_of({"\x9b"}, true), (std::vector<std::uint16_t>{}));
  EXPECT_EQ(keys_of({"\xc2\x85", "a"}, true), (std::vector<std::uint16_t>{'a'}));
  // U+009F, the last C1 control (APC), opens a string through ST; U+00A0, the first character
  // after them, is code page 437's no-break space.
  EXPECT_EQ(keys_of({"\xc2\x9f", "x\x1b\\", "a"}, true), (std::vector<std::uint16_t>{'a'}));
  EXPECT_EQ(keys_of({"\xc2\xa0"}, true), (std::vector<std::uint16_t>{0xFF}));
  // The other high bytes stay code page characters outside UTF-8, the 8-bit OSC's too.
  EXPECT_EQ(keys_of({"\x82\x9c\x9d"}), (std::vector<std::uint16_t>{0x82, 0x9C, 0x9D}));
  // An 8-bit entry's key string is its key.
  const std::vector<kz::terminfo_key> entry = {
      {"\x9b"
       "4h",
       insert}};
  EXPECT_EQ(keys_of({"\x9b"
                     "4h"},
                    false, entry),
            (std::vector<std::uint16_t>{insert}));
}

// The longest kept sequence counts the bytes as they came, whatever form its introducer has:
// one of exactly that length waits for its end, one a byte longer is dropped as it comes.
TEST(KeyDecoder, LongestKeptSequenceCountsTheBytesAsTheyCame) {
  struct form_case {
    const char* name;
    std::string introducer;
    bool utf8;
    char body;
    kz::key_sequence kind;
  };
  const form_case cases[] = {
      {"ESC [", "\x1b[", false, '1', kz::key_sequence::csi},
      {"8-bit CSI", "\x9b", false, '1', kz::key_sequence::csi},
      {"CSI as U+009B", "\xc2\x9b", true, '1', kz::key_sequence::csi},
      {"ESC ]", "\x1b]", false, 'x', kz::key_sequence::string},
      {"8-bit OSC in a UTF-8 stream", "\x9d", true, 'x', kz::key_sequence::string},
      {"OSC as U+009D", "\xc2\x9d", true, 'x', kz::key_sequence::string},
  };
  for (const form_case& c : cases) {
    const std::string longest =
        c.introducer + std::string(kz::longest_kept_sequence - c.introducer.size(), c.body);
    EXPECT_EQ(decode_key(longest, key_decoder_options{false, c.utf8, false}).answer,
              key_answer::need_more)
        << c.name;
    const auto d = decode_key(longest + c.body, key_decoder_options{false, c.utf8, false});
    EXPECT_EQ(d.answer, key_answer::drop) << c.name;
    EXPECT_EQ(d.length, longest.size() + 1) << c.name;
    EXPECT_EQ(d.continues, c.kind) << c.name;
  }
}

TEST(KeyDecoder, EmptyBufferNeedsMore) {
  EXPECT_EQ(decode_key("", key_decoder_options{true, true, true}).answer, key_answer::need_more);
}

}  // namespace
