"""The real binary on a pseudo-terminal of our own, under the conditions a script and an unlucky
user bring: a local clock that goes back, signals the caller ignores, a terminal that goes away,
no descriptors to spare, a terminal that stops reading, and every signal that ends a process.
Each run is a direct child, so its end (exit code or signal) is read from waitpid, and the
terminal's modes are read from the pty after it ended. Every wait polls with a deadline."""

import fcntl
import os
import re
import resource
import shutil
import signal
import struct
import tempfile
import termios
import time
import unittest

import harness
from harness import BINARY
from pty_run import PtyRun, process_state, read_ready, set_window, wait_until

SHOW_CURSOR = b"\x1b[?25h"


def daylight_saving_ending_in(seconds):
    """A TZ rule one hour ahead of UTC whose daylight saving time ends about the given seconds
    from now (the clock then goes back an hour). It begins at today's midnight and ends later
    the same day of the standard-time year, the end's hour past 24 when that is after
    midnight in daylight time, so that the rule holds on any date, 31 December too."""
    today = time.gmtime(int(time.time()))
    end = today.tm_hour * 3600 + today.tm_min * 60 + today.tm_sec + 1 + seconds + 3600
    day = today.tm_yday - 1
    return f"KST0KDT-1,{day}/0,{day}/{end // 3600}:{end // 60 % 60:02d}:{end % 60:02d}"


MENU = ["MENU", "T:Tools", "Editor", "Painter"]


