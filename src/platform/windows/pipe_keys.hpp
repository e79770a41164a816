// The keys of bytes from a pipe or a file (standard input without a console): a line ends in
// CR LF, a lone CR or a lone LF, and each of them is one Enter however the reads cut it; a NUL
// byte is no key; every other byte is the key of its character. Pure: the machine's reader
// thread gathers the bytes and hands them in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kz {

// The state between reads: the last byte taken was a CR, so a LF right after it is that CR's.
struct pipe_key_reader {
  bool after_cr = false;
};

// The next key at the front of bytes and how many bytes it took; without a key (nullopt), the
// bytes taken are all of them.
struct pipe_key {
  std::optional<std::uint16_t> key;
  std::size_t used = 0;
};

// Takes the next key from the front of the bytes.
pipe_key pipe_key_next(pipe_key_reader& reader, std::string_view bytes);

}  // namespace kz
