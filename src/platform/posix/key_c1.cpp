// The 8-bit controls, decoded where they stand: the sequence's lengths count the bytes as they
// came, one or two for the introducer.
#include "platform/posix/key_c1.hpp"

#include "platform/posix/key_sequences.hpp"

namespace kz {

c1_control c1_at_start(std::string_view bytes, const key_decoder_options& options) {
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  if (options.utf8) {
    if (first == 0xC2 && bytes.size() >= 2) {
      const auto second = static_cast<std::uint8_t>(bytes[1]);
      if (second >= 0x80 && second <= 0x9F) {
        return {2, second};
      }
    }
    // A lone byte of 0x80-0x9F is no UTF-8: the terminal sends 8-bit controls after all.
    if (first >= 0x80 && first <= 0x9F) {
      return {1, first};
    }
    return {};
  }
  if (first == 0x9B || first == 0x8F) {
    return {1, first};
  }
  return {};
}

key_decode decode_c1(std::string_view bytes, c1_control c1, const key_decoder_options& options) {
  const bool csi = c1.code == 0x9B;
  const bool ss3 = c1.code == 0x8F;
  // DCS, OSC, PM, APC and SOS: the control strings.
  const bool string =
      c1.code == 0x90 || c1.code == 0x9D || c1.code == 0x9E || c1.code == 0x9F || c1.code == 0x98;
  if (!csi && !ss3 && !string) {
    return make_drop(c1.length);
  }
  if (bytes.size() == c1.length) {
    if (!options.delay_passed) {
      // In UTF-8 the control is no character, so what follows is waited for as long as after
      // ESC [; outside UTF-8 the byte is also a code page character, as a lone ESC is Esc.
      return need_more(options.utf8);
    }
    return options.utf8 ? make_drop(c1.length) : make_key(c1.code, 1);
  }
  if (csi) {
    return decode_csi(bytes, c1.length, options);
  }
  if (ss3) {
    return decode_ss3(bytes, c1.length, options);
  }
  return skip_string(bytes, c1.length, options);
}

}  // namespace kz
