"""The program as a guest of an interactive shell with job control, in bash, zsh and dash: a
stopped menu or question killed with `kill %1`, bg and fg and a second stop, the countdown
after fg, a script killed under its menu (the orphan ends at once and leaves the shell's
terminal as the shell had it), continues that follow no stop.
The shell is typed at through tmux, as a user does."""

import os
import re
import shlex
import shutil
import signal
import time

import harness
from harness import Terminal, TerminalTest, kz
from pty_run import process_state, wait_until

PROMPT = "kz$"


def joined_rows(term):
    """The screen's rows one after another: the shell's report of a stop is as long as the
    program's path, and the prompt that follows it may stand across a row's end."""
    return "".join(term.rows())


# The shells, each interactive with job control and no start-up files of the user's.
SHELLS = [("bash", ["bash", "--norc", "--noprofile", "-i"]), ("zsh", ["zsh", "-f", "-i"]),
          ("dash", ["dash", "-i"])]


def available_shells():
    return [(name, argv) for name, argv in SHELLS if shutil.which(argv[0])]


def alive(pid):
    """True while the process runs (or is stopped): gone or a zombie is not alive."""
    try:
        return process_state(pid) not in ("Z", "X")
    except OSError:
        return False


def group_members(group):
    """The live processes of the process group."""
    members = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[2]) == group and fields[0] not in ("Z", "X"):
                members.append(int(entry))
    return members


def wait_gone(pid, timeout):
    deadline = time.monotonic() + timeout
    while alive(pid):
        if time.monotonic() > deadline:
            return False
        time.sleep(0.02)
    return True


def wait_reported_terminated(term, line_end="Enter"):
    """Until the shell tells of the job's end, which it does at its next prompt once it has
    reaped the job."""
    def reported():
        if "erminated" in term.text():
            return True
        # A command of its own: bash sometimes leaves a job that died just after its continue
        # unreaped (a plain sleep too), and "Stopped" in its table, until another child's end
        # makes it look again.
        term.literal("/bin/true; jobs")
        term.keys(line_end)
        time.sleep(0.3)
        return False
    term.wait_for(reported, 5, "the job terminated")


class ShellTerminal(Terminal):
    """A tmux window whose program is an interactive shell, prompting with PROMPT."""

    def start_shell(self, argv):
        environment = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "HOME": self.dir,
                       "TERM": "screen", "PS1": PROMPT + " ", "ENV": "/dev/null",
                       "PATH": os.environ.get("PATH", "/usr/bin:/bin")}
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                environment[name] = os.environ[name]
        self.tmux("-u", "new-session", "-d", "-x", str(self.width), "-y", str(self.height),
                  "-s", "kz", "env", "-i", *[f"{k}={v}" for k, v in environment.items()], *argv)
        self.tmux("set-option", "-g", "status", "off", check=False)
        self.wait_prompt()
        return self

    def prompts(self):
        return sum(1 for row in self.rows() if row.rstrip().startswith(PROMPT))

    def wait_prompt(self, count=1, timeout=5.0):
        self.wait_for(lambda: self.prompts() >= count and self.rows_end_in_prompt(), timeout,
                      f"prompt {count}")

    def rows_end_in_prompt(self):
        filled = [row.rstrip() for row in self.rows() if row.strip()]
        return bool(filled) and filled[-1] == PROMPT

    def type_line(self, line):
        self.literal(line)
        self.keys("Enter")

    def shell_pid(self):
        return self.pane_pid()


class ShellTest(TerminalTest):
    def shell(self, argv):
        term = ShellTerminal()
        self.addCleanup(term.close)
        return term.start_shell(argv)

    def run_and_stop(self, argv, args, drawn, how="Ctrl-Z"):
        """The shell runs the program; once it has drawn, it is stopped (Ctrl-Z, or kill -STOP)
        and the shell's prompt is back. Gives the terminal and the program's pid."""
        term = self.shell(argv)
        term.type_line(kz(*args))
        term.wait_text(drawn)
        pid = term.program_pid()
        time.sleep(0.2)
        if how == "Ctrl-Z":
            term.keys("C-z")
        else:
            os.kill(pid, signal.SIGSTOP)
        wait_until(lambda: process_state(pid) == "T", "the stop", timeout=3)
        term.wait_for(lambda: PROMPT in joined_rows(term), 5, "the shell's prompt")
        return term, pid


