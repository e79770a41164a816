// The escape sequences of the common terminal families, one row per sequence, rows grouped by
// family with a comment. Only the table and its lookup: modifiers are taken off and cut or
// unknown sequences handled by the decoder (key_decoder.cpp).
#include "platform/posix/key_table.hpp"

#include "console/keys.hpp"

namespace kz {

namespace {

using namespace keys;

struct escape_row {
  std::string_view after_esc;  // the bytes after ESC, modifiers taken off
  std::uint16_t key_code;
};

// Each sequence appears once, under the family that introduced it; later families that send
// the same bytes say so in their comment.
constexpr escape_row escape_table[] = {
    // xterm, normal cursor-key mode (CSI); also rxvt, Linux console, PuTTY, and tmux or screen
    // when the application has not asked for cursor-key mode.
    {"[A", up},
    {"[B", down},
    {"[C", right},
    {"[D", left},
    {"[H", home},
    {"[F", end},
    // xterm, application cursor-key mode (SS3); tmux and screen send these by default.
    {"OA", up},
    {"OB", down},
    {"OC", right},
    {"OD", left},
    {"OH", home},
    {"OF", end},
    // xterm F1-F4 (SS3), also tmux, screen and VT220; with a modifier xterm sends CSI 1;m P-S.
    {"OP", f1},
    {"OQ", f2},
    {"OR", f3},
    {"OS", f4},
    {"[P", f1},
    {"[Q", f2},
    {"[R", f3},
    {"[S", f4},
    // xterm editing keys; the same in every family below.
    {"[2~", insert},
    {"[3~", del},
    {"[5~", pgup},
    {"[6~", pgdn},
    // xterm F5-F12; the same in VT220, rxvt, Linux console, tmux and screen.
    {"[15~", f5},
    {"[17~", f6},
    {"[18~", f7},
    {"[19~", f8},
    {"[20~", f9},
    {"[21~", f10},
    {"[23~", f11},
    {"[24~", f12},
    // xterm Shift+Tab (back tab); also rxvt, tmux and screen.
    {"[Z", shift_tab},
    // xterm keypad Enter in application keypad mode.
    {"OM", enter},
    // VT220 Find and Select keys stand for Home and End; the Linux console, tmux and screen
    // send these for Home and End.
    {"[1~", home},
    {"[4~", end},
    // VT220-style F1-F4 (PuTTY, old xterm); rxvt sends them too.
    {"[11~", f1},
    {"[12~", f2},
    {"[13~", f3},
    {"[14~", f4},
    // rxvt Home and End.
    {"[7~", home},
    {"[8~", end},
    // rxvt Shift+cursor keys (CSI a-d) and Ctrl+cursor keys (SS3 a-d).
    {"[a", up},
    {"[b", down},
    {"[c", right},
    {"[d", left},
    {"Oa", up},
    {"Ob", down},
    {"Oc", right},
    {"Od", left},
    // Linux console F1-F5.
    {"[[A", f1},
    {"[[B", f2},
    {"[[C", f3},
    {"[[D", f4},
    {"[[E", f5},
    // Linux console Shift+Tab (ESC Tab).
    {"\t", shift_tab},
    // tmux and screen add no forms of their own: they send the xterm SS3 cursor keys and F1-F4,
    // the VT220 Home and End, and xterm's CSI 1;m forms with modifiers when xterm-keys is on.
};

}  // namespace

std::uint16_t key_table_lookup(std::string_view after_esc) {
  for (const escape_row& row : escape_table) {
    if (row.after_esc == after_esc) {
      return row.key_code;
    }
  }
  return 0;
}

}  // namespace kz
