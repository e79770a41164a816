"""KZOUT in a real terminal: the chosen item's text or number read by a script with $(...) and
through a pipe, while the menu draws on the terminal; a long menu's whole number; the plain
list; the line on the terminal itself, where no character of it acts; a reader that has gone."""

import os
import select
import shlex

import harness
from harness import TerminalTest, kz

HELP_LINE = "Select With Arrows and Press Enter, or Press Letter"
PLAIN_PROMPT = "Enter for the current item, Esc to leave, F1 for info."


def captured(command):
    """A shell line that runs the command in $(...) and shows what it captured and its status:
    [the text] and status=n, each on a line of its own."""
    return (f"x=$({command}); s=$?; printf '\\n[%s]\\nstatus=%s\\n' \"$x\" \"$s\"; "
            f"(exit $s)")


class Captured(TerminalTest):
    def test_text_after_down_and_enter(self):
        term = self.terminal(captured(kz("MENU", "T:Tools", "Editor", "Café ✓ 日本", "Quit")),
                             env={"KZOUT": "text"})
        term.wait_text(HELP_LINE)
        # The box shows what the code page has; the script gets what it gave.
        self.assertIn("B. Café ? ??", term.text())
        term.keys("Down", "Enter")
        self.assertEqual(term.exit_status(), 2)
        term.wait_text("status=2")
        self.assertIn("[Café ✓ 日本]", term.text())
        self.assertIn("Executing: Café ? ??", term.text(), "the menu is left as always")

    def test_number_of_the_300th_item(self):
        items = [f"i{n}" for n in range(1, 301)]
        term = self.terminal(captured(kz("MENU", *items)), env={"KZOUT": " Number "})
        term.wait_text(HELP_LINE)
        term.keys("End", "Enter")
        self.assertEqual(term.exit_status(), 300 & 0xFF)
        term.wait_text("status=44")
        self.assertIn("[300]", term.text())
        self.assertIn("Executing: i300", term.text())

    def test_plain_list(self):
        term = self.terminal(captured(kz("MENU", "Editor", "Paint Shop", "Quit")),
                             env={"KZOUT": "TEXT", "ACCESSIBLE": "1"})
        term.wait_text(PLAIN_PROMPT)
        term.keys("Down")
        term.wait_for(lambda: term.text().count("B. Paint Shop") == 2, what="the move's line")
        term.keys("Enter")
        self.assertEqual(term.exit_status(), 2)
        term.wait_text("status=2")
        lines = [line.rstrip() for line in term.text().splitlines()]
        self.assertIn("Executing: Paint Shop", lines)
        self.assertIn("[Paint Shop]", lines)

    def test_esc_writes_nothing(self):
        term = self.terminal(captured(kz("MENU", "Editor", "Quit")), env={"KZOUT": "text"})
        term.wait_text(HELP_LINE)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)
        term.wait_text("status=0")
        self.assertIn("\n[]\n", term.text())

    def test_unknown_value(self):
        term = self.terminal(captured(kz("MENU", "Editor", "Quit")), env={"KZOUT": "txt"},
                             before="clear;")
        term.wait_text("Press any key to continue...")
        self.assertIn("KZCHOOSE ERROR: KZOUT environment variable txt is not text or number",
                      term.text())
        self.assertNotIn(HELP_LINE, term.text(), "nothing of the menu is drawn")
        term.keys("x")
        self.assertEqual(term.exit_status(), 0)
        term.wait_text("status=0")
        self.assertIn("\n[]\n", term.text())


class Piped(TerminalTest):
    def test_through_xargs(self):
        command = f"{kz('MENU', 'Editor', 'Paint Shop', 'Quit')} | xargs -0 printf 'got<%s>'"
        term = self.terminal(command, env={"KZOUT": "text"})
        term.wait_text(HELP_LINE)
        term.keys("b")
        term.wait_text("got<Paint Shop")

    def test_a_reader_that_has_gone_changes_nothing(self):
        # The reader ends before the menu is even drawn: the line's write fails, and the run
        # still ends with the answer, not by SIGPIPE. A full disk likewise, and a file at the
        # file size limit, whose write raises SIGXFSZ in the writer itself.
        menu = kz("MENU", "Editor", "Paint Shop", "Quit")
        for name, command in (("closed pipe", f"{menu} | true; s=${{PIPESTATUS[0]}}"),
                              ("full disk", f"{menu} > /dev/full; s=$?"),
                              ("file size limit",
                               f"s=$(ulimit -f 0; {menu} > \"$HOME/answer\"; echo $?)")):
            with self.subTest(name):
                command = f"{command}; (exit $s)"
                term = self.terminal(command, env={"KZOUT": "text"})
                term.wait_text(HELP_LINE)
                term.keys("c")
                self.assertEqual(term.exit_status(), 3)


class OnTheTerminal(TerminalTest):
    def test_line_from_the_bottom_row_and_no_character_acts(self):
        # An item that would clear the screen and ring the bell, were it sent as it is.
        odd = "a\x1b[2J\x07b"
        command = f"{kz('MENU', 'T:Tools', 'Editor', 'x')} {shlex.quote(odd)}"
        term = self.terminal(command, env={"KZOUT": "text"})
        term.wait_text(HELP_LINE)
        term.keys("c")
        self.assertEqual(term.exit_status(), 3)
        rows = term.rows()
        # The menu scrolled up by the line, which stands where the bottom row was, over its
        # start, as any later output would.
        self.assertTrue(rows[23].startswith("a←[2J•b Info ═"), rows[23])
        self.assertIn("Executing: a←[2J•b", rows[22])
        self.assertTrue(rows[0].startswith("║"), "the screen was not cleared")
        row, column, _ = term.cursor()
        self.assertEqual((row, column), (24, 0))

    def test_another_terminal_gets_glyphs_too(self):
        # Standard output on a terminal that is not the menu's: the line goes there at that
        # terminal's cursor, and no character of it acts on that terminal either.
        master, slave = os.openpty()
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        odd = "a\x1b]0;x\x07\x1b[2J\x9bb"
        command = f"{kz('MENU', 'Editor', odd)} > {os.ttyname(slave)}"
        term = self.terminal(command, env={"KZOUT": "text"})
        term.wait_text(HELP_LINE)
        term.keys("b")
        self.assertEqual(term.exit_status(), 2)
        received = b""
        while select.select([master], [], [], 0.5)[0]:
            received += os.read(master, 4096)
        self.assertEqual(received.decode(), "a←]0;x•←[2J?b\r\n")

    def test_plain_list_line_of_its_own(self):
        term = self.terminal(kz("MENU", "Editor", "Paint Shop", "Quit"),
                             env={"KZOUT": "number", "ACCESSIBLE": "1"}, before="clear;")
        term.wait_text(PLAIN_PROMPT)
        term.keys("b")
        self.assertEqual(term.exit_status(), 2)
        lines = [line.rstrip() for line in term.text().splitlines()]
        at = lines.index("Executing: Paint Shop")
        self.assertEqual(lines[at + 1], "2", "after the plain list's text, on a line of its own")


if __name__ == "__main__":
    harness.main()