MENU = ("MENU", "Alpha", "Beta")
ASK = ("ASK", "Deploy? ", "YN")


class StoppedJobs(ShellTest):
    # name, arguments, environment, drawn text, whether the job is put in the background (bg)
    # before the kill: it stops again there, for the terminal is the shell's.
    RUNS = [("MENU", MENU, {}, "Beta", False), ("ASK", ASK, {}, "Deploy?", False),
            ("ACCESSIBLE MENU", MENU, {"ACCESSIBLE": "1"}, "Beta", False),
            ("MENU, bg", MENU, {}, "Beta", True)]

    def test_kill_ends_a_stopped_job(self):
        """Ctrl-Z, then kill %1: the job ends by SIGTERM within a second (the shell reports it
        terminated), and nothing of the menu is drawn again meanwhile."""
        for shell, argv in available_shells():
            for name, args, env, drawn, background in self.RUNS:
                with self.subTest(shell=shell, run=name):
                    term = self.shell(argv)
                    exports = "".join(f"{k}={shlex.quote(v)} " for k, v in env.items())
                    term.type_line(exports + kz(*args))
                    term.wait_text(drawn)
                    pid = term.program_pid()
                    time.sleep(0.2)
                    term.keys("C-z")
                    wait_until(lambda: process_state(pid) == "T", "the stop", timeout=3)
                    term.wait_for(term.rows_end_in_prompt, 5, "the prompt after the stop")
                    # Stopped as Ctrl-Z stops any command: the shell tells no "(signal)" and
                    # the status is 128 + SIGTSTP.
                    self.assertNotIn("(signal)", term.text())
                    term.type_line('echo "kz-status-$?"')
                    term.wait_text(f"kz-status-{128 + signal.SIGTSTP}")
                    record = os.path.join(term.dir, "sent")
                    term.record_output(record)
                    if background:
                        term.type_line("bg")
                        time.sleep(0.3)
                        wait_until(lambda: process_state(pid) == "T", "the stop again", 3)
                    # dash sends no SIGCONT after its kill, and the kernel would hold the
                    # signal of a stopped job until fg: the job ends all the same.
                    term.type_line("kill %1")
                    self.assertTrue(wait_gone(pid, 1.0), "the stopped job still lives")
                    wait_reported_terminated(term)
                    # Nothing of the job is left: the watch over the stopped job ended with it.
                    self.assertEqual(group_members(pid), [])
                    # Stopped again by its output after the kill, it would never end (dash
                    # tells there of the stop before the kill only after it).
                    if shell != "dash":
                        after_kill = term.text().rsplit("kill %1", 1)[-1]
                        self.assertNotIn("tty output", after_kill)
                    term.stop_recording()
                    with open(record, "rb") as f:
                        sent = f.read()
                    # The program's own bytes: the cursor shown or hidden, the menu's frame.
                    for mark in (b"\x1b[?25", "═".encode()):
                        self.assertNotIn(mark, sent, "drawn again after the kill")

    def test_fg_after_a_stop(self):
        """Stopped, then fg: the whole menu is drawn again over what the shell wrote, and it
        answers. Ctrl-Z leaves the program and its watch in the job, and fg only the program.
        kill -STOP cannot be caught: the terminal stays raw meanwhile, which dash leaves as it
        is (its command line then ends with Ctrl-J), and hands back unchanged at fg."""
        for how in ("Ctrl-Z", "kill -STOP"):
            for shell, argv in available_shells():
                with self.subTest(shell=shell, stop=how):
                    term, pid = self.run_and_stop(argv, MENU, "Beta", how)
                    members = 2 if how == "Ctrl-Z" else 1
                    self.assertEqual(len(group_members(pid)), members, "the job's processes")
                    term.literal("fg")
                    term.keys("C-j")
                    term.wait_for(lambda: PROMPT not in joined_rows(term), 5, "the menu drawn again")
                    wait_until(lambda: group_members(pid) == [pid], "the watch's end", timeout=3)
                    term.keys("Down")
                    term.keys("Enter")
                    term.wait_text("Executing: Beta")
                    term.type_line('echo "kz-status-$?"')
                    term.wait_text("kz-status-2")

    def test_kill_after_kill_stop(self):
        """After kill -STOP nothing of the program runs to hear for it: kill %1 ends it at once
        by SIGTERM in bash and zsh, which continue the job after their kill, and in dash, which
        does not, only at fg. Put in the background first (bg), it gives the terminal back
        there and stops again, and kill %1 ends it at once in every shell. Either way nothing
        of the menu is drawn again, and the shell has its terminal back: the cursor shown, and
        in dash the modes it had, so that Enter ends a line."""
        for how in ("kill", "bg, kill"):
            for shell, argv in available_shells():
                with self.subTest(shell=shell, run=how):
                    term, pid = self.run_and_stop(argv, MENU, "Beta", "kill -STOP")
                    record = os.path.join(term.dir, "sent")
                    term.record_output(record)
                    # The terminal is raw meanwhile, which dash leaves as it is: a line ends
                    # with Ctrl-J.
                    if how == "bg, kill":
                        term.literal("bg")
                        term.keys("C-j")
                        wait_until(lambda: len(group_members(pid)) == 2, "the watch", 3)
                        wait_until(lambda: process_state(pid) == "T", "the stop again", 3)
                    term.literal("kill %1")
                    term.keys("C-j")
                    if shell == "dash" and how == "kill":
                        time.sleep(0.5)
                        self.assertEqual(process_state(pid), "T", "the job ended before fg")
                        term.literal("fg")
                        term.keys("C-j")
                    self.assertTrue(wait_gone(pid, 1.5), "the job still lives")
                    wait_reported_terminated(term, "C-j")
                    self.assertEqual(group_members(pid), [])
                    term.stop_recording()
                    with open(record, "rb") as f:
                        sent = f.read()
                    self.assertNotIn("═".encode(), sent, "drawn again after the kill")
                    # The terminal has the shell's modes: Enter ends a line again.
                    term.type_line('echo "kz-after-$((6 * 7))"')
                    term.wait_text("kz-after-42")
                    self.assertTrue(term.cursor()[2], "the cursor shown")

    def test_bg_then_fg_then_a_second_stop(self):
        """Ctrl-Z, bg (the job stops again for the terminal), fg, Ctrl-Z again, fg: the job
        holds one watch while it is stopped and none once it runs, and the second stop gives
        the terminal back as the first did, so that dash, which leaves the modes as it finds
        them, reads and echoes its command line."""
        for shell, argv in available_shells():
            with self.subTest(shell=shell):
                term = self.shell(argv)
                term.type_line(kz(*MENU))
                term.wait_text("Beta")
                pid = term.program_pid()
                time.sleep(0.2)

                def stopped(what):
                    wait_until(lambda: process_state(pid) == "T", what, timeout=3)
                    term.wait_for(lambda: PROMPT in joined_rows(term), 5, "the prompt")
                    self.assertEqual(len(group_members(pid)), 2, what + ": the job's processes")

                def continued():
                    term.literal("fg")
                    term.keys("C-j")
                    term.wait_for(lambda: PROMPT not in joined_rows(term), 5, "the menu again")
                    wait_until(lambda: group_members(pid) == [pid], "the watch's end", timeout=3)

                term.keys("C-z")
                stopped("the stop")
                term.type_line("bg")
                time.sleep(0.3)
                stopped("the stop for the terminal")
                continued()
                term.keys("C-z")
                stopped("the second stop")
                term.type_line('echo "kz-$((6 * 7))"')
                term.wait_text("kz-42")
                continued()
                term.keys("Down")
                term.keys("Enter")
                term.wait_text("Executing: Beta")
                term.type_line('echo "kz-status-$?"')
                term.wait_text("kz-status-2")

    def test_the_countdown_after_fg_is_written_in_place(self):
        """Ctrl-Z during ASK's countdown, then fg: the countdown goes on below what the shell
        wrote, each step over the one before."""
        for shell, argv in available_shells():
            with self.subTest(shell=shell):
                term = self.shell(argv)
                term.type_line(kz("ASK", "Deploy? ", "YN", "DEFAULT=N", "TIMEOUT=30"))
                term.wait_text("(29)")
                pid = term.program_pid()
                term.keys("C-z")
                wait_until(lambda: process_state(pid) == "T", "the stop", timeout=3)
                term.wait_for(lambda: PROMPT in joined_rows(term), 5, "the prompt")
                term.type_line("fg")
                # Three steps after fg, the last at most (26).
                def steps_after_fg():
                    rows = [r.rstrip() for r in term.rows()]
                    at = max(i for i, r in enumerate(rows) if r.endswith("fg"))
                    return re.findall(r"\((\d+)\)", " ".join(rows[at + 1:]))
                term.wait_for(lambda: any(int(n) <= 26 for n in steps_after_fg()), 6,
                              "the steps after fg")
                self.assertEqual(len(steps_after_fg()), 1, term.rows())
                term.literal("y")
                term.wait_prompt(2)


