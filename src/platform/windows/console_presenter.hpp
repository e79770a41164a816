// Plans how the console is brought up to date with the cell buffer: the rectangles of changed
// rows that WriteConsoleOutputW writes, which of them must first be read back, a whole-window
// clear folded into the same write, the scroll and the cursor. Unlike a terminal the console can
// be read back: what stood under the screen before the program drew there is kept, so a cell
// that goes back to never drawn gets exactly that again. Pure: the machine makes the calls.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/platform.hpp"

namespace kz {

// A character cell of the console: a UTF-16 character and a console attribute.
struct console_cell {
  wchar_t ch = L' ';
  std::uint16_t attr = 0x07;
  friend bool operator==(const console_cell&, const console_cell&) = default;
};

// The console's visible window, in screen-buffer coordinates.
struct console_window {
  int top = 0;
  int left = 0;
  int rows = screen_rows;
  int columns = screen_columns;
  friend bool operator==(const console_window&, const console_window&) = default;
};

struct console_rect {
  int top = 0;
  int left = 0;
  int rows = 0;
  int columns = 0;
  friend bool operator==(const console_rect&, const console_rect&) = default;
};

// One WriteConsoleOutputW: the rectangle and its cells, row by row.
struct console_block {
  console_rect rect;
  // Some cells of the rectangle are not known: the machine reads the rectangle into cells before
  // the plan is committed, so those stay as they are.
  bool read_first = false;
  std::vector<console_cell> cells;
};

struct console_plan {
  // Lines to scroll the buffer up to the window's bottom before the blocks are written.
  int scroll_lines = 0;
  std::vector<console_block> blocks;
  // In buffer coordinates, when the cursor moves.
  std::optional<screen_position> cursor;
  std::optional<bool> cursor_visible;
};

struct console_presenter {
  console_window window;
  // The attribute of blanks the console scrolls in: its own at the start.
  std::uint16_t blank_attr = 0x07;
  // What the console shows in each screen cell, where known.
  std::array<std::optional<console_cell>, screen_cells> shown{};
  // What stood in a cell before the program drew there, where known.
  std::array<std::optional<console_cell>, screen_cells> original{};
  // The program's own cell stands there.
  std::array<bool, screen_cells> drawn{};
  std::optional<bool> cursor_visible;
  std::optional<screen_position> cursor_at;  // buffer coordinates
  // A clear of the whole screen stands, with nothing scrolled since: after the window changed
  // size the whole window is cleared again before the cells are drawn, so no row beside or
  // above the screen keeps a copy of it from before.
  bool full_screen = false;
  std::uint8_t full_screen_attribute = 0x07;
  bool clear_on_redraw = false;
};

// A presenter for that window that knows nothing of the console yet.
void console_presenter_reset(console_presenter& p, console_window window, std::uint16_t blank_attr);
// The window moved or changed size: the screen is drawn again at its new place, after a clear of
// the whole window when it changed size under a full-screen display.
void console_presenter_move(console_presenter& p, console_window window);
// Something else moved the cursor (text on standard output).
void console_presenter_forget_cursor(console_presenter& p);
// What brings the console up to date with the frame; the clear and the scroll are taken as done.
// The blocks marked read_first are to be filled from the console before console_presenter_commit.
console_plan console_presenter_plan(console_presenter& p, const screen_frame& frame);
// Puts the frame's cells into the plan's blocks and records them as shown.
void console_presenter_commit(console_presenter& p, const screen_frame& frame, console_plan& plan);
// The console cell of a screen cell: its code page glyph and the attribute without the blink
// bit, which the console would show as a bright background.
console_cell console_cell_of(const cell& c);

}  // namespace kz
