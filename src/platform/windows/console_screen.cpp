// The frames on the console's screen buffer: the presenter's plan carried out with
// ScrollConsoleScreenBufferW, ReadConsoleOutputW and WriteConsoleOutputW, the redraw after the
// window moved, and the console's cursor in screen coordinates. Planning is the pure
// presenter's work.
#include <algorithm>
#include <vector>

#include "platform/windows/console_handles.hpp"
#include "platform/windows/windows_platform.hpp"

namespace kz {

namespace {

// Cells per WriteConsoleOutputW or ReadConsoleOutputW: older consoles refuse buffers over 64 KB.
constexpr int cells_per_call = 8000;

// A block as the console's own cells, in out.
void to_char_info(const std::vector<console_cell>& cells, std::vector<CHAR_INFO>& out) {
  out.resize(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    out[i].Char.UnicodeChar = cells[i].ch;
    out[i].Attributes = cells[i].attr;
  }
}

// Reads (or writes) the rectangle in slices of whole rows small enough for any console.
template <typename F>
bool for_each_slice(const console_rect& r, F call) {
  const int rows_per_call = std::max(1, cells_per_call / std::max(1, r.columns));
  bool ok = true;
  for (int y = 0; y < r.rows; y += rows_per_call) {
    const int rows = std::min(rows_per_call, r.rows - y);
    SMALL_RECT region{to_short(r.left), to_short(r.top + y), to_short(r.left + r.columns - 1),
                      to_short(r.top + y + rows - 1)};
    ok = call(y, rows, region) && ok;
  }
  return ok;
}

// Everything up to the buffer's row bottom moves up by lines, as a terminal scrolls its lines
// away, and the rows left at the bottom are blank. The rows below the top ones are moved to the
// buffer's top: a destination above the buffer, which would drop the top rows in the same call,
// is refused by some consoles, and the text would then be written over the rows it should
// have pushed up.
void scroll_up(HANDLE output, int width, int bottom, int lines, WORD blank_attr) {
  CHAR_INFO fill{};
  fill.Char.UnicodeChar = L' ';
  fill.Attributes = blank_attr;
  if (lines <= bottom) {
    const SMALL_RECT region{0, to_short(lines), to_short(width - 1), to_short(bottom)};
    ScrollConsoleScreenBufferW(output, &region, nullptr, COORD{0, 0}, &fill);
    return;
  }
  // Every row scrolls away.
  const auto cells = static_cast<DWORD>(width) * static_cast<DWORD>(bottom + 1);
  DWORD done = 0;
  FillConsoleOutputCharacterW(output, L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(output, blank_attr, cells, COORD{0, 0}, &done);
}

}  // namespace

std::optional<console_window> windows_platform::read_window() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!link_.console || !GetConsoleScreenBufferInfo(link_.output, &info)) {
    return std::nullopt;
  }
  return window_of(info);
}

void windows_platform::present(const screen_frame& frame) {
  // Once the program's own buffer is given back, nothing is drawn on the console's.
  if (!link_.console || frame.cells == nullptr || own_.left) {
    return;
  }
  stop_if_ending();
  console_lock hold(link_.lock);
  screen_.last_cells = *frame.cells;
  screen_.last_frame = frame;
  screen_.last_frame.cells = &screen_.last_cells;
  screen_.presented = true;
  present_locked(frame);
}

void windows_platform::present_locked(const screen_frame& frame) {
  const HANDLE output = link_.output;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output, &info)) {
    return;
  }
  const console_window window = window_of(info);
  console_presenter& presenter = screen_.presenter;
  if (window != presenter.window) {
    console_presenter_move(presenter, window);
  }
  console_plan plan = console_presenter_plan(presenter, frame);
  if (plan.cursor_visible == false) {
    const CONSOLE_CURSOR_INFO hidden{screen_.saved_cursor.dwSize, FALSE};
    SetConsoleCursorInfo(output, &hidden);
    screen_.cursor_changed = true;
  }
  if (plan.scroll_lines > 0) {
    scroll_up(output, info.dwSize.X, window.top + window.rows - 1, plan.scroll_lines,
              presenter.blank_attr);
  }
  for (console_block& block : plan.blocks) {
    if (!block.read_first) {
      continue;
    }
    std::vector<CHAR_INFO>& read = screen_.block_cells;
    read.resize(block.cells.size());
    const int columns = block.rect.columns;
    for_each_slice(block.rect, [&](int y, int rows, SMALL_RECT region) {
      const COORD size{to_short(columns), to_short(rows)};
      return ReadConsoleOutputW(output, read.data() + y * columns, size, COORD{0, 0}, &region) != 0;
    });
    for (std::size_t i = 0; i < read.size(); ++i) {
      block.cells[i] = console_cell{read[i].Char.UnicodeChar, read[i].Attributes};
    }
  }
  console_presenter_commit(presenter, frame, plan);
  for (const console_block& block : plan.blocks) {
    std::vector<CHAR_INFO>& cells = screen_.block_cells;
    to_char_info(block.cells, cells);
    const int columns = block.rect.columns;
    for_each_slice(block.rect, [&](int y, int rows, SMALL_RECT region) {
      const COORD size{to_short(columns), to_short(rows)};
      return WriteConsoleOutputW(output, cells.data() + y * columns, size, COORD{0, 0}, &region) !=
             0;
    });
  }
  if (plan.cursor) {
    SetConsoleCursorPosition(output,
                             COORD{to_short(plan.cursor->column), to_short(plan.cursor->row)});
  }
  if (plan.cursor_visible == true) {
    const CONSOLE_CURSOR_INFO shown{screen_.saved_cursor.dwSize, TRUE};
    SetConsoleCursorInfo(output, &shown);
    screen_.cursor_changed = true;
  }
}

void windows_platform::redraw() {
  if (!screen_.presented || !link_.console) {
    return;
  }
  stop_if_ending();
  console_lock hold(link_.lock);
  console_presenter_move(screen_.presenter, read_window().value_or(screen_.presenter.window));
  screen_frame frame = screen_.last_frame;
  frame.cells = &screen_.last_cells;
  frame.scrolls = 0;
  frame.full_clear = false;
  present_locked(frame);
}

void windows_platform::start_screen_buffer(WORD blank_attribute) {
  console_presenter_reset(screen_.presenter, read_window().value_or(console_window{}),
                          blank_attribute);
}

void windows_platform::forget_last_frame() { screen_.presented = false; }

std::optional<screen_position> windows_platform::terminal_cursor() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!link_.console || !GetConsoleScreenBufferInfo(link_.output, &info)) {
    return std::nullopt;
  }
  const console_window w = window_of(info);
  screen_position at{info.dwCursorPosition.Y - w.top + screen_rows - w.rows,
                     info.dwCursorPosition.X - w.left};
  // Columns beyond the screen's 80 stay as they are: the countdown follows a long question.
  at.row = std::min(at.row, screen_rows - 1);
  at.column = std::max(at.column, 0);
  return at;
}

void windows_platform::move_terminal_cursor(screen_position at) {
  if (!link_.console) {
    return;
  }
  stop_if_ending();
  console_lock hold(link_.lock);
  const console_window w = read_window().value_or(screen_.presenter.window);
  const int row = std::clamp(at.row + w.rows - screen_rows, 0, w.rows - 1);
  const int column = std::clamp(at.column, 0, w.columns - 1);
  SetConsoleCursorPosition(link_.output, COORD{to_short(w.left + column), to_short(w.top + row)});
  console_presenter_forget_cursor(screen_.presenter);
}

}  // namespace kz