class HostileConditions(unittest.TestCase):
    def run_pty(self, args, **kw):
        run = PtyRun(BINARY, args, **kw)
        self.addCleanup(run.close)
        return run

    def assert_terminal_restored(self, run):
        iflag, oflag, _, lflag, _, _, _ = run.modes()
        self.assertTrue(lflag & termios.ICANON and lflag & termios.ECHO, "line mode and echo")
        self.assertTrue(iflag & termios.ICRNL and oflag & termios.OPOST, "input and output")

    def test_clock_set_back_does_not_stall_the_countdown(self):
        rule = daylight_saving_ending_in(1)
        run = self.run_pty(["ASK", "Go? ", "YN", "DEFAULT=N", "TIMEOUT=3"], env={"TZ": rule})
        run.wait_output(b"(3)")
        started = time.monotonic()
        self.assertEqual(run.end(timeout=5.0), ("exit", 2), "the default after three steps")
        self.assertLess(time.monotonic() - started, 4.5)

    def test_signals_ignored_by_the_caller_stay_ignored(self):
        # Ctrl-Z as a job of a job control shell: a program that leads its own session throws
        # the stop away whatever its handler, as nobody could continue it.
        cases = [
            ("Ctrl-C", signal.SIGINT, b"\x03", False),
            ("Ctrl-\\", signal.SIGQUIT, b"\x1c", False),
            ("Ctrl-Z", signal.SIGTSTP, b"\x1a", True),
            ("kill TERM", signal.SIGTERM, None, False),
            ("kill HUP", signal.SIGHUP, None, False),
            ("kill USR1", signal.SIGUSR1, None, False),
        ]
        for name, number, typed, job_control in cases:
            with self.subTest(name):
                run = self.run_pty(["ASK", "Go? ", "YN"], ignore=[number], job_control=job_control)
                run.wait_output(b"Go? ")
                if typed:
                    os.write(run.master, typed)
                else:
                    os.kill(run.pid, number)
                deadline = time.monotonic() + 0.3
                while time.monotonic() < deadline and run.poll() is None:
                    self.assertNotEqual(process_state(run.pid), "T", "stopped")
                    time.sleep(0.02)
                self.assertIsNone(run.poll(), "ended by an ignored signal")
                os.write(run.master, b"y")
                self.assertEqual(run.end(), ("exit", 1))

    def test_terminal_gone_ends_every_wait(self):
        cases = [
            ("ASK countdown", ["ASK", "Go? ", "YN", "DEFAULT=Y", "TIMEOUT=60"], {}, b"(60)"),
            ("ASK without limit", ["ASK", "Go? ", "YN"], {}, b"Go? "),
            ("MENU", MENU, {}, b"Painter"),
            ("MENU with KZSAV", MENU, {"KZSAV": "Back soon"}, b"Painter"),
        ]
        for name, args, env, drawn in cases:
            with self.subTest(name):
                run = self.run_pty(args, env=env, ignore=[signal.SIGHUP])
                run.wait_output(drawn)
                run.hang_up()
                self.assertEqual(run.end(), ("exit", 0), "ends as Esc does")

    def test_signals_end_the_run_without_descriptors_to_spare(self):
        cases = [("kill TERM", signal.SIGTERM, None), ("Ctrl-C", signal.SIGINT, b"\x03")]
        for name, number, typed in cases:
            with self.subTest(name):
                run = self.run_pty(MENU, nofile=5)
                run.wait_output(b"Painter")
                if typed:
                    os.write(run.master, typed)
                else:
                    os.kill(run.pid, number)
                self.assertEqual(run.end(), ("signal", number))
                self.assert_terminal_restored(run)

    def wait_stopped(self, run, stopped=True):
        deadline = time.monotonic() + 3.0
        while (process_state(run.pid) == "T") != stopped:
            self.assertLess(time.monotonic(), deadline, "never stopped" if stopped else "never ran")
            time.sleep(0.01)

    def test_each_ctrl_z_gives_the_terminal_back(self):
        """Ctrl-Z, continued, Ctrl-Z again: each stop gives the terminal its modes back first,
        each continue takes raw mode again; with or without a descriptor for the wake-up."""
        for name, nofile in [("self-pipe", None), ("no descriptors to spare", 5)]:
            with self.subTest(name):
                run = self.run_pty(MENU, nofile=nofile, job_control=True)
                run.wait_output(b"Painter")
                for stop in ("first", "second"):
                    os.write(run.master, b"\x1a")
                    self.wait_stopped(run)
                    with self.subTest(stop=stop):
                        self.assert_terminal_restored(run)
                    os.kill(run.pid, signal.SIGCONT)
                    deadline = time.monotonic() + 3.0
                    while run.modes()[3] & termios.ICANON:
                        self.assertLess(time.monotonic(), deadline, "raw mode never came back")
                        time.sleep(0.01)
                    run.wait_key_wait()
                os.write(run.master, b"\x1b")
                self.assertEqual(run.end(), ("exit", 0))

    def test_the_watch_over_a_stopped_job_stays_through_the_terminals_stops(self):
        """The stopped job's group gets the terminal's stops (kill -TSTP %1, a background
        read or write): the watch is not stopped by them, so a kill sent to the job with no
        SIGCONT after it (as dash sends kill %1) still ends the program at once."""
        run = self.run_pty(MENU, job_control=True)
        run.wait_output(b"Painter")
        os.write(run.master, b"\x1a")
        self.wait_stopped(run)
        for number in (signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU):
            os.killpg(run.pid, number)
        time.sleep(0.2)
        os.killpg(run.pid, signal.SIGTERM)
        self.assertEqual(run.end(timeout=1.0), ("signal", signal.SIGTERM))

    def test_the_countdown_after_a_stop_goes_on_where_the_cursor_stands(self):
        """Stopped and continued, the countdown's next step is written afresh where the cursor
        stands (the shell may have written below it meanwhile), and every step after it over the
        one before."""
        run = self.run_pty(["ASK", "Go? ", "YN", "DEFAULT=N", "TIMEOUT=30"], job_control=True)
        run.wait_output(b"(29)")
        os.write(run.master, b"\x1a")
        self.wait_stopped(run)
        seen = len(run.seen())
        os.kill(run.pid, signal.SIGCONT)
        self.wait_stopped(run, False)
        deadline = time.monotonic() + 5.0
        while len(re.findall(rb"\(\d+\)", run.seen()[seen:])) < 2:
            self.assertLess(time.monotonic(), deadline, "two steps after the continue")
            time.sleep(0.05)
        after = run.seen()[seen:]
        steps = list(re.finditer(rb"\(\d+\)", after))
        # " (27) " after whatever the terminal was given back with, then "\b\b\b\b\b\b (26) ".
        self.assertNotEqual(after[steps[0].start() - 2:steps[0].start() - 1], b"\b", after)
        self.assertEqual(after[steps[1].start() - 2:steps[1].start() - 1], b"\b", after)
        os.write(run.master, b"y")
        self.assertEqual(run.end(), ("exit", 1))

    def test_blocked_terminal_write_does_not_defer_the_end(self):
        for name, nofile in [("self-pipe", None), ("no descriptors to spare", 5)]:
            with self.subTest(name):
                self.blocked_write_then_sigterm(nofile)

    def blocked_write_then_sigterm(self, nofile):
        run = self.run_pty(MENU, nofile=nofile)
        run.wait_output(b"Painter")
        self.fill_the_terminal(run)
        os.kill(run.pid, signal.SIGTERM)
        self.assertEqual(run.end(timeout=1.0), ("signal", signal.SIGTERM))
        self.assert_terminal_restored(run)

    def fill_the_terminal(self, run):
        """Stops reading and redraws the menu by resizes until its write can go no further."""
        run.stop_reading()
        # Each resize redraws the whole menu; nobody reads, so the terminal's buffer fills and
        # the program's write can go no further.
        waiting = 0
        last = -1
        for i in range(400):
            set_window(run.master, 25 + i % 2, 80 + i % 2)
            time.sleep(0.01)
            unread = struct.unpack("i", fcntl.ioctl(run.master, termios.FIONREAD, b"\0" * 4))[0]
            waiting = waiting + 1 if unread == last else 0
            last = unread
            if waiting >= 10:
                break
        self.assertGreaterEqual(waiting, 10, "the terminal never filled")

    def drain_until(self, run, done, what, timeout=3.0):
        """Reads the terminal again, as a reader that paused, until done(output) holds."""
        out = b""
        deadline = time.monotonic() + timeout
        while not done(out):
            self.assertLess(time.monotonic(), deadline, what)
            out += read_ready(run.master, gap=0.05)
        return out

    def test_signals_during_a_blocked_write_are_acted_on_once_it_drains(self):
        """Ctrl-Z, or a second resize, while the write waits for a reader that paused: once
        the reader takes the bytes, the program stops, or draws for the new size, with no key."""
        for name in ("Ctrl-Z", "a resize"):
            with self.subTest(name):
                run = self.run_pty(MENU, job_control=True)
                run.wait_output(b"Painter")
                self.fill_the_terminal(run)
                if name == "Ctrl-Z":
                    os.write(run.master, b"\x1a")
                    self.drain_until(run, lambda _: process_state(run.pid) == "T",
                                     "never stopped")
                    self.assert_terminal_restored(run)
                    os.kill(run.pid, signal.SIGCONT)
                else:
                    set_window(run.master, 40, 100)
                    # The frame at the bottom-left of the new window: its top is row 16.
                    self.drain_until(run, lambda out: b"\x1b[16H" in out,
                                     "never drawn for the new size")
                os.write(run.master, b"\x1b")
                self.assertEqual(run.end(), ("exit", 0))

    def test_a_signal_during_a_long_blocked_answer_line(self):
        """KZOUT's line of 130,000 bytes into a pipe that nobody reads: the write returns part
        of it when SIGTERM comes, and the run ends by that signal, not at a second one."""
        reader, writer = os.pipe()
        self.addCleanup(os.close, reader)
        self.addCleanup(os.close, writer)
        run = self.run_pty(["MENU", "E:BIG", "b"], env={"KZOUT": "text", "BIG": "x" * 130000},
                           setup=lambda: os.dup2(writer, 1))
        run.wait_output(b"A. x")
        run.wait_key_wait()
        os.write(run.master, b"\r")
        # The pipe takes 65,536 bytes; the rest waits in a write that blocks.
        wait_until(lambda: struct.unpack("i", fcntl.ioctl(reader, termios.FIONREAD,
                                                          b"\0" * 4))[0] >= 65536,
                   "the pipe full")
        time.sleep(0.2)
        os.kill(run.pid, signal.SIGTERM)
        self.assertEqual(run.end(timeout=3.0), ("signal", signal.SIGTERM))
        self.assert_terminal_restored(run)

    def test_a_failed_write_to_standard_output_is_no_signal(self):
        """The question cannot be written, but the answer still reaches the script: a reader
        gone (SIGPIPE), a full device, a file at the file size limit (ulimit -f, SIGXFSZ)."""
        def to_file(path, limit=None):
            def setup():
                fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
                os.dup2(fd, 1)
                os.close(fd)
                if limit is not None:
                    resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
            return setup
        work = tempfile.mkdtemp(prefix="kz_writes_")
        self.addCleanup(shutil.rmtree, work, True)
        cases = [
            ("a reader gone", {"stdout_reader_gone": True}),
            ("a full device", {"setup": to_file("/dev/full")}),
            ("the file size limit", {"setup": to_file(os.path.join(work, "out"), 0)}),
            ("the limit reached within the question",
             {"setup": to_file(os.path.join(work, "out"), 4)}),
        ]
        for name, how in cases:
            with self.subTest(name):
                run = self.run_pty(["ASK", "Go? ", "YN", "TIMEOUT=5"], **how)
                # The question shows nowhere: the key goes once the program sleeps in its key
                # wait, past the type-ahead flush that would throw it away.
                run.wait_key_wait()
                os.write(run.master, b"y")
                self.assertEqual(run.end(), ("exit", 1))
                self.assert_terminal_restored(run)

    def test_every_ending_signal_restores_the_terminal(self):
        names = ["SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT", "SIGUSR1", "SIGUSR2", "SIGALRM",
                 "SIGVTALRM", "SIGPROF", "SIGSYS", "SIGTRAP", "SIGPWR", "SIGSTKFLT", "SIGXCPU",
                 "SIGXFSZ", "SIGIO", "SIGPIPE"]
        numbers = [(n, getattr(signal, n)) for n in names if hasattr(signal, n)]
        numbers += [("SIGRTMIN", signal.SIGRTMIN), ("SIGRTMIN+5", signal.SIGRTMIN + 5),
                    ("SIGRTMAX", signal.SIGRTMAX)]
        for name, number in numbers:
            with self.subTest(name):
                run = self.run_pty(MENU)
                run.wait_output(b"Painter")
                os.kill(run.pid, number)
                self.assertEqual(run.end(), ("signal", number))
                self.assert_terminal_restored(run)
                # What is left up to the terminal's close, then the cursor shown again after
                # the menu.
                run.stop_reading()
                shown = run.seen() + read_ready(run.master, gap=1.0)
                self.assertIn(SHOW_CURSOR, shown[shown.rindex(b"Painter"):], "cursor shown")


if __name__ == "__main__":
    harness.main()
