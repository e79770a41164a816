"""KZSCREEN=restore in a real terminal: the menu on the terminal's alternate screen, and the
shell's screen given back exactly as it was (its text and its cursor) after a choice, Esc, a
signal and a resize; a stop and fg in a shell with job control; KZOUT's and DEBUG's lines written
after the screen is back; an entry without an alternate screen, a value that is no setting."""

import os
import shlex
import signal
import time

import harness
from harness import Terminal, TerminalTest, kz
from pty_run import process_state, wait_until
from test_job_control import PROMPT, ShellTest, available_shells, joined_rows

HELP_LINE = "Select With Arrows and Press Enter, or Press Letter"
MENU = ("MENU", "T:Tools", "Editor", "Files", "Quit")
# The shell's text before the program, the cursor left after its last line's text.
BEFORE = "clear; printf 'first line\\n  second line\\nthird, no new line';"
BEFORE_ROWS = ["first line", "  second line", "third, no new line"]
BEFORE_CURSOR = (2, 18)


def filled_rows(term):
    rows = [row.rstrip() for row in term.rows()]
    while rows and not rows[-1]:
        rows.pop()
    return rows


class ScreenGivenBack(TerminalTest):
    def start_menu(self, *args, env=None, before=BEFORE):
        term = self.terminal(kz(*args), env={"KZSCREEN": "restore", **(env or {})},
                             before=before)
        term.wait_text(HELP_LINE)
        return term

    def assert_as_before(self, term, what):
        term.wait_for(lambda: filled_rows(term) == BEFORE_ROWS, what=f"the text before, {what}")
        self.assertEqual(term.cursor()[:2], BEFORE_CURSOR, what)

    def test_every_way_out(self):
        def sigterm(term):
            time.sleep(0.2)
            os.kill(term.program_pid(), signal.SIGTERM)

        def sighup(term):
            time.sleep(0.2)
            os.kill(term.program_pid(), signal.SIGHUP)

        def fault(term):
            time.sleep(0.2)
            os.kill(term.program_pid(), signal.SIGSEGV)

        def resized(term):
            term.tmux("resize-window", "-t", "kz", "-x", "100", "-y", "30")
            term.wait_for(lambda: len(term.text().split("\n")) >= 30, what="the taller window")
            time.sleep(0.2)
            term.keys("Down", "Enter")

        cases = [
            # name, what ends the menu, the status, value, the shell's report of the end
            ("Enter", lambda term: term.keys("Enter"), 1, "restore", None),
            ("a letter", lambda term: term.keys("c"), 3, " ReStOrE\t", None),
            ("Esc", lambda term: term.keys("Escape"), 0, "RESTORE", None),
            ("F1, a key, then Esc", lambda term: (term.keys("F1"), term.wait_text("Version"),
                                                  term.keys("x"), term.wait_text(HELP_LINE),
                                                  term.keys("Escape")), 0, "restore", None),
            ("SIGTERM", sigterm, 128 + signal.SIGTERM, "restore", "Terminated"),
            ("SIGHUP", sighup, 128 + signal.SIGHUP, "restore", "Hangup"),
            ("a fault", fault, 128 + signal.SIGSEGV, "restore", "Segmentation fault"),
            ("a resize, then Down and Enter", resized, 2, "restore", None),
        ]
        for name, end, status, value, report in cases:
            with self.subTest(name):
                term = self.start_menu(*MENU, env={"KZSCREEN": value})
                self.assertNotIn("first line", term.text(), "the menu on a screen of its own")
                end(term)
                self.assertEqual(term.exit_status(), status)
                if report:
                    # The shell tells of the signal where the cursor stood before the menu.
                    term.wait_text(report)
                    text = "\n".join(filled_rows(term))
                    self.assertTrue(text.startswith("\n".join(BEFORE_ROWS)) and
                                    text[len("\n".join(BEFORE_ROWS)):].lstrip(" ").startswith(
                                        ("Terminated", "bash: ")), text)
                elif name.startswith("a resize"):
                    term.wait_for(lambda: filled_rows(term) == BEFORE_ROWS, what="the text")
                else:
                    self.assert_as_before(term, name)
                self.assertNotIn("Executing:", term.text())

    def test_the_bytes_around_the_menu(self):
        """The entry's smcup before anything is drawn, a blank screen after it; at the end the
        line-drawing set's end, then the default rendition, then rmcup, and nothing after."""
        enter, leave = b"\x1b[?1049h\x1b[22;0;0t", b"\x1b[?1049l\x1b[23;0;0t"
        # Outside UTF-8 the frame is drawn in the entry's line-drawing set.
        env = {"KZSCREEN": "restore", "TERM": "xterm", "LC_ALL": "C", "LANG": "C"}
        term = self.terminal("sleep 0.5; " + kz(*MENU), env=env, before=BEFORE)
        record = os.path.join(term.dir, "sent")
        term.record_output(record)
        term.wait_text(HELP_LINE)
        term.keys("Enter")
        self.assertEqual(term.exit_status(), 1)
        self.assert_as_before(term, "xterm")
        with open(record, "rb") as f:
            sent = f.read()
        start = sent.index(enter)
        self.assertNotIn(b"\xe2\x95", sent[:start], "nothing of the frame before the switch")
        self.assertTrue(sent[start + len(enter):].startswith(b"\x1b[0m\x1b[2J"), sent[start:][:40])
        self.assertTrue(sent.endswith(leave), sent[-40:])
        end = sent.rindex(leave)
        self.assertLess(sent.rindex(b"\x1b(B"), sent.rindex(b"\x1b[0m"))
        self.assertLess(sent.rindex(b"\x1b[0m"), end)
        self.assertEqual(sent.count(enter), 1)

    def test_no_frame_menu_on_a_blank_screen(self):
        term = self.terminal(kz("MENU", "NC", "Editor", "Files"), env={"KZSCREEN": "restore"},
                             before=BEFORE)
        term.wait_text("B. Files")
        rows = [row.rstrip() for row in term.rows()]
        self.assertFalse([row for row in rows if "line" in row], "the shell's text under it")
        term.keys("Enter")
        self.assertEqual(term.exit_status(), 1)
        self.assert_as_before(term, "NC")

    def test_answer_and_debug_after_the_screen_is_back(self):
        cases = [
            # name, command, environment, keys, the rows after the text before
            ("KZOUT on the terminal", kz(*MENU), {"KZOUT": "text"}, ["Down", "Enter"],
             ["Files"]),
            ("KZOUT and DEBUG", kz(*MENU, "DEBUG"), {"KZOUT": "number"}, ["c"],
             ["DOS Errorlevel = 3", "3"]),
            ("DEBUG after Esc", kz(*MENU, "DEBUG"), {}, ["Escape"], ["DOS Errorlevel = 0"]),
            ("KZOUT in $(...)", f'x=$({kz(*MENU)}); printf "[%s]\\n" "$x"', {"KZOUT": "text"},
             ["Enter"], ["[Editor]"]),
        ]
        before = "clear; printf 'first line\\n';"
        for name, command, env, keys, after in cases:
            with self.subTest(name):
                term = self.terminal(command, env={"KZSCREEN": "restore", **env}, before=before)
                term.wait_text(HELP_LINE)
                term.keys(*keys)
                term.exit_status()
                term.wait_for(lambda: filled_rows(term) == ["first line"] + after,
                              what="the lines after the text before")
                self.assertEqual(term.cursor()[:2], (1 + len(after), 0), name)

    def test_an_entry_without_an_alternate_screen(self):
        # vt100's entry has no smcup: the menu stays on the one screen, as without the setting.
        term = self.start_menu(*MENU, env={"TERM": "vt100"})
        term.keys("Down", "Enter")
        self.assertEqual(term.exit_status(), 2)
        term.wait_text("Executing: Files")
        self.assertNotIn("first line", term.text())
        self.assertEqual(term.cursor()[:2], (24, 0))

    def test_a_value_that_is_no_setting(self):
        for plain in (False, True):
            with self.subTest(plain=plain):
                env = {"KZSCREEN": "alternate", **({"ACCESSIBLE": "1"} if plain else {})}
                term = self.terminal(kz(*MENU), env=env, before="clear;")
                term.wait_text("KZCHOOSE ERROR: KZSCREEN environment variable alternate is not "
                               "restore")
                term.wait_text("Press any key to continue...")
                self.assertNotIn("Editor", term.text(), "nothing of the menu is drawn")
                term.keys("x")
                self.assertEqual(term.exit_status(), 0)


