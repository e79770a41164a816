"""The console's code page (KZCP) in a real terminal: menus and questions in Russian, Greek,
Hebrew, Polish and German, cell by cell, with their answer keys and errorlevels; a character
the code page cannot hold shown as '?' and refused as a key; an unknown KZCP; and a Latin-1
terminal, on a pty of its own, with a locale made here by localedef."""

import os
import pty
import select
import shutil
import subprocess
import tempfile
import time
import unittest

import harness
from harness import TerminalTest, kz

# name, KZCP, menu title and items, the item picked with Down, a question, its keys (upper
# case), a lower-case key that is refused, the key that answers and the errorlevel it gives.
LANGUAGES = [
    ("Russian", "866", "Меню", ["Привет", "Пока"], "Удалить? (Д/Н) ", "ДН", "д", "Н", 2),
    ("Greek", "737", "Μενού", ["Καλημέρα", "Αντίο"], "Συνέχεια; (Ν/Ο) ", "ΝΟ", "ο", "Ο", 2),
    ("Hebrew", "862", "תפריט", ["שלום", "להתראות"], "?להמשיך (כ/ל) ", "כל", None, "כ", 1),
    ("Polish", "852", "Menu", ["Łódź", "Gdańsk"], "Usunąć? (Ś/Ż) ", "ŚŻ", "ż", "Ż", 2),
    ("German", "850", "Menü", ["Größe", "Übersicht"], "Löschen? (Ä/Ø) ", "ÄØ", "ø", "Ø", 2),
]


def bells(path):
    # tmux starts the recording's cat on its own time: until then there is no file, and no bell.
    if not os.path.exists(path):
        return 0
    with open(path, "rb") as f:
        return f.read().count(b"\x07")


class CodePages(TerminalTest):
    def record_file(self):
        """A file for the terminal's bytes, removed after the test."""
        where = tempfile.mkdtemp(prefix="kz_cp_")
        self.addCleanup(shutil.rmtree, where, True)
        return os.path.join(where, "out")

    def test_menus_in_their_own_letters(self):
        for name, cp, title, items, *_ in LANGUAGES:
            with self.subTest(name):
                term = self.terminal(kz("MENU", "T:" + title, *items), env={"KZCP": cp})
                term.wait_text(items[-1])
                rows = term.rows()
                # Each item in its row, one character a cell, after its letter.
                for n, item in enumerate(items):
                    line = "  " + "AB"[n] + ". " + item
                    found = [r for r in rows if line in r]
                    self.assertEqual(len(found), 1, f"{line!r} not on the screen")
                    row = found[0]
                    at = row.index(line)
                    cells = term.cells()[rows.index(row)]
                    self.assertEqual("".join(c.ch for c in cells[at:at + len(line)]), line)
                self.assertTrue(any(title in r for r in rows))
                self.assertTrue(rows[0].startswith("╔═"))
                term.keys("Down", "Enter")
                self.assertEqual(term.exit_status(), 2)

    def test_questions_answered_in_their_own_letters(self):
        for name, cp, _, _, question, keys, refused, answer, level in LANGUAGES:
            with self.subTest(name):
                record = self.record_file()
                term = self.terminal(kz("ASK", question, keys), env={"KZCP": cp})
                term.wait_text(question.strip())
                term.record_output(record)
                if refused:
                    # Case folding is a to z only: a lower-case letter of the code page is no
                    # answer, as a lower-case ö is not.
                    term.literal(refused)
                    term.wait_for(lambda: bells(record) == 1, what="the refusal's beep")
                    self.assertTrue(term.running())
                term.literal(answer)
                self.assertEqual(term.exit_status(), level)
                self.assertIn(question + answer, term.text())

    def test_letters_outside_the_code_page_show_as_question_marks_and_answer_nothing(self):
        record = self.record_file()
        term = self.terminal(kz("ASK", "Удалить? (Д/Н) ", "ДН"))
        term.wait_text("???????? (?/?)")
        term.record_output(record)
        # Н (no) was once taken for '?', the first key, and answered 1 (yes); so were Ж and '?'.
        for n, key in enumerate(["Н", "Ж", "?", "い"], start=1):
            term.literal(key)
            term.wait_for(lambda: bells(record) == n, what=f"the beep for {key}")
            self.assertTrue(term.running(), key)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)

    def test_menu_items_outside_the_code_page(self):
        term = self.terminal(kz("MENU", "Привет", "Καλημέρα", "שלום", "日本", "Café"))
        term.wait_text("Café")
        text = term.text()
        for shown in ["A. ??????", "B. ?α??µ??α", "C. ????", "D. ??", "E. Café"]:
            self.assertIn(shown, text)
        # A typed letter outside the code page picks nothing; E still does.
        term.literal("Ж")
        term.literal("e")
        self.assertEqual(term.exit_status(), 5)

    def test_an_unknown_code_page_is_a_fatal_error(self):
        for value in ["1252", "cp866", "utf8"]:
            with self.subTest(value):
                term = self.terminal(kz("ASK", "Go? ", "YN"), env={"KZCP": value})
                term.wait_text("Press any key to continue...")
                self.assertIn(f"KZCHOOSE ERROR: KZCP environment variable {value} is not a "
                              "code page: 437 737 775 850 852 855 857 858 860 861 862 863 865 "
                              "866 869", "".join(term.rows()))
                term.keys("x")
                self.assertEqual(term.exit_status(), 0)

    def test_an_unknown_code_page_waits_for_no_key_without_a_terminal(self):
        # MENU's refusal comes first: the KZCP error's pause would wait on standard input, a
        # pipe that stays open here, for a key no one types.
        started = time.monotonic()
        run = subprocess.Popen([harness.BINARY, "MENU", "a", "b"], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               env={**os.environ, "KZCP": "1252"}, start_new_session=True)
        try:
            out, err = run.communicate(timeout=10)
        finally:
            run.kill()
            run.wait()
        self.assertLess(time.monotonic() - started, 5)
        self.assertEqual(run.returncode, 0)
        self.assertEqual(out, b"")
        self.assertEqual(err, b"KZCHOOSE ERROR: MENU mode needs a terminal to draw on.\n")


