"""Terminals that cannot place the cursor the ANSI way: TERM=dumb, a terminfo entry without
cursor addressing, one whose cursor motion is another kind (VT52, ADM-3A), and a hard-copy one
(a teletype, or an entry that says hard copy beside an ANSI cursor motion). MENU stops as it
does without a terminal, sending nothing to the terminal; ASK still reads its keys there."""

import os
import shutil
import subprocess
import tempfile

import harness
from harness import TerminalTest, kz

MESSAGE = "KZCHOOSE ERROR: MENU mode needs a terminal to draw on."


def kinds():
    """dumb always; an installed entry without cup (ncurses-term has adm3) when there is one;
    entries whose cursor motion is not ANSI (VT52's ESC Y, ADM-3A's ESC =) and hard-copy ones
    (tty33; dumb-emacs-ansi, whose cup alone would be ANSI) when installed."""
    found = ["dumb"]
    for name in ("adm3", "glasstty", "tty33"):
        info = subprocess.run(["infocmp", name], capture_output=True, text=True)
        if info.returncode == 0 and "cup=" not in info.stdout:
            found.append(name)
            break
    for name in ("vt52", "adm3a", "tty33", "dumb-emacs-ansi"):
        if subprocess.run(["infocmp", name], capture_output=True).returncode == 0:
            found.append(name)
    return found


class TerminalKinds(TerminalTest):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kz_kinds_")
        self.addCleanup(shutil.rmtree, self.work, True)

    def recorded(self, command, kind):
        """Starts the command in a terminal of the kind once the recording of every byte sent
        to the terminal is on; gives the terminal and the recording's path."""
        go, record = os.path.join(self.work, "go"), os.path.join(self.work, f"sent-{kind}")
        if os.path.exists(go):
            os.remove(go)
        term = self.terminal(command, env={"TERM": kind},
                             before=f"cd {self.work}; until [ -e go ]; do sleep 0.02; done;")
        term.record_output(record)
        open(go, "w").close()
        return term, record

    def assert_no_escape(self, record):
        with open(record, "rb") as sent:
            self.assertNotIn(b"\x1b", sent.read())

    def test_menu_stops(self):
        for kind in kinds():
            with self.subTest(TERM=kind):
                term, record = self.recorded(f"{kz('MENU', 'T:Tools', 'Editor', 'Quit')} 2> err",
                                             kind)
                self.assertEqual(term.exit_status(), 0)
                with open(os.path.join(self.work, "err")) as err:
                    self.assertEqual(err.read(), MESSAGE + "\n")
                self.assert_no_escape(record)
                self.assertNotIn("Tools", term.text())

    def test_message_on_the_terminal_ends_its_line(self):
        """On the terminal itself the message ends in CR LF: the next output starts its line."""
        term = self.terminal(f"{kz('MENU', 'Editor')}; echo RC=$?", env={"TERM": "dumb"})
        term.wait_text("RC=0")
        self.assertIn("\nRC=0", term.text())
        self.assertIn(MESSAGE, term.text())

    def test_ask_still_reads_keys(self):
        """The keys come from the terminal; the countdown never moves its cursor."""
        for kind in kinds():
            with self.subTest(TERM=kind):
                term, record = self.recorded(kz("ASK", "Go? ", "YN", "TIMEOUT=9"), kind)
                term.wait_text("(8)", timeout=4)
                term.keys("n")
                self.assertEqual(term.exit_status(), 2)
                self.assert_no_escape(record)


if __name__ == "__main__":
    harness.main()