class StopsNobodyCanContinue(TerminalTest):
    def test_ctrl_z_without_a_job_control_shell(self):
        """Run by a shell without job control that leads its session (a terminal's own
        command), nobody could continue a stopped run: Ctrl-Z stops nothing, and the run goes
        on to its answer."""
        for name, args, drawn, keys, status in (("MENU", MENU, "Beta", ("Down", "Enter"), 2),
                                                ("ASK", ASK, "Deploy?", ("n",), 2)):
            with self.subTest(run=name):
                term = self.terminal(kz(*args))
                term.wait_text(drawn)
                pid = term.program_pid()
                time.sleep(0.2)
                term.keys("C-z")
                time.sleep(0.3)
                self.assertNotEqual(process_state(pid), "T", "stopped with nobody to continue it")
                term.keys(*keys)
                self.assertEqual(term.exit_status(), status)


class OrphanedRuns(ShellTest):
    def test_a_script_killed_under_its_run(self):
        """The script under the menu (or the question) is killed: the program ends within 2 s,
        and the shell's next output has the shell's colours, the cursor shown and, under dash
        (no line editor), the typed line echoed."""
        for shell, argv in available_shells():
            for name, args, drawn in (("MENU", MENU, "Beta"), ("ASK", ASK, "Deploy?")):
                with self.subTest(shell=shell, run=name):
                    term = self.shell(argv)
                    script = kz(*args) + "; true"
                    term.type_line(f"sh -c {shlex.quote(script)}")
                    term.wait_text(drawn)
                    script_pid = term.program_pid()
                    wait_until(lambda: harness.child_pid_of(script_pid) is not None,
                                       "the program under the script")
                    pid = harness.child_pid_of(script_pid)
                    time.sleep(0.3)
                    os.kill(script_pid, signal.SIGKILL)
                    self.assertTrue(wait_gone(pid, 2.0), "the orphan still runs")
                    time.sleep(0.3)
                    term.type_line("printf 'kz-%s\\n' done")
                    term.wait_for(lambda: any(r.startswith("kz-done") for r in term.rows()),
                                  5, "the printf's output")
                    rows = term.rows()
                    at = [i for i, r in enumerate(rows) if r.startswith("kz-done")][0]
                    self.assertIn("printf 'kz-%s\\n' done", rows[at - 1], "the line echoed")
                    cells = term.cells()[at][:7]
                    self.assertEqual([c.attr() for c in cells], [None] * 7,
                                     term.tmux("capture-pane", "-p", "-e", "-t", "kz").stdout)
                    self.assertTrue(term.cursor()[2], "the cursor shown")


class StrayContinues(ShellTest):
    def test_continues_without_a_stop_leave_the_countdown(self):
        for shell, argv in available_shells():
            with self.subTest(shell=shell):
                term = self.shell(argv)
                term.type_line(kz("ASK", "Deploy? ", "YN", "DEFAULT=N", "TIMEOUT=6"))
                term.wait_text("(6)")
                pid = term.program_pid()
                for _ in range(2):
                    term.wait_for(lambda: "(6)" not in term.text(), 3, "a step")
                    os.kill(pid, signal.SIGCONT)
                    time.sleep(0.5)
                term.wait_prompt(2, timeout=8)
                rows = [r.rstrip() for r in term.rows()]
                asked = [r for r in rows if r.startswith("Deploy?")]
                self.assertEqual(len(asked), 1, rows)
                self.assertEqual(asked[0].count("("), 1, asked[0])
                self.assertTrue(asked[0].endswith(") N"), asked[0])
                self.assertTrue(term.cursor()[2], "the cursor shown")


if __name__ == "__main__":
    harness.main()
