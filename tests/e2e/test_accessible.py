"""ACCESSIBLE in a real terminal: the menu as plain lines with the same keys and errorlevels as
the full-screen menu, the cursor just after the last text, nothing written while idle, and
ASK's countdown written once."""

import os
import re
import time

import harness
from harness import TerminalTest, kz

TOOLS = ("MENU", "T:Tools", "Editor", "Paint Shop", "Quit")
PROMPT = "Press A, B, or C, Enter for the current item, Esc to leave, F1 for info."
HELP_LINE = "Select With Arrows and Press Enter, or Press Letter"
PLAIN = {"ACCESSIBLE": "1"}


def last_line(term):
    """The last row with text on it, and its number."""
    rows = [r.rstrip() for r in term.rows()]
    n = max(i for i, r in enumerate(rows) if r)
    return n, rows[n]


class PlainMenu(TerminalTest):
    def start(self, args=TOOLS, env=PLAIN, command=None, prompt=PROMPT):
        term = self.terminal(command or kz(*args), env=env, before="clear;")
        term.wait_text(prompt)
        return term

    def check_cursor_after_last_text(self, term):
        row, text = last_line(term)
        self.assertEqual(term.cursor(), (row, len(text), True), text)

    def sent(self, record):
        with open(record, "rb") as f:
            return f.read()

    def test_list_written_once_then_the_prompt(self):
        term = self.start(env={**PLAIN, "KZH": "Accounts"})
        rows = [r.rstrip() for r in term.rows()]
        self.assertEqual(rows[:7], ["", "Accounts", "Tools", "A. Editor", "B. Paint Shop",
                                    "C. Quit", PROMPT])
        self.assertEqual(rows[7:], [""] * 18)
        self.check_cursor_after_last_text(term)
        # No colours anywhere: every cell in the terminal's own default colours.
        self.assertTrue(all(c.fg is None and c.bg is None for row in term.cells() for c in row))
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)
        # Esc writes nothing; the cursor stays after the prompt.
        self.assertEqual([r.rstrip() for r in term.rows()][6:8], [PROMPT, ""])
        self.check_cursor_after_last_text(term)

    def test_each_move_writes_the_current_item_on_its_own_line(self):
        term = self.start()
        lines = [PROMPT]
        for key, item in (("Down", "B. Paint Shop"), ("Down", "C. Quit"), ("Down", "C. Quit"),
                          ("Up", "B. Paint Shop"), ("Home", "A. Editor"), ("End", "C. Quit"),
                          ("PPage", "A. Editor"), ("NPage", "C. Quit")):
            with self.subTest(key=key):
                term.keys(key)
                lines.append(item)
                term.wait_for(lambda: [r.rstrip() for r in term.rows()][5:5 + len(lines)] == lines,
                              what=f"{item} after {key}")
                self.check_cursor_after_last_text(term)
        term.keys("Enter")
        self.assertEqual(term.exit_status(), 3)
        self.assertEqual(last_line(term)[1], "Executing: Quit")
        self.check_cursor_after_last_text(term)

    def test_same_keys_same_errorlevels_both_ways(self):
        table = (
            (("b",), 2, "Executing: Paint Shop"),
            (("C",), 3, "Executing: Quit"),
            (("Enter",), 1, "Executing: Editor"),
            (("Down", "Enter"), 2, "Executing: Paint Shop"),
            (("End", "Up", "Enter"), 2, "Executing: Paint Shop"),
            (("NPage", "Enter"), 3, "Executing: Quit"),
            (("g", "Left", "Right", "Enter"), 1, "Executing: Editor"),
            (("Escape",), 0, None),
            (("F1", "x", "Down", "Enter"), 2, "Executing: Paint Shop"),
        )
        for keys, code, last in table:
            for plain in (False, True):
                with self.subTest(keys=keys, plain=plain):
                    term = self.terminal(kz(*TOOLS), env=PLAIN if plain else None,
                                         before="clear;")
                    term.wait_text(PROMPT if plain else HELP_LINE)
                    for key in keys:
                        term.keys(key)
                        if key == "F1":
                            term.wait_text("DOS Version: ")
                            if not plain:
                                term.wait_text("Press Any Key")
                    self.assertEqual(term.exit_status(), code)
                    if plain and last:
                        self.assertEqual(last_line(term)[1], last)
                    elif plain:
                        self.assertEqual(last_line(term)[1], PROMPT)
                    elif last:
                        self.assertEqual(term.rows()[23].strip("║ "), last)

    def test_f1_writes_the_facts_then_the_prompt_again(self):
        term = self.start(env={**PLAIN, "KZP": "0520", "LANUSER": "NODE12"})
        term.keys("F1")
        term.wait_for(lambda: last_line(term) == (24, PROMPT) and "DOS Version:" in term.text(),
                      what="the facts and the prompt again")
        rows = [r.rstrip() for r in term.rows()]
        facts = rows[rows.index("KZCHOOSE HELP SCREEN"):]
        self.assertTrue(facts[1].startswith("System Date: "), facts)
        self.assertTrue(facts[2].startswith("System Time: "), facts)
        self.assertRegex(facts[3], r"^Space Remaining on Drive C: \d{1,3}(,\d{3})* Bytes$")
        self.assertTrue(facts[4].startswith("Default Dir: C:\\"), facts)
        self.assertRegex(facts[5], r"^DOS Version: \d+\.\d\d$")
        self.assertEqual(facts[6], "KZCHOOSE Version: 2.2")
        self.assertIn("KZP    =0520", facts)
        self.assertIn("LANUSER =NODE12", facts)
        self.check_cursor_after_last_text(term)
        # The menu goes on: the keys act on the list at once.
        term.keys("a")
        self.assertEqual(term.exit_status(), 1)
        self.assertEqual(last_line(term)[1], "Executing: Editor")

    def test_nothing_written_while_idle_with_kzsav(self):
        term = self.start(env={**PLAIN, "KZSAV": "Back soon"})
        pid = term.program_pid()
        record = os.path.join(term.dir, "output")
        open(record, "wb").close()
        term.record_output(record)
        calls_before, bytes_before = harness.write_calls(pid)
        cpu_before = harness.cpu_seconds(pid)
        time.sleep(3)
        calls_after, bytes_after = harness.write_calls(pid)
        self.assertEqual(len(self.sent(record)), 0, "bytes on the terminal in 3 idle seconds")
        self.assertEqual((calls_after - calls_before, bytes_after - bytes_before), (0, 0))
        self.assertLess(harness.cpu_seconds(pid) - cpu_before, 0.05)
        # A move is one line: no colours, no cursor placing, no clock.
        term.keys("Down")
        term.wait_for(lambda: b"B. Paint Shop" in self.sent(record), what="the move's line")
        time.sleep(0.2)
        term.stop_recording()
        self.assertEqual(self.sent(record), b"\r\nB. Paint Shop")
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)

    def test_only_plain_text_reaches_the_terminal(self):
        term = self.terminal(kz(*TOOLS, "DEBUG"), env={**PLAIN, "KZH": "Accounts"},
                             before="sleep 0.3;")
        record = os.path.join(term.dir, "output")
        term.record_output(record)
        term.wait_text(PROMPT)
        term.keys("b")
        self.assertEqual(term.exit_status(), 2)
        term.stop_recording()
        data = self.sent(record).decode("utf-8")
        # At most the cursor shown; no colour, no cursor placing, no clearing.
        self.assertEqual(re.findall(r"\x1b[^\r\n]{0,8}", data.replace("\x1b[?25h", "")), [])
        self.assertEqual(data.replace("\x1b[?25h", ""),
                         "\r\nAccounts\r\nTools\r\nA. Editor\r\nB. Paint Shop\r\nC. Quit\r\n" +
                         PROMPT + "\r\nExecuting: Paint Shop\r\nDOS Errorlevel = 2")
        self.check_cursor_after_last_text(term)

    def test_control_codes_in_an_item_show_as_glyphs(self):
        term = self.start(args=("MENU", "E:ODD"), env={**PLAIN, "ODD": "a\rb\x1b[2Jc\td"},
                          prompt=PROMPT.replace("A, B, or C", "A"))
        rows = [r.rstrip() for r in term.rows()]
        self.assertEqual(rows[1], "A. a♪b←[2Jc○d")
        self.assertEqual(rows[2], PROMPT.replace("A, B, or C", "A"))
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)

    def test_the_list_stays_on_the_terminal_when_output_is_captured(self):
        command = 'x=$(' + kz(*TOOLS) + '); echo "rc=$? x=[$x]"'
        term = self.start(command=command)
        term.keys("c")
        term.wait_text("rc=3 x=[]")
        self.assertIn("Executing: Quit", term.text())

    def test_switch_off_gives_the_full_screen_menu(self):
        for value in ("0", "", "FALSE", "No"):
            with self.subTest(value=value):
                term = self.terminal(kz(*TOOLS), env={"ACCESSIBLE": value}, before="clear;")
                term.wait_text(HELP_LINE)
                rows = term.rows()
                self.assertEqual(rows[0], "╔" + "═" * 78 + "╗")
                self.assertNotIn(PROMPT, term.text())
                self.assertEqual(term.cursor()[2], False, "the full-screen menu hides the cursor")
                term.keys("b")
                self.assertEqual(term.exit_status(), 2)
                self.assertEqual(term.cursor(), (24, 0, True))


