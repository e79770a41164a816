// The machine on a POSIX system: the controlling terminal in raw mode, keys decoded from its
// escape sequences, the presenter's bytes written to it, signals turned into orderly ends, and
// the clocks, environment and file system facts. One instance per process; it owns the signal
// handlers and gives the terminal back on every way out. Its state is a few structs, each
// owned by the file of its concern.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/platform.hpp"
#include "console/terminal_line.hpp"
#include "platform/posix/job_stop.hpp"
#include "platform/posix/key_buffer.hpp"
#include "platform/posix/key_decoder.hpp"
#include "platform/posix/presenter.hpp"
#include "platform/posix/terminfo.hpp"

namespace kz {

// The terminal and the standard descriptors, its modes and its window; tty.cpp owns it.
struct terminal_link {
  int fd = -1;
  // The modes found at start, given back at the end.
  struct termios saved_modes {};
  bool raw = false;
  bool stdout_is_terminal = false;
  bool stderr_is_terminal = false;
  // Standard output or error is the terminal itself: its text goes through fd.
  bool stdout_on_tty = false;
  bool stderr_on_tty = false;
  // On the way out after a signal: writes never wait.
  bool ending = false;
  // A terminal write stopped partway, perhaps inside an escape sequence.
  bool cut = false;
  // Bytes gathered for the next write.
  std::string out;
  bool linux_console = false;
  // The parent that started the program (parent_gone_at_start when it was gone before the
  // program looked); the shell that has the terminal after it went is checked for (see
  // terminal_taken_for_good).
  pid_t parent_at_start = 0;
  // The terminal went to another process group for good: nothing more is sent to it.
  bool lost = false;
  // Bytes went to the terminal: a terminal lost before any did is given nothing at the end.
  bool written = false;
  // The modes that raw mode set, to tell whether the terminal still has them.
  struct termios raw_modes {};
  // Why the terminal refused raw mode (0: it took it).
  int raw_errno = 0;
  window_size window;
  // The kernel gave the window's size (a serial line may give 0 x 0); window is 80 x 25 when
  // not.
  bool window_known = false;
  // Counts the window's changes of size: a cursor report asked for before one is not trusted.
  unsigned window_changes = 0;
};

// Where the keys come from and what was read of them; key_input.cpp owns it.
struct key_input {
  int fd = 0;
  bool ended = false;
  key_buffer buffer;
  // Until when the cut sequence at the buffer's start waits for its rest.
  std::int64_t wait_until_ns = 0;
};

// The watch on the parent once it died: the looks at the terminal made since (see
// parent_gone_recheck_ms), -1 while the parent lives, and when the next one is due. Where the
// kernel sends no notice of the death, the parent itself is looked at once a second while the
// terminal is in raw mode. posix_platform.cpp owns it.
struct parent_watch {
  int gone_looks = -1;
  std::int64_t look_at_ns = 0;
  bool notice = false;
  std::int64_t alive_look_at_ns = 0;
};

// Whether the terminal answers a cursor-position query; cursor_report.cpp owns it.
struct cursor_reports {
  bool unanswered = false;
};

// What is known of the terminal's cursor (its three states are told in terminal_text.cpp);
// terminal_text.cpp owns it.
struct cursor_place {
  std::optional<screen_position> cache;
  // Standard output was written (or asked for its cursor): its cursor is never asked of the
  // terminal.
  bool stdout_written = false;
  // cache counts the text's own rows and columns from where it began, not the window's: a
  // place of the text is never moved to, only written over (write_stdout_over).
  bool on_text = false;
  // The terminal holds its cursor in the last column until the next character.
  bool wrap_pending = false;
  // Standard output's line on a terminal, for the text written over its end in place.
  terminal_line stdout_line;
  // Standard-output mode: the rows the terminal moved its text by in resizes, beyond what the
  // screen's place at the window's bottom gives (see cursor_to_window). 0 in direct mode,
  // where every frame is drawn at the bottom-left.
  int shift = 0;
};

// The last frame presented, for the redraws after a resize or a suspension; posix_platform.cpp
// owns it.
struct drawn_screen {
  presenter_state presenter;
  bool presented = false;
  cell_grid last_cells{};
  screen_frame last_frame;
};

// The screen of the program's own, the terminal's alternate screen (KZSCREEN=restore);
// own_screen.cpp owns it.
struct own_screen_link {
  // The program draws on it: it is shown whenever the terminal is ours (a stop leaves it until
  // the continue).
  bool wanted = false;
  // The terminal shows it now.
  bool shown = false;
  // It was given back for good: nothing more is drawn.
  bool left = false;
  // The terminal's cursor on its own screen when it was left for ours, where leaving ours puts
  // it back, while the window keeps the size it had then.
  std::optional<screen_position> cursor_before;
  unsigned window_changes = 0;
};

class posix_platform final : public platform {
 public:
  // Opens the terminal, enters raw mode and installs the signal handlers; without a terminal,
  // keys come from standard input. utf8: the locale names UTF-8 (see posix_utf8_locale);
  // characters: the run's, read before the machine was made.
  posix_platform(bool utf8, character_choice characters);
  // Gives the terminal back and removes the signal handlers.
  ~posix_platform() override;
  posix_platform(const posix_platform&) = delete;
  posix_platform& operator=(const posix_platform&) = delete;

