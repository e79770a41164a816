// A machine for tests: keys scripted with their times, a clock that moves only when a wait
// lets it, an environment map, captured standard output and terminal, and an exit that throws.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/platform.hpp"
#include "console/terminal_line.hpp"

namespace kz_test {

// Thrown by the fake's exit_process, so a test can run a whole program and read its code.
struct process_exit {
  int code;
};

class fake_platform : public kz::platform {
 public:
  fake_platform();

  // Script.
  // A key that arrives at once (or as soon as the program waits for one).
  void key(std::uint16_t code);
  // A key that arrives the given milliseconds after the previous scripted key's time (or
  // after now, for the first).
  void key_after(std::int64_t milliseconds, std::uint16_t code);
  void keys(std::string_view typed);
  void set_env(std::string_view name, std::string_view value);
  // A variable as a UTF-8 script sets it: its value decoded to the code page, as a UTF-8
  // locale's platform decodes it, and kept as written for environment_source.
  void set_env_utf8(std::string_view name, std::string_view value);
  // The local time now; steps of the time of day scripted before are forgotten.
  void set_time(int year, int month, int day, int hour, int minute, int second);
  // Once the monotonic clock is at_ms past now, the time of day moves by by_ms (negative: set
  // back), as an NTP step or the end of daylight saving time moves it.
  void step_time_of_day(std::int64_t at_ms, std::int64_t by_ms);
  // The run's characters, as a machine reads them before the run (code page 437, an ASCII
  // terminal unless a test says otherwise).
  kz::character_choice chosen_characters;
  // Keys typed ahead before the program started (flush_keys takes them).
  std::vector<std::uint16_t> typeahead;
  bool terminal = true;
  // Where the terminal cursor stands; standard output moves it as a terminal would when
  // stdout_is_terminal is true.
  kz::screen_position cursor{24, 0};
  bool stdout_is_terminal = true;
  // When the keys run out, a wait without limit fails the test (the program waited for a key
  // the test never gives); false gives Esc instead, like piped input at its end.
  bool fail_when_out_of_keys = true;
  // The machine has a screen of the program's own to give (enter_own_screen).
  bool own_screen_available = true;
  std::uint64_t free = 12'345'678;
  std::string cwd = "/home/user";
  std::string release = "6.1.0-18-amd64";
  // The command tail as the script wrote it; without one, command_source gives the tail that
  // run_program was given, byte for byte.
  std::optional<kz::source_text> source;
  std::string tail;

  // Observations.
  std::string out;                    // standard output, as written
  std::string err;                    // standard error
  std::string terminal_text;          // the plain lines on the terminal, '\n' for a new line
  std::vector<std::string> tty_rows;  // the terminal's text as stdout and moves left it
  kz::terminal_line stdout_line;      // standard output's line, as a platform follows it
  kz::cell_grid shown{};              // the cells at the last present
  int presents = 0;
  // The closing line, as set; once the process ends it follows out with its new line.
  std::optional<std::string> closing_line;
  int command_source_calls = 0;
  // With keep_presents set, every present in order (its moment and its own copy of the cells)
  // and, for each key wait, how many presents came before it. Off by default: a long fuzz run
  // keeps nothing.
  struct presented_screen {
    std::int64_t at_ns = 0;
    kz::cell_grid cells{};
    kz::screen_frame frame;  // as presented, its cells pointer aimed at nothing
  };
  bool keep_presents = false;
  std::vector<presented_screen> presented;
  std::vector<std::size_t> presents_at_wait;
  // The last screen presented before key wait w (0 first), blank when there was none.
  const kz::cell_grid& screen_at_wait(std::size_t w) const;
  // On the program's own screen now; how often it was entered and left. tty_rows and cursor
  // are the own screen's while on it, and the terminal's own again once it is left; presents
  // after that are counted and change nothing.
  bool on_own_screen = false;
  int own_screen_entries = 0;
  int own_screen_leaves = 0;
  int presents_after_leaving = 0;
  int cursor_queries = 0;  // calls of terminal_cursor
  int bells = 0;
  std::vector<std::pair<unsigned, unsigned>> tones;  // frequency, milliseconds
  std::int64_t slept_ns = 0;
  bool cursor_visible = true;
  kz::screen_position presented_cursor;
  std::int64_t now_ns = 0;

  // Text of a screen row from the presented cells (unknown cells as blanks).
  std::string row_text(int row) const;
  std::string row_text(int row, int column, int length) const;
  std::uint8_t attr_at(int row, int column) const;

  // The platform.
  kz::character_choice characters() override { return chosen_characters; }
  bool has_terminal() override;
  void present(const kz::screen_frame& frame) override;
  std::optional<kz::screen_position> terminal_cursor() override;
  void move_terminal_cursor(kz::screen_position at) override;
  void bell() override;
  void write_stdout(std::string_view bytes) override;
  void write_stdout_over(int back, std::string_view bytes) override;
  void write_stderr(std::string_view message) override;
  void write_terminal(std::string_view glyphs) override;
  void terminal_new_line() override;
  bool enter_own_screen() override;
  void leave_own_screen() override;
  std::optional<std::uint16_t> read_key(std::optional<std::int64_t> deadline_ns) override;
  std::optional<std::uint16_t> discard_typeahead() override;
  std::int64_t monotonic_ns() override;
  kz::local_time local_now() override;
  void sleep_until(std::int64_t deadline_ns) override;
  void start_tone(unsigned frequency_hz, unsigned duration_ms) override;
  const std::vector<std::string>& environment() override;
  std::uint64_t free_bytes() override;
  std::string working_directory() override;
  std::string kernel_release() override;
  kz::source_text command_source() override;
  std::string environment_source(std::size_t index) override;
  void set_closing_line(std::string line) override;
  [[noreturn]] void exit_process(int code) override;

 private:
  struct scripted_key {
    std::int64_t at_ns;
    std::uint16_t code;
  };
  std::deque<scripted_key> script_;
  std::vector<std::string> env_;
  std::vector<std::string> env_source_;  // each entry's value as written
  std::int64_t base_seconds_ = 0;        // local time at now_ns == 0, in seconds since 1970
  struct time_step {
    std::int64_t at_ns;
    std::int64_t by_ns;
  };
  std::vector<time_step> time_steps_;
  // The terminal's own screen while the program's is shown.
  std::vector<std::string> shell_rows_;
  kz::screen_position shell_cursor_;
  void tty_put(char c);
  void tty_glyph(char c);
  void tty_scroll();
};

// A fake machine that keeps every present.
struct recording_platform : fake_platform {
  recording_platform() { keep_presents = true; }
};

}  // namespace kz_test