class PlainAsk(TerminalTest):
    def test_countdown_written_once_then_the_default(self):
        term = self.terminal(kz("ASK", "Continue? ", "YN", "DEFAULT=N", "TIMEOUT=5"), env=PLAIN,
                             before="clear;")
        term.wait_text("Continue?  (5)")
        record = os.path.join(term.dir, "output")
        open(record, "wb").close()
        term.record_output(record)
        self.assertEqual(term.cursor(), (1, 15, True))
        time.sleep(2.5)
        with open(record, "rb") as f:
            self.assertEqual(f.read(), b"", "nothing rewritten while the time runs")
        self.assertEqual(term.rows()[1].rstrip(), "Continue?  (5)")
        self.assertEqual(term.exit_status(timeout=5), 2)
        term.stop_recording()
        self.assertEqual(term.rows()[1].rstrip(), "Continue?  (5) N")
        self.assertEqual(term.cursor(), (1, 16, True))

    def test_same_errorlevels_as_the_default_presentation(self):
        for keys, code, echoed in ((("x", "y"), 1, "y"), (("N",), 2, "N"), (("Enter",), 2, "N"),
                                   (("Escape",), 0, "")):
            for plain in (False, True):
                with self.subTest(keys=keys, plain=plain):
                    term = self.terminal(kz("ASK", "Go? ", "YN", "DEFAULT=N", "TIMEOUT=30"),
                                         env=PLAIN if plain else None, before="clear;")
                    term.wait_text("Go?  (30)")
                    for key in keys:
                        term.keys(key)
                    self.assertEqual(term.exit_status(), code)
                    question = term.rows()[1].rstrip()
                    if plain:
                        self.assertEqual(question, ("Go?  (30) " + echoed).rstrip())
                    else:
                        self.assertRegex(question, r"^Go\?  \(\d+\)" + (" " + echoed) * bool(echoed)
                                         + "$")

if __name__ == "__main__":
    harness.main()
