// What the presenter's two files share: the fixed sequences it sends, the render under way, and
// the steps of it that both take (presenter.cpp the clear, the scrolls and the cursor,
// presenter_cells.cpp the rows); inline, as the rows take them for every cell.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/posix/presenter.hpp"
#include "platform/posix/presenter_sequences.hpp"

namespace kz {

// The fixed sequences the presenter sends (moves and colours are made in presenter_sequences).
inline constexpr std::string_view sgr_reset = "\x1b[0m";      // default colours
inline constexpr std::string_view erase_display = "\x1b[2J";  // blank the whole window
inline constexpr std::string_view save_cursor =
    "\x1b"
    "7";  // DECSC
inline constexpr std::string_view restore_cursor =
    "\x1b"
    "8";                                                      // DECRC
inline constexpr std::string_view show_cursor = "\x1b[?25h";  // DECTCEM on
inline constexpr std::string_view hide_cursor = "\x1b[?25l";  // DECTCEM off

// One render under way: whether its cell output is wrapped in save and restore (standard-output
// mode, where the cursor and the colours belong to the text on standard output), and whether
// the save went out yet.
struct render_pass {
  presenter_state& p;
  bool keep_cursor = false;
  bool saved = false;
};

// Ends the line-drawing set before anything but its own characters goes out.
inline void end_lines(presenter_state& p) {
  if (p.lines_on) {
    p.out += p.lines.exit;
    p.lines_on = false;
  }
}

// What gives the terminal its default rendition back: SGR 0, or the entry's own reset where the
// attributes are shown without colours.
inline std::string_view rendition_reset(const presenter_state& p) {
  return p.colours ? sgr_reset : std::string_view(p.video.reset);
}

// The colours of an attribute, or without colours its video attributes, sent only where they
// are not the terminal's now; the default rendition likewise.
void use_attribute(presenter_state& p, std::uint8_t attribute);

inline void use_default_colours(presenter_state& p) {
  if (p.sgr != sgr_default) {
    end_lines(p);
    p.out += rendition_reset(p);
    p.sgr = sgr_default;
  }
}

// The first screen row the window shows, and the screen's columns it shows.
inline int first_visible_row(window_size w) { return std::max(0, screen_rows - w.rows); }
inline int visible_columns(window_size w) { return std::min(screen_columns, w.columns); }

// Before the first cell output of a render.
inline void begin_output(render_pass& r) {
  if (r.keep_cursor && !r.saved) {
    r.p.out += save_cursor;
    r.saved = true;
  }
}

// The cells of the visible rows that differ from what the terminal shows, sent.
void draw_changed_rows(render_pass& r, const cell_grid& cells);

}  // namespace kz