  // Whether texts at the edges are UTF-8 (the arguments, the environment, the terminal).
  bool utf8() const { return utf8_; }
  // The program's arguments, which the command tail was made of; they live as long as the
  // process.
  void keep_arguments(std::span<const char* const> args) { arguments_ = args; }

  character_choice characters() override { return characters_; }
  bool has_terminal() override;
  void present(const screen_frame& frame) override;
  std::optional<screen_position> terminal_cursor() override;
  void move_terminal_cursor(screen_position at) override;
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
  local_time local_now() override;
  void sleep_until(std::int64_t deadline_ns) override;
  void start_tone(unsigned frequency_hz, unsigned duration_ms) override;
  const std::vector<std::string>& environment() override;
  std::uint64_t free_bytes() override;
  std::string working_directory() override;
  std::string kernel_release() override;
  source_text command_source() override;
  std::string environment_source(std::size_t index) override;
  void set_closing_line(std::string line) override;
  [[noreturn]] void exit_process(int code) override;

 private:
  // closing_line.cpp: the last line on standard output, once the terminal is given back.
  void write_closing_line();
  // Before the terminal is given back: where the closing line is to start, when that is not
  // known.
  void learn_closing_line_start();

  // own_screen.cpp: the alternate screen.
  // Enters it: the entry's smcup and a blank screen, nothing of it known; the terminal's cursor
  // on its own screen is learnt first.
  void show_own_screen();
  // The entry's rmcup appended to out when the alternate screen is shown, after the presenter's
  // teardown (the colours and the cursor's look given back on it); the cursor is then the one
  // the terminal's own screen kept.
  void append_leave_own_screen(std::string& out);

