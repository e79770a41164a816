// A terminal without colours, or a run under NO_COLOR, shows the PC attributes by the video
// attributes the terminal's entry has: reverse where a PC monochrome screen shows reverse, bold
// for high intensity. The rule, the entry's strings for it, and the bytes between two of them.
// Pure; the presenter decides when to send them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/posix/terminfo.hpp"

namespace kz {

struct video_attributes {
  bool bold = false;
  bool reverse = false;
  friend bool operator==(const video_attributes&, const video_attributes&) = default;
};

// The video attributes of a PC attribute: reverse where its background is brighter than its
// foreground (0x70, and the bar 0x71 beside the items 0x1F), bold for the intensity bit. Blink
// is not shown.
video_attributes video_of_attribute(std::uint8_t attribute);

// The entry's strings for the video attributes; an empty one the terminal cannot show.
struct video_strings {
  std::string reverse;
  std::string bold;
  std::string reset;
};

// The strings of the entry: its rev (else smso), bold and sgr0; without sgr0, ESC [ m where the
// others are ANSI ones, and nothing at all where they are not (they could not be switched off),
// nor for a magic-cookie terminal (xmc), where each change would take a cell of the screen.
// Without an entry, the ANSI ones.
video_strings video_strings_of_entry(const terminfo_facts& entry);

// Appends the bytes that take the terminal from the video attributes it shows (nullopt: not
// known) to the wanted ones: only what is added, or the reset and all that is wanted.
void append_video_change(std::string& out, const video_strings& strings,
                         std::optional<video_attributes> from, video_attributes to);

}  // namespace kz
