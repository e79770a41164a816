// The sequences that follow an introducer, by the grammar of control sequences and strings:
// CSI (ESC [ or the 8-bit CSI), SS3 (ESC O or the 8-bit SS3) and the control strings, each told
// where its introducer ends, so that the 7-bit and the 8-bit forms are decoded alike and every
// length counts the bytes as they came. The decoder's own answers are made here too. Pure
// functions, for key_decoder.cpp and key_c1.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/posix/key_decoder.hpp"

namespace kz {

key_decode make_key(std::uint16_t code, std::size_t length);
key_decode make_drop(std::size_t length, key_sequence continues = key_sequence::none);
// Waiting for the rest: of a sequence (the long delay), or of a lone ESC or a character.
key_decode need_more(bool in_sequence);

// A control sequence whose parameters begin at introducer (2 after ESC [, 1 or 2 after the
// 8-bit CSI): xterm-style CSI keys, the Linux console's CSI [ keys, the cursor report, X10 mouse
// reports (no key); other sequences are dropped through their final byte.
key_decode decode_csi(std::string_view bytes, std::size_t introducer,
                      const key_decoder_options& options);
// An SS3 key whose final byte, or the modifier digits before it that old xterms send, begin at
// introducer; at least one byte must follow it.
key_decode decode_ss3(std::string_view bytes, std::size_t introducer,
                      const key_decoder_options& options);
// A control string whose body begins at start: dropped through BEL or ST (ESC \; 0x9C outside
// UTF-8, U+009C in it). An ESC that begins anything else breaks the string off there.
key_decode skip_string(std::string_view bytes, std::size_t start,
                       const key_decoder_options& options);
// The rest of a control sequence after a dropped part: through its final byte.
key_decode skip_csi(std::string_view bytes);

}  // namespace kz
