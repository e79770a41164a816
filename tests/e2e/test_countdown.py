"""The countdown's place, whatever the window does meanwhile: narrowed and widened while it runs
(tmux re-wraps its lines), of a size the kernel does not know, and on a second terminal that
standard output goes to. Each step stands right after the question, once, and the key after it."""

import os
import shutil
import tempfile

import harness
from harness import TerminalTest, kz


def joined_lines(term, target="kz"):
    """The window's lines with the rows that a long line wrapped onto joined again."""
    out = term.tmux("capture-pane", "-p", "-J", "-t", target).stdout
    return [line.rstrip() for line in out.split("\n")]


class CountdownPlace(TerminalTest):
    def test_resizes_during_the_countdown(self):
        long_question = "0" * 75 + "Question? "
        short_question = "Deploy to production now? "
        cases = [
            ("a long question, 80 to 60 columns", long_question, [60]),
            ("a short one, 80 to 20 and back to 80", short_question, [20, 80]),
            ("a long one, 80 to 43 and back", long_question, [43, 80]),
        ]
        for name, question, widths in cases:
            with self.subTest(name):
                term = self.terminal(kz("ASK", question, "YN", "DEFAULT=N", "TIMEOUT=5"),
                                     before="clear;")
                term.wait_text("(5)")
                for n, width in zip(range(4, 0, -1), widths):
                    term.wait_text(f"({n})", timeout=3)
                    term.tmux("resize-window", "-t", "kz", "-x", str(width), "-y", "25")
                    term.width = width
                self.assertEqual(term.exit_status(timeout=8), 2)
                lines = [line for line in joined_lines(term) if line]
                self.assertEqual(lines, [question + " (1) N"])

    def test_window_of_unknown_size(self):
        """stty rows 0 cols 0 in a 60-column window: a 65-character question wraps, and the
        countdown's steps stay on the row it wrapped onto."""
        question = "Q" * 64 + "?"
        term = self.terminal(kz("ASK", question, "YN", "DEFAULT=Y", "TIMEOUT=4"), width=60,
                             before="clear; stty rows 0 cols 0;")
        term.wait_text("(4)")
        self.assertEqual(term.exit_status(timeout=7), 1)
        rows = [row.rstrip() for row in term.rows()]
        self.assertEqual(rows[1:3], [question[:60], question[60:] + " (1) Y"], rows)
        self.assertEqual([row for row in rows[3:] if row], [])

    def test_line_feed_in_the_question(self):
        """A line feed only moves down on the raw terminal, as on the PC: the question's second
        row goes on from the column the first ended in, and a countdown that would reach the
        window's last column from there starts the next row, whole."""
        question = "x" * 60 + "\n" + "y" * 17 + "?"
        term = self.terminal(kz("ASK", question, "YN", "DEFAULT=N", "TIMEOUT=3"),
                             before="clear;")
        self.assertEqual(term.exit_status(timeout=7), 2)
        rows = [row.rstrip() for row in term.rows()]
        self.assertEqual(rows[1:4], ["x" * 60, " " * 60 + "y" * 17 + "?", " (1) N"], rows)

    def test_standard_output_on_another_terminal(self):
        """The question, its countdown and the key go to the second window's terminal, steps in
        place there; the controlling terminal's cursor stays put until the end, when it goes to
        the start of its bottom row."""
        work = tempfile.mkdtemp(prefix="kz_second_")
        self.addCleanup(shutil.rmtree, work, True)
        where = os.path.join(work, "tty")
        term = self.terminal(kz("ASK", "Deploy? ", "YN", "DEFAULT=N", "TIMEOUT=4") +
                             f' > "$(cat {where})"',
                             before=f"clear; until [ -s {where} ]; do sleep 0.02; done;")
        term.tmux("new-window", "-d", "-t", "kz:1", "exec sleep 600")
        second = term.tmux("display-message", "-p", "-t", "kz:1", "#{pane_tty}").stdout.strip()
        with open(where + ".tmp", "w") as f:
            f.write(second)
        os.rename(where + ".tmp", where)
        term.wait_for(lambda: "(4)" in term.tmux("capture-pane", "-p", "-t", "kz:1").stdout,
                      what="the countdown on the second terminal")
        cursor_before = term.cursor()[:2]
        term.wait_for(lambda: "(2)" in term.tmux("capture-pane", "-p", "-t", "kz:1").stdout,
                      timeout=4, what="the countdown's third step")
        self.assertEqual(term.cursor()[:2], cursor_before, "the controlling cursor moved")
        self.assertEqual(term.exit_status(timeout=6), 2)
        lines = [line for line in joined_lines(term, "kz:1") if line]
        self.assertEqual(lines, ["Deploy?  (1) N"])
        self.assertEqual([row.strip() for row in term.rows() if row.strip()], [])
        self.assertEqual(term.cursor()[:2], (24, 0))


if __name__ == "__main__":
    harness.main()
