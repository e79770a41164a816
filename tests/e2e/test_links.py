"""The links a terminal is reached over and what the shell does around the program: a slow link
that holds the terminal's replies (relay.py between tmux and the program), a terminal that
never answers, a window whose size the kernel does not know, and a menu whose script was
killed."""

import os
import shlex
import signal
import sys
import tempfile
import shutil
import time

import harness
from harness import TerminalTest, kz

RELAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "relay.py")
QUESTION = "Deploy now? "
ASK = ("ASK", QUESTION, "YN", "DEFAULT=N", "TIMEOUT=3")


def relayed(command, delay, drop, log):
    how = f"--delay {delay}" + (" --drop-replies" if drop else "")
    return (f"{shlex.quote(sys.executable)} {RELAY} {how} --log {log} "
            f"--mark {shlex.quote(QUESTION.strip())} -- {command}")


def running(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class Files:
    def files(self):
        path = tempfile.mkdtemp(prefix="kz_links_")
        self.addCleanup(shutil.rmtree, path, True)
        return path


class SlowLink(TerminalTest, Files):
    # delay of the terminal's bytes on their way to the program (s), replies dropped
    LINKS = [("no delay", 0, False), ("150 ms", 0.15, False), ("600 ms", 0.6, False),
             ("a terminal that never answers", 0, True)]

    def test_the_countdown_stands_after_the_question(self):
        for name, delay, drop in self.LINKS:
            with self.subTest(name):
                log = os.path.join(self.files(), "log")
                term = self.terminal(relayed(kz(*ASK), delay, drop, log), before="seq 30;")
                term.wait_text(QUESTION + " (3)", timeout=3)
                term.keys("y")
                self.assertEqual(term.exit_status(timeout=6), 1)
                rows = [r.rstrip() for r in term.rows()]
                at = [i for i, r in enumerate(rows) if r.startswith(QUESTION.strip())]
                self.assertEqual(len(at), 1, rows)
                # The countdown and the key on the question's own row, the script's output
                # above it untouched, up to its last line.
                self.assertRegex(rows[at[0]], r"^Deploy now\?  \([123]\) y$")
                self.assertEqual(rows[at[0] - 1], "", rows)
                self.assertEqual(rows[at[0] - 2], "30", rows)
                above = rows[:at[0] - 1]
                self.assertEqual(above, [str(n) for n in range(31 - len(above), 31)], rows)
                # The question went out before any question to the terminal.
                with open(log) as f:
                    events = [line.split() for line in f]
                marked = [float(t) for what, t in events if what == "mark"]
                asked = [float(t) for what, t in events if what == "query"]
                self.assertEqual(len(marked), 1, events)
                self.assertTrue(all(t >= marked[0] for t in asked), events)

    def test_a_reply_late_by_seconds_is_no_key(self):
        """The program asks nothing in ASK, and a reply the terminal sends anyway (a report
        for some other program) arriving late is dropped, not read as keys."""
        log = os.path.join(self.files(), "log")
        term = self.terminal(relayed(kz(*ASK[:-1], "TIMEOUT=4"), 0.5, False, log),
                             before="clear;")
        term.wait_text(QUESTION + " (4)", timeout=3)
        term.tmux("send-keys", "-t", "kz", "-H", *[f"{b:02x}" for b in b"\x1b[12;40R"])
        self.assertEqual(term.exit_status(timeout=7), 2)
        self.assertRegex(term.rows()[1].rstrip(), r"^Deploy now\?  \(1\) N$")


class UnknownWindowSize(TerminalTest):
    def test_a_window_of_no_size_keeps_everything_after_the_question(self):
        """stty rows 0 cols 0, as a serial console reports, in a 100 x 50 window."""
        term = self.terminal(kz(*ASK), width=100, height=50,
                             before="stty rows 0 cols 0; seq 60;")
        term.wait_text(QUESTION + " (3)", timeout=3)
        term.wait_text(QUESTION + " (2)", timeout=3)
        term.keys("y")
        self.assertEqual(term.exit_status(), 1)
        rows = [r.rstrip() for r in term.rows()]
        at = [i for i, r in enumerate(rows) if r.startswith(QUESTION.strip())]
        self.assertEqual(len(at), 1, rows)
        self.assertEqual(rows[at[0]], QUESTION + " (2) y", rows)
        self.assertEqual(rows[at[0] - 2], "60", rows)
        # Nothing over the script's output, and the prompt's place the window's bottom-left.
        self.assertEqual([r for r in rows if "(" in r], [rows[at[0]]], rows)
        self.assertEqual(term.cursor()[:2], (49, 0))


class OrphanedMenu(TerminalTest, Files):
    def test_a_menu_whose_script_was_killed_stops_drawing(self):
        """With job control on, the shell takes the terminal back when the script dies; the
        menu, left in a group of its own, must not draw on the shell's screen: with KZSAV it
        ends at its clock's next tick, without it at the next key typed at the shell."""
        for name, saver, key in (("a clock on the frame", "KZSAV=Away ", False),
                                 ("a key at the shell", "", True)):
            with self.subTest(name):
                work = self.files()
                record = os.path.join(work, "sent")
                script = f"{saver}{kz('MENU', 'T:Tools', 'Editor', 'Quit')}; true"
                term = self.terminal(f"bash -c {shlex.quote(script)}", before="set -m;")
                term.wait_text("Editor")
                script_pid = term.program_pid()
                menu_pid = harness.child_pid_of(script_pid)
                self.assertIsNotNone(menu_pid)
                time.sleep(1.2)  # the clock has ticked on the frame
                os.kill(script_pid, signal.SIGKILL)
                self.assertEqual(term.exit_status(), 137)
                term.record_output(record)
                if key:
                    time.sleep(0.2)
                    term.keys("x")
                deadline = time.monotonic() + 4
                while running(menu_pid) and time.monotonic() < deadline:
                    time.sleep(0.05)
                alive = running(menu_pid)
                if alive:
                    os.kill(menu_pid, signal.SIGKILL)
                self.assertFalse(alive, "the menu still runs")
                time.sleep(0.3)
                # Nothing from the menu but the colours reset and the cursor shown (the shell
                # may echo the key; the modes are the shell's to set now).
                with open(record, "rb") as f:
                    sent = f.read().replace(b"\x1b[0m\x1b[?25h", b"")
                self.assertIn(sent, (b"", b"x"))


if __name__ == "__main__":
    harness.main()