def make_latin1_locale(where):
    """de_DE.ISO-8859-1 made by localedef under where; None when it cannot be made here."""
    if not shutil.which("localedef") or not os.path.exists("/usr/share/i18n/locales/de_DE"):
        return None
    subprocess.run(["localedef", "-i", "de_DE", "-f", "ISO-8859-1",
                           os.path.join(where, "de_DE.ISO-8859-1")], capture_output=True)
    return where if os.path.isdir(os.path.join(where, "de_DE.ISO-8859-1")) else None


def run_on_pty(args, env, when, keys, seconds=5.0):
    """kzchoose on a pty of its own, the keys typed once its output holds when: every byte it
    wrote, and its exit status."""
    pid, master = pty.fork()
    if pid == 0:
        os.execve(harness.BINARY, [harness.BINARY, *args], env)
    out = b""
    sent = False
    deadline = time.monotonic() + seconds
    status = None
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.05)
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                chunk = b""
            out += chunk
            # The cursor-position query gets its answer, so the run need not wait for it.
            if b"\x1b[6n" in chunk:
                os.write(master, b"\x1b[25;1R")
        if not sent and when in out:
            os.write(master, keys)
            sent = True
        done, code = os.waitpid(pid, os.WNOHANG)
        if done:
            status = os.waitstatus_to_exitcode(code)
            break
    if status is None:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
    os.close(master)
    return out, status


class Latin1Terminal(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # One locale for the class: localedef takes about a second.
        cls.locales = tempfile.mkdtemp(prefix="kz_locale_")
        cls.made = make_latin1_locale(cls.locales) is not None

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.locales, True)

    def setUp(self):
        if not self.made:
            self.skipTest("no de_DE.ISO-8859-1 locale can be made here (localedef and Debian's "
                          "locales package are needed)")
        self.env = {"LANG": "de_DE.ISO-8859-1", "LOCPATH": self.locales, "TERM": "xterm",
                    "PATH": "/usr/bin:/bin"}

    def test_menu_shows_latin1_letters_and_the_terminals_lines(self):
        """The frame's corner and line in the entry's line-drawing set (xterm's ESC ( 0), or as
        ASCII stand-ins where the entry has none (sun)."""
        for term, corner in (("xterm", b"\x1b[1H\x1b(0lq"), ("sun", b"\x1b[1H+-")):
            with self.subTest(TERM=term):
                out, status = run_on_pty([b"MENU", b"Caf\xe9", b"Gr\xf6\xdfe", b"\xa4"],
                                         dict(self.env, TERM=term), b"F1 = Info", b"b")
                self.assertEqual(status, 2)
                self.assertIn(b"A. Caf\xe9", out)
                self.assertIn(b"B. Gr\xf6\xdfe", out)
                # ¤ is not in code page 437: '?'.
                self.assertIn(b"C. ?", out)
                self.assertIn(corner, out)
                self.assertNotIn(b"\xe2", out, "UTF-8 reached a Latin-1 terminal")

    def test_question_keys_typed_in_latin1(self):
        out, status = run_on_pty([b"ASK", b"L\xf6schen? (\xc4/\xd6) ", b"\xc4\xd6"], self.env,
                                 b"(\xc4/\xd6) ", b"\xa4\xf6\xd6")
        # ¤ has no form, ö is lower case: both refused; Ö answers 2.
        self.assertEqual(status, 2)
        self.assertIn(b"L\xf6schen? (\xc4/\xd6) ", out)
        self.assertEqual(out.count(b"\x07"), 2)

    def test_the_c_locale_takes_bytes_as_code_page_characters(self):
        """UTF-8's é is two bytes of code page 437 in the C locale: a tee, shown in the entry's
        line-drawing set where it has one, and a sign that has only its ASCII stand-in."""
        for term, text, corner in (("xterm", b"A. Caf\x1b(0t\x1b(B-", b"\x1b[1H\x1b(0lq"),
                                   ("sun", b"A. Caf+-", b"\x1b[1H+-")):
            with self.subTest(TERM=term):
                env = dict(self.env, LANG="C", TERM=term)
                out, status = run_on_pty([b"MENU", "Café".encode()], env, b"F1 = Info", b"\x1b")
                self.assertEqual(status, 0)
                self.assertIn(text, out)
                self.assertIn(corner, out)


if __name__ == "__main__":
    harness.main()
