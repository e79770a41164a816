// Turns the cell buffer into terminal bytes: only the cells that changed since the terminal was
// last brought up to date, colours only when the attribute changes, cursor moves only across
// gaps and in their shortest form, runs of blanks erased where the terminal erases in the
// colour set, all into one buffer. Pure: it writes nothing itself and knows the terminal only
// through its own record of what was sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/code_page_text.hpp"
#include "console/platform.hpp"
#include "platform/posix/line_set.hpp"
#include "platform/posix/terminfo.hpp"
#include "platform/posix/video_attributes.hpp"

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
  // The code page of the cells, taken from the console at each frame.
  code_page_view page;
  // What the terminal shows in the screen's cells; known is false where it is not known.
  cell_grid shown{};
  // The attribute of the last colour sequence sent; sgr_default after SGR 0, sgr_unknown when
  // the terminal's colours are not known. Without colours, an attribute whose video attributes
  // the terminal shows, sgr_default after the entry's reset.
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
  // What the terminal's entry says of its erases (see presenter_use_erase).
  bool erase_in_colour = false;
  bool erase_characters = false;
  // What the terminal's entry says of its colours, video attributes and line-drawing set (see
  // presenter_use_entry).
  bool entry_colours = true;
  video_strings video = video_strings_of_entry(terminfo_facts{});
  line_set lines;
  // The frame being drawn is drawn in colours: the entry has them and the frame wants them.
  bool colours = true;
  // The line-drawing set is on: only its characters may follow until it is ended.
  bool lines_on = false;
  // The set's enacs went out since the terminal was last known.
  bool lines_enabled = false;
  // The set was used: the way out ends it, whatever a cut write left.
  bool lines_used = false;
  // Scratch room for a change of video attributes, kept to spare an allocation per change.
  std::string video_change;
  // A clear of the whole screen stands, with nothing scrolled since: after a resize the window is
  // cleared again before the cells are drawn.
  bool full_screen = false;
  std::uint8_t full_screen_attribute = 0x07;
  bool clear_on_redraw = false;
  // The bytes of a step: the presenter's own buffer, or for the duration of a step the
  // caller's (see presenter_render_to).
  std::string out;
};

// A presenter for a terminal of that size that shows nothing known yet: an ANSI terminal of 16
// colours until the entry says otherwise.
void presenter_reset(presenter_state& p, window_size window, bool utf8);
// The window changed size: everything known is drawn again at its new place.
void presenter_resize(presenter_state& p, window_size window);
// The terminal was used by someone else (job control): forget what it shows, colours, cursor.
void presenter_forget(presenter_state& p);
// Something else moved the terminal's cursor (text on standard output).
void presenter_forget_cursor(presenter_state& p);
// What the terminal's entry says of its erases: whether an erase fills with the background
// colour set (bce; without it the terminal's default colours, so blanks go out as blanks), and
// whether it erases characters in place (ech). Runs of blanks are then erased: to the row's end
// (EL) where that is the window's edge, in place (ECH) elsewhere. Nothing is ever sent that a
// terminal could ignore and lose cells by.
void presenter_use_erase(presenter_state& p, bool erase_in_colour, bool erase_characters);
// What the terminal's entry says, its erases included: colours where it has 8 or more (or where
// there is no entry), else the PC attributes by its video attributes; its line-drawing set for
// the line glyphs outside UTF-8.
void presenter_use_entry(presenter_state& p, const terminfo_facts& entry);
// The bytes that bring the terminal up to date with the frame, appended to out: the terminal's
// own buffer, so that they are built where they are written from.
void presenter_render_to(presenter_state& p, const screen_frame& frame, std::string& out);
// The bytes that put a hidden cursor where the last frame wants it, before text follows it;
// appended to out.
void presenter_settle_cursor_to(presenter_state& p, std::string& out);
// The bytes that give the terminal back as it was (the cursor where the last frame wants it,
// default colours, cursor shown); appended to out.
void presenter_teardown_to(presenter_state& p, std::string& out);
// The same bytes alone, in the presenter's own buffer (the tests and the benchmark read them);
// valid until the next call.
std::string_view presenter_render(presenter_state& p, const screen_frame& frame);
std::string_view presenter_settle_cursor(presenter_state& p);
std::string_view presenter_teardown(presenter_state& p);
// For a terminal whose last bytes were dropped (it went to the shell): default colours and the
// cursor shown, whatever the record says, when anything was ever sent; the cursor not moved.
std::string_view presenter_teardown_unseen(presenter_state& p);
// What a fault's handler sends the terminal, whatever was sent before: the line-drawing set
// ended where it may be in use, the default rendition, the cursor shown.
std::string presenter_fault_reset(const presenter_state& p);
// A screen position in window coordinates: the screen sits at the window's bottom-left.
screen_position screen_to_window(screen_position at, window_size window);
// A window position (0-based) in screen coordinates; the row is negative above the screen.
screen_position window_to_screen(screen_position at, window_size window);
// The SGR sequence for a PC attribute (blink is not shown).
std::string attribute_sgr(std::uint8_t attribute);

}  // namespace kz
