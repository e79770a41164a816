// The seam between the program and the machine, the whole of it: the characters of the run
// (characters); the terminal (has_terminal, present, terminal_cursor, move_terminal_cursor,
// bell, write_terminal, terminal_new_line, enter_own_screen, leave_own_screen); standard output
// and error (write_stdout, write_stdout_over, write_stderr); keys (read_key, discard_typeahead);
// time (monotonic_ns,
// local_now, sleep_until); the speaker (start_tone); the services (environment, drive_number,
// free_bytes, working_directory, kernel_release); the script's own texts (command_source,
// environment_source, set_closing_line); and the end (exit_process). Beside the class: the
// machine of the build (host_platform), its command tail (host_command_tail) and the plain
// output of --help and --version, with no machine made (host_plain_output). The build links
// one platform folder (src/platform/posix or src/platform/windows), which implements this and
// nothing more; the tests link a fake. Nothing above the console layer includes a system header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kz {

constexpr int screen_rows = 25;
constexpr int screen_columns = 80;
constexpr int screen_cells = screen_rows * screen_columns;

// The monotonic clock's unit is the nanosecond.
constexpr std::int64_t ns_per_ms = 1'000'000;
constexpr std::int64_t ns_per_second = 1'000'000'000;

// One character cell. known is false for cells the program never drew: the terminal cannot be
// read back, so such cells are never sent.
struct cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool known = false;
  friend bool operator==(const cell&, const cell&) = default;
};

using cell_grid = std::array<cell, screen_cells>;

struct screen_position {
  int row = 0;
  int column = 0;
  friend bool operator==(const screen_position&, const screen_position&) = default;
};

// What the presenter needs to bring the terminal up to date.
struct screen_frame {
  const cell_grid* cells = nullptr;
  // Whole-screen scrolls done by the console stream since the last present; the terminal is
  // scrolled the same number of lines first, so what stood above moves up with it.
  int scrolls = 0;
  // A clear of all 25 rows at once happened since the last present: the rest of the window is
  // blanked too, in clear_attribute's background.
  bool full_clear = false;
  std::uint8_t clear_attribute = 0x07;
  // Direct mode: the cursor goes to cursor_position. Standard-output mode: the cursor belongs
  // to the text on standard output and is left where it is.
  bool direct_mode = true;
  screen_position cursor_position;
  bool cursor_visible = true;
  // The attributes may be shown in colour. False under NO_COLOR, where it chose the monochrome
  // scheme: the terminal then shows them by its video attributes alone (bold, reverse).
  bool colours = true;
};

// A text as the script wrote it, for what is handed back as it was given: its bytes in the
// script's own encoding (the locale's on POSIX, UTF-8 on Windows), and whether that is UTF-8.
// Each character of its code page form is one UTF-8 sequence of it, or one byte that is none
// of one; outside UTF-8, one byte.
struct source_text {
  std::string bytes;
  bool utf8 = false;
};

// What the machine says of the characters of a run, read before anything is converted: the
// console's code page is chosen from it (choose_code_page), and with it how a terminal that is
// not UTF-8 shows and types them.
struct character_choice {
  // The KZCP setting as it stands; empty when unset.
  std::string code_page_setting;
  // The system's own code page, taken when KZCP names no known one: the OEM code page on
  // Windows, 437 where there is none.
  int system_code_page = 437;
  // A terminal that is not UTF-8 shows Latin-1 (true) or only ASCII (false).
  bool latin1_terminal = false;
};

// Broken-down local time of day.
struct local_time {
  int year = 1980;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::int64_t nanosecond = 0;  // into the current second
};

class platform {
 public:
  virtual ~platform() = default;

  // Characters.
  // The run's characters, as the machine read them when it was made; the program selects
  // them at every start (program_reset), before the command tail is decoded.
  virtual character_choice characters() = 0;

