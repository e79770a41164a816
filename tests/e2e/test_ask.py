"""ASK mode, the banner and the ways out, in a real terminal."""

import os
import shutil
import subprocess
import tempfile
import time

import harness
from harness import TerminalTest, kz

BANNER_RULE = "-" * 77
BANNER_LINES = [
    BANNER_RULE,
    "----   KZCHOOSE is a batch file enhancer and menu program.               ----",
    "----   It can be used to simply get user input (ASK mode).               ----",
    "----   Or it can display a complete full screen bouncing bar menu in     ----",
    "----     MENU mode.                                                      ----",
    "----   For complete instructions see KZCHOOSE.DOC.                       ----",
    "----   KZCHOOSE.DOC can be viewed by typing \"type kzchoose.doc |more\".   ----",
    "----   Or it can be printed by typing \"print kzchoose.doc\".              ----",
    BANNER_RULE,
]


class Banner(TerminalTest):
    def check_banner(self, env, attr):
        term = self.terminal(kz("/?"), env=env, before="clear;")
        self.assertEqual(term.exit_status(), 0)
        rows = term.rows()
        start = rows.index(BANNER_RULE.ljust(80))
        self.assertEqual([r[:77] for r in rows[start:start + 9]], BANNER_LINES)
        cells = term.cells()
        for r in range(start, start + 9):
            self.assertEqual({c.attr() for c in cells[r][:77]}, {attr}, f"row {r}")
        # The cursor stays on the empty line after the banner.
        row, column, _ = term.cursor()
        self.assertEqual((row, column), (start + 9, 0))

    def test_colours(self):
        self.check_banner({}, 0x1F)

    def test_mono(self):
        self.check_banner({"KZCLR": "mono"}, 0x0F)

    def test_no_arguments(self):
        term = self.terminal(kz())
        self.assertEqual(term.exit_status(), 0)
        self.assertIn(BANNER_LINES[1], term.text())


class UnknownCommand(TerminalTest):
    def test_message_and_pause(self):
        term = self.terminal(kz("askme", "x"), before="clear;")
        term.wait_text("Press any key to continue...")
        self.assertIn('KZCHOOSE ERROR: Unknown Command [ASKME]  Enter "KZCHOOSE /?" For Help',
                      "".join(r for r in term.rows()))
        self.assertTrue(term.running())
        term.keys("z")
        self.assertEqual(term.exit_status(), 0)
        row, column, visible = term.cursor()
        self.assertEqual((row, column, visible), (24, 0, True))


