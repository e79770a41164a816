// The rule for keys read from a pipe: line ends to one Enter each, NUL dropped.
#include "platform/windows/pipe_keys.hpp"

#include "console/keys.hpp"

namespace kz {

pipe_key pipe_key_next(pipe_key_reader& reader, std::string_view bytes) {
  pipe_key next;
  while (!next.key && next.used < bytes.size()) {
    const auto byte = static_cast<std::uint8_t>(bytes[next.used++]);
    const bool after_cr = reader.after_cr;
    reader.after_cr = byte == '\r';
    if (byte == '\n') {
      // A line ends in CR LF or in a lone line feed: one Enter either way.
      if (!after_cr) {
        next.key = keys::enter;
      }
    } else if (byte == '\r') {
      next.key = keys::enter;
    } else if (byte != 0) {
      next.key = byte;
    }
  }
  return next;
}

}  // namespace kz
