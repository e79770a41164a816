// The bytes of the terminal sequences the POSIX layer sends: the cursor's moves, for the
// presenter and the text on the terminal alike, the erases and the colours. Pure; the presenter
// decides what to send and keeps the record of what the terminal shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/posix/presenter.hpp"

namespace kz {

// CUP to a 0-based window position; column 1 is left out.
void sequence_cup(std::string& out, int row, int column);
// n steps of the cursor movement CSI n final (A up, B down, C right, D left), a count of 1 left
// out; nothing for 0.
void sequence_steps(std::string& out, int n, char final_byte);
// The start of the next row: a carriage return and a line feed, which scrolls on the bottom row.
void sequence_next_line(std::string& out);
// A place up rows and right columns from the bottom-left of a window of unknown size: the row's
// start, then a move down longer than any window, which stops on the bottom row.
void sequence_from_bottom_left(std::string& out, int up, int right);
// EL: the cells from the cursor to the row's end blanked in the colour set.
void sequence_erase_line(std::string& out);
// ECH: n cells from the cursor blanked in the colour set, the cursor left where it is.
void sequence_erase_characters(std::string& out, int n);
// The SGR sequence that sets a PC attribute's colours whole, from the default rendition.
void sequence_sgr(std::string& out, std::uint8_t attribute);
// From a colour state the presenter set itself (presenter_state::sgr) only what differs is
// sent: the colours are the terminal's only rendition then, so nothing else needs resetting.
void sequence_sgr_change(std::string& out, int from, std::uint8_t to);
// The shortest bytes that move the cursor from at (unknown: nullopt) to a window position: an
// absolute move, or from a known position a relative one, with or without a carriage return
// first; line feeds move down only while the terminal does no output processing. Empty when
// the cursor is there already.
std::string sequence_cheapest_move(std::optional<screen_position> at, screen_position to,
                                   bool line_feed_moves_down);

}  // namespace kz