class Ask(TerminalTest):
    def test_answer_keys(self):
        for key, code in (("y", 1), ("N", 2), ("Escape", 0)):
            with self.subTest(key=key):
                term = self.terminal(kz("ASK", "Continue? ", "YN"), before="clear;")
                term.wait_text("Continue?")
                term.keys("x")  # refused: nothing is echoed
                term.keys(key)
                self.assertEqual(term.exit_status(), code)
                first = term.rows()[1]
                echoed = key if len(key) == 1 else ""
                self.assertEqual(first.rstrip(), ("Continue? " + echoed).rstrip())
                self.assertEqual(term.cursor()[:2], (24, 0))

    def test_countdown_and_default(self):
        term = self.terminal(kz("ASK", "Continue? ", "YN", "DEFAULT=N", "TIMEOUT=3"),
                             before="clear;")
        term.wait_text("Continue?  (3)")
        term.wait_text("Continue?  (2)", timeout=3)
        term.wait_text("Continue?  (1)", timeout=3)
        self.assertEqual(term.exit_status(timeout=3), 2)
        self.assertEqual(term.rows()[1].rstrip(), "Continue?  (1) N")

    def test_enter_takes_the_default_with_debug(self):
        term = self.terminal(kz("ASK", "Go? ", "ABC", "DEFAULT=C", "DEBUG"), before="clear;")
        term.wait_text("Go?")
        term.keys("Enter")
        self.assertEqual(term.exit_status(), 3)
        rows = term.rows()
        self.assertEqual(rows[1].rstrip(), "Go? C")
        self.assertEqual(rows[2].rstrip(), "DOS Errorlevel = 3")

    def test_question_filling_the_row_puts_the_countdown_on_the_next(self):
        question = "Q" * 80
        term = self.terminal(kz("ASK", question, "YN", "TIMEOUT=2", "DEFAULT=Y"),
                             before="clear;")
        term.wait_text(" (2)")
        rows = term.rows()
        self.assertEqual(rows[1], question)
        self.assertEqual(rows[2].rstrip(), " (2)")
        self.assertEqual(term.exit_status(timeout=4), 1)
        self.assertEqual(term.rows()[2].rstrip(), " (1) Y")

    def test_resize_during_the_countdown_keeps_it_after_the_question(self):
        # A resized terminal moves its text as it likes: with blank rows below the cursor it keeps
        # the text at the top, with the text filling the window it pulls history down as it
        # grows and pushes lines up as it shrinks. The countdown follows the question.
        for lines, height in ((9, 30), (9, 20), (40, 30), (40, 20)):
            with self.subTest(lines=lines, height=height):
                term = self.terminal(kz("ASK", "Continue? ", "YN", "TIMEOUT=6", "DEFAULT=N"),
                                     before=f"clear; seq -f 'l%g' {lines};")
                term.wait_text("Continue?  (6)")
                term.tmux("resize-window", "-t", "kz", "-x", "80", "-y", str(height))
                term.height = height
                term.wait_text("Continue?  (4)", timeout=4)
                rows = [r.rstrip() for r in term.rows()]
                question = next(i for i, r in enumerate(rows) if r.startswith("Continue?"))
                self.assertEqual(rows[question], "Continue?  (4)", rows)
                # Above it the blank line of the question and the script's own lines, in order
                # up to the last; below it nothing.
                self.assertEqual(rows[question - 1], "", rows)
                shown = rows[:question - 1]
                first = lines - len(shown) + 1
                self.assertGreaterEqual(first, 1, rows)
                self.assertEqual(shown, [f"l{i}" for i in range(first, lines + 1)])
                self.assertEqual(rows[question + 1:], [""] * (height - question - 1))
                term.keys("y")
                self.assertEqual(term.exit_status(), 1)

    def test_redirected_output_gets_text_only(self):
        term = self.terminal(kz("ASK", "Pick: ", "AB", "TIMEOUT=2") + f" > {term_dir(self)}/out",
                             before="clear;")
        out = f"{term_dir(self)}/out"

        def question_written():
            # The question leaves after the type-ahead flush: a key sent now is kept.
            with open(out, "rb") as f:
                return b"Pick:" in f.read()
        term.wait_for(lambda: os.path.exists(out) and question_written(), what="the question")
        term.keys("b")
        self.assertEqual(term.exit_status(), 2)
        with open(f"{term_dir(self)}/out", "rb") as f:
            data = f.read()
        self.assertNotIn(b"\x1b", data)
        self.assertTrue(data.startswith(b"\r\nPick:  (2) "), data)
        self.assertTrue(data.endswith(b"b"), data)

    def test_closed_output_shows_nothing(self):
        term = self.terminal(kz("ASK", "Closed? ", "YN", "TIMEOUT=1", "DEFAULT=N") + " >&-",
                             before="clear; echo ready;")
        self.assertEqual(term.exit_status(timeout=4), 2)
        text = term.text()
        self.assertNotIn("Closed?", text)
        self.assertNotIn("(1)", text)

    def test_ctrl_c_leaves_the_terminal_usable(self):
        # The shell traps SIGINT (a trap, not an ignore, so kzchoose gets the default action)
        # and carries on after kzchoose ended by it.
        term = self.terminal(kz("ASK", "Wait: ", "YN") + "; stty -a > " + term_dir(self) +
                             "/stty", before="trap 'true' INT;")
        term.wait_text("Wait:")
        term.keys("C-c")
        self.assertEqual(term.exit_status(), 0)  # the status of stty, after kzchoose
        with open(f"{term_dir(self)}/stty") as f:
            modes = f.read()
        for mode in ("icanon", "echo", "isig", "icrnl", "opost"):
            self.assertRegex(modes, rf"(?<![-\w]){mode}(?!\w)")
        self.assertEqual(term.cursor()[2], True)

    def test_ctrl_c_ends_by_the_signal(self):
        term = self.terminal(kz("ASK", "Wait: ", "YN"), before="trap 'true' INT;")
        term.wait_text("Wait:")
        term.keys("C-c")
        self.assertEqual(term.exit_status(), 130)

    def test_no_cpu_while_waiting(self):
        term = self.terminal(kz("ASK", "Idle: ", "YN"))
        term.wait_text("Idle:")
        pid = harness.child_pid_of(term.pane_pid())
        self.assertIsNotNone(pid)
        before = harness.cpu_seconds(pid)
        time.sleep(2)
        used = harness.cpu_seconds(pid) - before
        self.assertLess(used, 0.05)
        term.keys("y")
        self.assertEqual(term.exit_status(), 1)


def term_dir(test):
    """A folder for the test's files, removed with the test."""
    path = getattr(test, "_files", None)
    if path is None:
        path = tempfile.mkdtemp(prefix="kz_files_")
        test.addCleanup(shutil.rmtree, path, True)
        test._files = path
    return path


class NoTerminal(TerminalTest):
    def run_detached(self, args, data, timeout=5):
        # A new session has no controlling terminal: keys come from standard input.
        return subprocess.run([harness.BINARY, *args], input=data, capture_output=True,
                              timeout=timeout, start_new_session=True)

    def test_keys_from_a_pipe(self):
        done = self.run_detached(["ASK", "Q? ", "YN"], b"xy")
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, b"\r\nQ? y")

    def test_piped_line_feed_is_enter(self):
        done = self.run_detached(["ASK", "Q? ", "YN", "DEFAULT=N"], b"\n")
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stdout, b"\r\nQ? N")

    def test_end_of_input_is_esc(self):
        started = time.monotonic()
        done = self.run_detached(["ASK", "Q? ", "YN"], b"")
        self.assertEqual(done.returncode, 0)
        self.assertLess(time.monotonic() - started, 2)

    def test_timed_wait_runs_out_at_end_of_input(self):
        started = time.monotonic()
        done = self.run_detached(["ASK", "Q? ", "YN", "TIMEOUT=2", "DEFAULT=Y"], b"")
        self.assertEqual(done.returncode, 1)
        # Each step lasts until the clock's seconds change: two steps take from 1 to 2 seconds.
        self.assertGreater(time.monotonic() - started, 0.9)
        self.assertLess(time.monotonic() - started, 3)
        self.assertEqual(done.stdout, b"\r\nQ?  (2)  (1) Y")

    def test_menu_needs_a_terminal(self):
        done = self.run_detached(["MENU", "One", "Two"], b"")
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout, b"")
        self.assertIn(b"terminal", done.stderr)


if __name__ == "__main__":
    harness.main()