  // posix_platform.cpp: what a recorded signal makes of the run.
  // Acts on the signals recorded by the handlers.
  void handle_signals();
  // Ends the process when a signal that ends it was recorded; the others stay recorded.
  void act_on_ending_signal();
  [[noreturn]] void end_by_signal(int signal_number);
  void redraw();
  // The last frame is gone with the screen it was drawn on: it is not drawn again.
  void forget_last_frame();
  // The screen's side of a stop and a continue: before the terminal is given back, a
  // full-screen frame's cursor goes to the bottom line; at a resume the whole screen is drawn
  // again for the terminal as it is now; after a continue that changed nothing a full-screen
  // frame is drawn again whole.
  void screen_to_bottom_line();
  void screen_after_resume();
  void screen_redraw_whole();
  // The presenter's bytes for the others' writes, appended to the buffer they are sent from:
  // a frame, a hidden cursor settled where the frame wants it, the terminal given back (and
  // for one that went to the shell, the reset alone). Text or a move by another changed the
  // terminal's cursor: the presenter forgets where it is.
  void screen_render_to(const screen_frame& frame, std::string& out);
  void screen_settle_cursor_to(std::string& out);
  void screen_teardown_to(std::string& out);
  std::string_view screen_teardown_unseen();
  void screen_forget_cursor();
  // The terminal shows a screen of which nothing is known: the presenter forgets what it knew.
  void screen_forget_all();
  // The reset that a fault sends from its handler: the line-drawing set ended, the colours and
  // the cursor back.
  std::string screen_fault_reset() const;
  // The parent died (its signal came, or it died before it could be asked for): the terminal is
  // looked at now and a few times more, in case the shell takes it back.
  void note_parent_gone();
  // Makes the look that is due, if one is, and plans the next.
  void look_after_parent(bool wait_ran_out = false);
  // When the next look at the parent or the terminal is due, if one is to be made.
  std::optional<std::int64_t> next_parent_look();

  // job_stop.cpp: the job's stop and continue, as job_stop_next decides.
  // Acts on a recorded SIGTSTP (Ctrl-Z) and SIGCONT.
  void act_on_stop_and_continue();
  // Gives the terminal back and stops; returns once continued, the continue not yet acted on.
  void suspend();
  // Acts on a SIGCONT as continue_means decides.
  void after_continue();
  void take_job_steps(const job_plan& plan);

  // tty.cpp: the terminal's modes, its window and its buffer, and the writes.
  // Opens the controlling terminal and keeps its modes, and notes which standard descriptors
  // are terminals; the descriptor is -1 without one.
  void open_terminal();
  // Once the signal handlers stand: the terminal's descriptor set to never block, raw mode, and
  // whether standard output and error are this terminal.
  void set_up_terminal();
  void close_terminal();
  // Raw mode on the terminal; false when it could not be set.
  bool enter_raw_mode();
  // Default colours, cursor shown, the terminal's own screen, the saved modes back; each only
  // if it was changed.
  void restore_terminal();
  // The same for a terminal that went to the shell for good: the reset (and the way off the
  // alternate screen) is sent without waiting and the modes put back only while they are still
  // the ones raw mode set; nothing is drawn.
  void restore_lost_terminal(std::string_view reset);
  // The terminal's modes are still the ones raw mode set.
  bool modes_ours() const;
  // The process group is the terminal's foreground group.
  bool in_foreground() const;
  void read_window_size();
  // Ends the drawing and the key input once the terminal went to another process group for
  // good (see terminal_taken_for_good).
  void notice_terminal_taken();
  // Terminal bytes are gathered and go out in one write when the program next waits, writes
  // other output, or gives the terminal back: one update, one write, the last frame and the
  // reset at the end together.
  void write_tty(std::string_view bytes);
  // The way out after a signal has begun: writes never wait from now on, and an escape
  // sequence that a cut write left open is ended first (CAN), so what follows reads as itself.
  void tty_begin_ending();
  // The presenter's bytes, built straight in the terminal's buffer: the frame, and a hidden
  // cursor settled where the frame wants it before text follows it. Without a terminal nothing
  // was ever presented, so there is nothing to send.
  void write_frame(const screen_frame& frame);
  void write_settled_cursor();
  void flush_tty();
  // Writes all of the bytes, acting on an ending signal while the descriptor does not take
  // them; false when it fails for good, or (on the way out) when it would have to wait.
  bool write_all(int fd, std::string_view bytes);