  // Terminal.
  // True when there is a terminal to draw on: one that can place the cursor.
  virtual bool has_terminal() = 0;
  // Brings the terminal up to date with the frame: one write, only what changed.
  virtual void present(const screen_frame& frame) = 0;
  // Where the terminal's cursor stands, in screen coordinates (row may be negative in a tall
  // window); nullopt when it cannot be told.
  virtual std::optional<screen_position> terminal_cursor() = 0;
  // Moves the terminal's cursor now (standard-output mode).
  virtual void move_terminal_cursor(screen_position at) = 0;
  // One terminal bell.
  virtual void bell() = 0;
  // Writes the console's code page text to standard output as it stands, control codes included.
  virtual void write_stdout(std::string_view bytes) = 0;
  // Writes text to standard output over the last back columns it wrote on the current line, in
  // place: on a terminal by going back over them on their row (never across rows, never asking
  // the terminal anything); into a file or a pipe, or on a terminal that cannot place its
  // cursor, the text simply follows them.
  virtual void write_stdout_over(int back, std::string_view bytes) = 0;
  // Writes a message for the user to standard error.
  virtual void write_stderr(std::string_view message) = 0;
  // Writes the console's code page text on the terminal at its cursor, each byte as its glyph
  // (control codes included), whatever standard output is; the terminal wraps and scrolls it as it
  // does any output. The plain presentation's lines go this way.
  virtual void write_terminal(std::string_view glyphs) = 0;
  // Starts a new line on the terminal: carriage return and line feed.
  virtual void terminal_new_line() = 0;
  // Switches to a screen of the program's own, apart from what the terminal showed before: a
  // blank one that the frames from now on are drawn on. False, with nothing changed, where the
  // machine has none (a terminal entry without an alternate screen).
  virtual bool enter_own_screen() = 0;
  // Gives the terminal's own screen back as it was, with its cursor where it stood; nothing is
  // drawn from then on, and text goes to the terminal at that cursor. The machine also gives it
  // back by itself on every way out (the process end, a signal, a stop until the continue).
  virtual void leave_own_screen() = 0;

  // Keys.
  // Waits for the next key until the monotonic deadline (nullopt: no limit); nullopt when the
  // deadline passed. At the end of piped input a wait without limit gives Esc.
  virtual std::optional<std::uint16_t> read_key(std::optional<std::int64_t> deadline_ns) = 0;
  // Discards keys typed ahead on the terminal (never bytes waiting in a pipe); returns the last
  // discarded key, or nullopt when there was none.
  virtual std::optional<std::uint16_t> discard_typeahead() = 0;

  // Time.
  virtual std::int64_t monotonic_ns() = 0;
  virtual local_time local_now() = 0;
  // Sleeps until the monotonic deadline (the speaker's durations, the wipe's pauses).
  virtual void sleep_until(std::int64_t deadline_ns) = 0;

  // Speaker: starts a tone of the frequency for the duration and returns at once; the caller
  // waits. Where there is no speaker, one bell.
  virtual void start_tone(unsigned frequency_hz, unsigned duration_ms) = 0;

  // Services.
  // NAME=value entries, decoded to the console's code page.
  virtual const std::vector<std::string>& environment() = 0;
  // The current drive's number (0 for A, 2 for C). A system without drive letters has only C:.
  virtual int drive_number() { return 2; }
  // Bytes free to the user on the file system of the working directory; 0 when unreadable.
  virtual std::uint64_t free_bytes() = 0;
  // The working directory without a drive letter, '/' between the names ("/home/x"), decoded to
  // the console's code page.
  virtual std::string working_directory() = 0;
  // The kernel's release text ("6.1.0-18-amd64").
  virtual std::string kernel_release() = 0;

  // The script's own texts, made only when asked for: they double what is kept.
  // The command tail that host_command_tail's tail was decoded from, character for character.
  virtual source_text command_source() = 0;
  // The value of environment()'s entry at the index, in the script's own encoding.
  virtual std::string environment_source(std::size_t index) = 0;
  // A last line for standard output in the script's own encoding (command_source's), written
  // with the system's new line once the terminal has been put back at the process end: as it
  // is into a pipe or a file, with each control character as its glyph onto a terminal. A line
  // that cannot be written changes nothing, the exit code included.
  virtual void set_closing_line(std::string line) = 0;

  // The end: restores the terminal and ends the process with the code, an exit status from 0
  // to 255 (the exit routine keeps a level's low 8 bits).
  [[noreturn]] virtual void exit_process(int code) = 0;
};

// The machine of this build, made on first use; one per process. Defined by the platform folder.
platform& host_platform();
// The command tail as this system hands it over, in the console's code page, which must be
// selected first (program_reset): a blank and the arguments (rebuilt from argv where the
// system keeps no raw command line).
std::string host_command_tail(int argc, char** argv);
// Before a plain answer (--help, --version) is written with no machine made: a write that fails
// is an error the caller reports, not a signal that ends the process.
void host_plain_output();

}  // namespace kz
