// Turns the cell buffer into terminal bytes: only the cells that changed since the terminal was
// last brought up to date, colours only when the attribute changes, cursor moves only across
// gaps and in their shortest form, runs of one ASCII glyph through the terminal's repeat
// sequence where it has one, all into one buffer. Pure: it writes nothing itself and knows the
// terminal only through its own record of what was sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/platform.hpp"

namespace kz {

struct window_size {
  int rows = screen_rows;
  int columns = screen_columns;
  friend bool operator==(const window_size&, const window_size&) = default;
};

// Values of presenter_state::sgr besides an attribute byte.
constexpr int sgr_unknown = -1;
constexpr int sgr_default = 0x100;

struct presenter_state {
  window_size window;
  bool utf8 = true;
  // What the terminal shows in the screen's cells; known is false where it is not known.
  cell_grid shown{};
  // The attribute of the last colour sequence sent; sgr_default after SGR 0, sgr_unknown when
  // the terminal's colours are not known.
  int sgr = sgr_unknown;
  // A colour was sent: SGR 0 is due when the terminal is given back.
  bool colours_changed = false;
  std::optional<bool> cursor_visible;
  // Where the terminal's cursor stands, in window coordinates (0-based), when known.
  std::optional<screen_position> cursor_at;
  // Where the frame wants the cursor (direct mode), in window coordinates. A hidden cursor is
  // not moved there until it is shown, text follows it, or the terminal is given back.
  std::optional<screen_position> cursor_target;
  // A line feed only moves the cursor down (the terminal's output processing is off), so it
  // can serve as a one-byte move.
  bool line_feed_moves_down = false;
  // The terminal's repeat sequence, when it has one the presenter can expand (see
  // presenter_use_repeat).
  std::string repeat_capability;
  // A clear of the whole screen stands, with nothing scrolled since: after a resize the window is
  // cleared again before the cells are drawn.
  bool full_screen = false;
  std::uint8_t full_screen_attribute = 0x07;
  bool clear_on_redraw = false;
  std::string out;
};

// A presenter for a terminal of that size that shows nothing known yet.
void presenter_reset(presenter_state& p, window_size window, bool utf8);
// The window changed size: everything known is drawn again at its new place.
void presenter_resize(presenter_state& p, window_size window);
// The terminal was used by someone else (job control): forget what it shows, colours, cursor.
void presenter_forget(presenter_state& p);
// Something else moved the terminal's cursor (text on standard output).
void presenter_forget_cursor(presenter_state& p);
// Runs of one ASCII glyph go out through the terminal's repeat capability (terminfo rep,
// parameters unexpanded), when its form is one the presenter can expand; false leaves it
// unused.
bool presenter_use_repeat(presenter_state& p, std::string_view capability);
// The bytes that bring the terminal up to date with the frame; valid until the next call.
std::string_view presenter_render(presenter_state& p, const screen_frame& frame);
// The bytes that put a hidden cursor where the last frame wants it, before text follows it.
std::string_view presenter_settle_cursor(presenter_state& p);
// The bytes that give the terminal back as it was: the cursor where the last frame wants it,
// default colours, cursor shown.
std::string_view presenter_teardown(presenter_state& p);
// For a terminal whose last bytes were dropped (it went to the shell): default colours and the
// cursor shown, whatever the record says, when anything was ever sent; the cursor not moved.
std::string_view presenter_teardown_unseen(presenter_state& p);
// A screen position in window coordinates: the screen sits at the window's bottom-left.
screen_position screen_to_window(screen_position at, window_size window);
// A window position (0-based) in screen coordinates; the row is negative above the screen.
screen_position window_to_screen(screen_position at, window_size window);
// The SGR sequence for a PC attribute (blink is not shown).
std::string attribute_sgr(std::uint8_t attribute);

}  // namespace kz
