// The 8-bit controls a terminal sends: a VT220 in 8-bit mode begins its cursor and function keys
// with the single bytes CSI (0x9B) and SS3 (0x8F), and in UTF-8 they come as U+0080 to U+009F.
// Each is decoded in its 8-bit form, by the same grammar as its 7-bit one (key_sequences.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/posix/key_decoder.hpp"

namespace kz {

// An 8-bit control at the start of the bytes: its length there (the byte itself, or U+0080 to
// U+009F as two bytes of UTF-8) and its code; length 0 when the bytes begin with none. Outside
// UTF-8 only CSI and SS3 count, the controls a terminal's keys send: the other bytes of
// 0x80-0x9F are code page characters there (437's accented capitals and signs).
struct c1_control {
  std::size_t length = 0;
  std::uint8_t code = 0;
};
c1_control c1_at_start(std::string_view bytes, const key_decoder_options& options);

// The sequence that the 8-bit control at the start of the bytes begins (CSI, SS3 or a control
// string), so that its final byte is never a key of its own; every other one is no key. Outside
// UTF-8 an introducer that nothing follows within the escape delay is the code page character
// of its byte (437's 0x9B is a cent sign), as a lone ESC is the Esc key; in UTF-8 it is no key.
key_decode decode_c1(std::string_view bytes, c1_control c1, const key_decoder_options& options);

}  // namespace kz