  // key_input.cpp: the key wait.
  // Takes the next key out of the byte buffer; cursor reports and non-keys are removed. A cut
  // sequence waits for its delay, unless flush says that nothing more will come.
  std::optional<std::uint16_t> take_buffered_key(bool flush);
  key_buffer_context key_context();
  // Blocks until key bytes, a signal or the deadline; false when nothing came.
  bool wait_for_input(std::optional<std::int64_t> until_ns);
  // No more keys will come: every key wait ends as at the end of piped input.
  void end_key_input();
  // A cursor report was asked for: its reply is taken out of the key bytes when it comes.
  void expect_cursor_report();
  // The cursor report among the bytes read so far, taken out (window coordinates, 0-based);
  // the keys typed meanwhile stay for read_key.
  std::optional<screen_position> take_cursor_report();
  // The descriptor the keys are read from: the terminal, or standard input without one.
  void read_keys_from(int fd);

  // cursor_report.cpp: the terminal asked where its cursor is.
  // Asks the terminal where its cursor is, in screen coordinates; nullopt without an answer in
  // time. A report that the window's change of size overtook is asked for again.
  std::optional<screen_position> query_cursor();
  // One cursor-position query: the reported place in window coordinates (0-based).
  std::optional<screen_position> read_cursor_report();

  // terminal_text.cpp: text on the terminal and where it leaves the cursor.
  // The width of the window standard output's text is in: the terminal's own, or the one of
  // another terminal standard output is on (asked each time: no SIGWINCH comes for it).
  int stdout_columns();
  // Whether a line feed on standard output's terminal only moves down: on the terminal the
  // keys come from while it is raw, on another as its output modes say.
  bool stdout_line_feed_moves_down();
  // After a resize in standard-output mode: learns where the terminal moved the cursor, and
  // with it the text, from the screen position noted before.
  void follow_moved_text(screen_position noted);
  // Standard output's cursor is followed from where its text begins, with no place in the
  // window known (see cursor_place::on_text).
  void follow_text();
  // The terminal's cursor between screen and window coordinates.
  screen_position cursor_window(screen_position at) const;
  screen_position cursor_screen(screen_position window_at) const;
  // Text on the terminal moved its cursor: neither the presenter nor the cache knows it now.
  void text_moved_cursor();
  // Standard output's text is about to be written: its line is followed, and its cursor is
  // never asked of the terminal from now on.
  // In a window columns wide (0 where that does not matter), as the line feed moves.
  void cursor_note_stdout(std::string_view bytes, int columns, bool line_feed_moves_down);
  // Standard output's text went to the terminal: the cursor is followed through it where that
  // can be told, and forgotten otherwise.
  void cursor_follow_stdout(std::string_view bytes);
  // A frame was presented: in direct mode the cursor stands where the frame put it.
  void cursor_after_frame(const screen_frame& frame);
  // The window changed size: a place in the window is no longer known (a place counted on the
  // text's own rows and columns stays).
  void cursor_after_resize();
  // The last frame was drawn again.
  void cursor_after_redraw(const screen_frame& frame);
  // The shell had the terminal and wrote below the text: nothing of the cursor is known.
  void cursor_after_resume();
  // A message on the same terminal followed standard output's text: that text is not written
  // over past it.
  void cursor_after_message();
  // The program's own screen was left: the cursor is the one the terminal's own screen kept,
  // at (nullopt: not known).
  void cursor_after_own_screen(std::optional<screen_position> at);

  // The TERM entry's facts, read through the library once, when first needed: a run that
  // neither draws on the terminal nor reads a key never reads it.
  const terminfo_facts& terminal_entry();

  bool utf8_ = false;
  character_choice characters_;
  std::optional<terminfo_facts> terminfo_;
  terminal_link tty_;
  job_stop_state stop_;
  parent_watch parent_;
  key_input keys_;
  cursor_reports reports_;
  cursor_place cursor_;
  drawn_screen screen_;
  own_screen_link own_;
  // The environment, decoded once when first asked for.
  std::optional<std::vector<std::string>> environment_;
  std::span<const char* const> arguments_;
  std::optional<std::string> closing_line_;
};

}  // namespace kz
