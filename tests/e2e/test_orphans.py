"""A program whose process group can never have the terminal back, in an interactive shell with
job control (bash, zsh, dash): started after its parent has died, `(kzchoose MENU ... &)`, or
adopted by a subreaper of its own session when the script under it is killed. It draws nothing
over the shell's screen, leaves the shell's terminal modes as the shell has them, and ends within
2 s. The shell is typed at through tmux, as a user does."""

import os
import shlex
import signal
import sys
import time
import unittest

import harness
from harness import kz
from pty_run import PtyRun, wait_until
from test_job_control import PROMPT, ShellTest, available_shells, wait_gone

SUBREAPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "subreaper.py")
# The flags that raw mode takes off, as stty -a prints them while they are on.
LINE_MODES = "icrnl opost icanon echo"


def processes_with(word):
    """The live processes with the word among their arguments."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                arguments = f.read().split(b"\0")
            with open(f"/proc/{entry}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            continue
        if word.encode() in arguments and state not in ("Z", "X"):
            found.append(int(entry))
    return found


class Orphans(ShellTest):
    def assert_shell_as_it_was(self, term, sent):
        """Nothing of the menu reached the terminal, and the shell's next command runs with the
        shell's own modes, the line ended by Enter."""
        for mark in ("═".encode(), b"KZ MENU", b"\x1b[?25l"):
            self.assertNotIn(mark, sent, "drawn over the shell")
        term.type_line("stty -a | tr ' ;' '\\n\\n' | grep -xE 'icrnl|opost|icanon|echo' | "
                       "tr '\\n' ' '; echo kz-\"modes\"")
        term.wait_for(lambda: any("kz-modes" in row and "kz-\"" not in row
                                  for row in term.rows()), 5, "the modes")
        row = [row for row in term.rows() if "kz-modes" in row and "kz-\"" not in row][0]
        # What is right of the line may be what the menu left.
        self.assertEqual(row.split("kz-modes")[0].strip(), LINE_MODES)

    def recorded(self, term):
        path = os.path.join(term.dir, "sent")
        term.record_output(path)
        return path

    def test_a_menu_born_orphaned(self):
        """(kzchoose MENU ... &): the subshell is gone before the program looks, and the shell
        takes the terminal back at once; every run ends at once without drawing or setting a
        mode (which bash would keep as its own for every later command). The program is
        started a moment after the subshell's end, as it mostly is, here always. Its parent is
        the dead subshell (exec), or a script that lives on in the orphaned group."""
        cases = (("exec ", ""), ("", "; true"))
        for shell, argv in available_shells():
            for run, (before, after) in enumerate(cases):
                with self.subTest(shell=shell, parent_lives=bool(after)):
                    term = self.shell(argv)
                    word = f"kz-orphan-{os.getpid()}-{run}"
                    record = self.recorded(term)
                    later = "sleep 0.2; " + before + kz("MENU", "Alpha", "Beta", word) + after
                    term.type_line(f"(sh -c {shlex.quote(later)} &)")
                    term.wait_prompt(2)
                    time.sleep(0.3)
                    wait_until(lambda: not processes_with(word), "the orphan's end", 2.0)
                    term.stop_recording()
                    with open(record, "rb") as f:
                        sent = f.read()
                    self.assert_shell_as_it_was(term, sent)

    def test_adopted_by_a_subreaper_of_the_session(self):
        """The session's leader is a subreaper and the shell runs in a group of its own: the
        script under the menu is killed, the subreaper adopts the program, and it ends within
        2 s instead of running on over the shell and stopping for good at the next key."""
        for shell, argv in available_shells():
            with self.subTest(shell=shell):
                term = self.shell([sys.executable, SUBREAPER, *argv])
                script = kz(*("MENU", "Alpha", "Beta")) + "; true"
                term.type_line(f"sh -c {shlex.quote(script)}")
                term.wait_text("Beta")
                shell_pid = harness.child_pid_of(term.pane_pid())
                wait_until(lambda: harness.child_pid_of(shell_pid) is not None, "the script")
                script_pid = harness.child_pid_of(shell_pid)
                wait_until(lambda: harness.child_pid_of(script_pid) is not None,
                           "the program under the script")
                pid = harness.child_pid_of(script_pid)
                time.sleep(0.3)
                record = self.recorded(term)
                os.kill(script_pid, signal.SIGKILL)
                self.assertTrue(wait_gone(pid, 2.0), "the orphan still runs")
                term.wait_for(lambda: PROMPT in term.text().rsplit("Beta", 1)[-1], 5,
                              "the shell's prompt")
                term.stop_recording()
                with open(record, "rb") as f:
                    sent = f.read()
                self.assertNotIn("═".encode(), sent, "drawn again over the shell")
                # zsh reads the terminal's modes back at each prompt, and may do so while they
                # are still the program's: a race with the death that nobody wins.
                if shell != "zsh":
                    self.assert_shell_as_it_was(term, b"")


def voluntary_sleeps(pid):
    """How many times the process has gone to sleep of its own accord: once for each wait."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    raise AssertionError("no count of sleeps")


class ParentWatch(unittest.TestCase):
    def test_the_watch_adds_no_wake_up_to_the_ticks(self):
        """The look at the parent, where the kernel sends no notice of its death, is made at a
        wake-up that a tick (the screen saver's) makes anyway: an idle menu wakes once a second,
        whatever the build, not once for the tick and once more for the look."""
        run = PtyRun(harness.BINARY, ["MENU", "Alpha", "Beta"], env={"KZSAV": "1"})
        try:
            run.wait_key_wait()
            time.sleep(0.5)
            before = voluntary_sleeps(run.pid)
            time.sleep(4)
            sleeps = voluntary_sleeps(run.pid) - before
            # Four ticks; a second wake-up each second would make eight.
            self.assertLessEqual(sleeps, 6)
        finally:
            os.write(run.master, b"\x1b")
            wait_until(lambda: run.poll() is not None, "the menu's end")
            run.stop_reading()


if __name__ == "__main__":
    harness.main()
