// The presenter's choices between forms that leave the terminal showing the same cells, made by
// the bytes each form sends: a run of blanks sent as blanks or erased (EL to the row's end, ECH
// in place), the cursor taken over a gap by a move or by the gap's cells sent again, and among
// the moves the shortest. Pure; a tie goes to the plainer form: the blanks, the move, the form
// tried first.
#pragma once

#include <cstddef>

namespace kz {

// How a run of blanks that the terminal lacks goes out.
enum class blank_form { blanks, erase_line, erase_characters };

// A run of blanks on one background, from its first blank, which the terminal lacks; only for a
// terminal whose erases fill in the colour set.
struct blank_run {
  // The cells up to the last one the terminal lacks: what the blanks send, a byte each.
  int missing = 1;
  // The run's blanks go on to the window's last column: an erase to the row's end erases them.
  bool to_row_end = false;
  // The terminal erases characters in place (ECH).
  bool erase_characters = false;
  // The cell after the missing ones is sent next: an erase leaves the cursor at the run's start,
  // so a whole move (CSI n C) follows where the blanks would have left the cursor there.
  bool next_at_once = false;
};

// The shortest form of the run: an erase only where it sends fewer bytes than the blanks.
blank_form blank_run_form(const blank_run& run);

// Whether sending the cells of a gap again, resend bytes of glyphs, is shorter than the move
// over it of move bytes.
bool resend_shorter(std::size_t resend, std::size_t move);

// Whether n one-byte steps (line feeds, backspaces) are shorter than the sequence of sequence
// bytes that makes the same n steps.
bool single_steps_shorter(int n, std::size_t sequence);

// Whether a move of candidate bytes is shorter than the best one found so far.
bool move_shorter(std::size_t candidate, std::size_t best);

}  // namespace kz