class StoppedOnItsOwnScreen(ShellTest):
    def test_stop_and_fg(self):
        """Ctrl-Z gives the shell its own screen for the report of the stop; fg draws the menu
        again on the program's; at the end the shell's screen holds the text before it, the
        command, and the shell's own lines of the stop."""
        for shell, argv in available_shells():
            with self.subTest(shell=shell):
                term = self.shell(argv)
                term.type_line("clear; echo before the menu")
                term.wait_text("before the menu")
                term.wait_for(term.rows_end_in_prompt, 5, "the prompt")
                command = "KZSCREEN=restore " + kz(*MENU)
                term.type_line(command)
                term.wait_text(HELP_LINE)
                pid = term.program_pid()
                time.sleep(0.2)
                term.keys("C-z")
                wait_until(lambda: process_state(pid) == "T", "the stop", timeout=3)
                term.wait_for(term.rows_end_in_prompt, 5, "the prompt after the stop")
                stopped = filled_rows(term)
                self.assertEqual(stopped[0], "before the menu")
                self.assertNotIn(HELP_LINE, term.text())
                self.assertTrue(any(word in row for row in stopped
                                    for word in ("Stopped", "stopped", "suspended")),
                                "\n".join(stopped))
                term.type_line("fg")
                term.wait_text(HELP_LINE)
                term.keys("Down", "Enter")
                term.wait_for(lambda: term.rows_end_in_prompt() and HELP_LINE not in term.text(),
                              5, "the prompt after the menu")
                term.type_line('echo "kz-status-$?"')
                term.wait_text("kz-status-2")
                after = filled_rows(term)
                # What the shell showed when it stopped the job, and only its own lines since.
                self.assertEqual(after[:len(stopped)], stopped[:-1] + [PROMPT + " fg"],
                                 "\n".join(after))
                self.assertNotIn("═", term.text())
                self.assertNotIn("Executing:", term.text())


if __name__ == "__main__":
    harness.main()
