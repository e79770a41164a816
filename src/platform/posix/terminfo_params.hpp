// A small reader of terminfo parameter strings, enough for the repeat capability (rep): what a
// capability read from the entry sends for its parameters. Pure; the entry is read in
// terminfo.cpp, and the presenter decides when a repeat pays.
#pragma once

#include <string>
#include <string_view>

namespace kz {

// Appends the repeat capability for the glyph (%p1) and the count (%p2). Literal bytes, %{n},
// %+, %-, %c, %d and %% are understood; anything else, a glyph used as a number, a control
// byte other than ESC, a non-printing %c or a glyph sent other than once fails (false, with
// out holding part of the expansion), and the capability is left unused.
bool terminfo_expand_repeat(std::string& out, std::string_view capability, std::string_view glyph,
                            int count);

}  // namespace kz
