// The presenter's byte counts: each choice weighs the bytes of the sequences that
// presenter_sequences makes against the bytes they stand in for.
#include "platform/posix/presenter_cost.hpp"

#include <string>

#include "platform/posix/presenter_sequences.hpp"

namespace kz {

namespace {

// What an erase in place adds to the move after it: a whole move (CSI n C) when the next change
// follows the run at once, where the blanks would have left the cursor; a digit more or less
// when a move follows anyway.
constexpr std::size_t move_after_erase = 4;
constexpr std::size_t move_after_erase_anyway = 1;

}  // namespace

blank_form blank_run_form(const blank_run& run) {
  const auto blanks = static_cast<std::size_t>(run.missing);
  std::string erase;
  if (run.to_row_end) {
    sequence_erase_line(erase);
    if (blanks > erase.size()) {
      return blank_form::erase_line;
    }
    erase.clear();
  }
  if (!run.erase_characters) {
    return blank_form::blanks;
  }
  sequence_erase_characters(erase, run.missing);
  const std::size_t extra = run.next_at_once ? move_after_erase : move_after_erase_anyway;
  return erase.size() + extra < blanks ? blank_form::erase_characters : blank_form::blanks;
}

bool resend_shorter(std::size_t resend, std::size_t move) { return resend < move; }

bool single_steps_shorter(int n, std::size_t sequence) {
  return static_cast<std::size_t>(n) < sequence;
}

bool move_shorter(std::size_t candidate, std::size_t best) { return candidate < best; }

}  // namespace kz
