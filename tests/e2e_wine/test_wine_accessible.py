"""kzchoose.exe under ACCESSIBLE in Wine's console: the menu as plain lines with the same keys
and errorlevels as the full-screen menu, F1's facts, nothing written while idle with KZSAV,
the cursor after the last text, and ASK's countdown written once."""

import os
import sys
import time

import wine_harness
from wine_harness import END, HOME, WineTest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import harness  # noqa: E402
from test_wine import MENU, START, bar_on  # noqa: E402

setUpModule = wine_harness.setUpModule
tearDownModule = wine_harness.tearDownModule

PROMPT = "Press A, B, or C, Enter for the current item, Esc to leave, F1 for info."
LIST = ["Tools", "A. Editor", "B. Paint Shop", "C. Quit", PROMPT]


def lines(term):
    return [r.rstrip() for r in term.rows() if r.strip()]


def last_line(term):
    rows = [r.rstrip() for r in term.rows()]
    n = max(i for i, r in enumerate(rows) if r)
    return n, rows[n]


class PlainMenu(WineTest):
    def start(self, lines_before=(), after=("echo rc=%ERRORLEVEL%",)):
        term = self.batch(["set ACCESSIBLE=1", *lines_before, MENU, *after])
        term.wait_text(PROMPT, START)
        return term

    def check_cursor_after_last_text(self, term):
        row, text = last_line(term)
        self.assertEqual(term.cursor(), (row, len(text), True), text)

    def test_list_moves_and_the_cursor(self):
        term = self.start()
        self.assertEqual(lines(term), LIST)
        self.check_cursor_after_last_text(term)
        self.assertTrue(all(c.attr() in (None, 0x07) for row in term.cells() for c in row))
        shown = list(LIST)
        for keys, item in ((["Down"], "B. Paint Shop"), (list(END), "C. Quit"),
                           (["Down"], "C. Quit"), (list(HOME), "A. Editor"),
                           (["PageDown"], "C. Quit"), (["Up"], "B. Paint Shop")):
            with self.subTest(item=item, keys=keys):
                term.keys(*keys)
                shown.append(item)
                term.wait_for(lambda: lines(term) == shown, what=f"{item}")
                self.check_cursor_after_last_text(term)
        term.keys("Enter")
        term.wait_text("rc=2")
        self.assertIn("B. Paint Shop\nExecuting: Paint Shop", term.text())

    def test_same_keys_same_errorlevels_both_ways(self):
        for keys, status in (([["b"]], 2), ([["Down"], ["Enter"]], 2), ([["Enter"]], 1),
                             ([["Escape"]], 0)):
            for plain in (False, True):
                with self.subTest(keys=keys, plain=plain):
                    setting = "set ACCESSIBLE=" + ("1" if plain else "0")
                    term = self.batch([setting, MENU, "echo rc=%ERRORLEVEL%"])
                    if plain:
                        term.wait_text(PROMPT, START)
                    else:
                        term.wait_for(lambda: bar_on(term, 1), START, "the menu")
                    for k in keys:
                        term.keys(*k)
                    term.wait_text(f"rc={status}")

    def test_f1_writes_the_facts_then_the_prompt_again(self):
        term = self.start()
        term.keys("F1")
        term.wait_for(lambda: "DOS Version: 10.00" in term.text() and
                      last_line(term)[1] == PROMPT, what="the facts and the prompt again")
        text = term.text()
        self.assertIn("KZCHOOSE HELP SCREEN", text)
        self.assertIn("Default Dir: " + wine_harness.windows_path(term.dir), text)
        self.assertIn("KZCHOOSE Version: 2.2", text)
        self.check_cursor_after_last_text(term)
        term.keys("c")
        term.wait_text("rc=3")
        self.assertIn("Executing: Quit", term.text())

    def test_nothing_written_while_idle_with_kzsav(self):
        term = self.start(["set KZSAV=Back soon"])
        record = os.path.join(term.dir, "output")
        open(record, "wb").close()
        term.record_output(record)
        # Wine's console may still be settling after the first lines, the longer the busier
        # the machine: the idle time is measured from the first second without a byte.
        settled = quiet_size(record, 1.0, START)
        self.assertIsNotNone(settled, "Wine's console never settled")
        time.sleep(3)
        term.stop_recording()
        with open(record, "rb") as f:
            self.assertEqual(f.read()[settled:], b"", "bytes on the terminal in 3 idle seconds")
        self.assertEqual(lines(term), LIST)
        term.keys("Escape")
        term.wait_text("rc=0")

    def test_switch_off_gives_the_full_screen_menu(self):
        term = self.batch(["set ACCESSIBLE=0", MENU, "echo rc=%ERRORLEVEL%"])
        term.wait_for(lambda: bar_on(term, 1), START, "the menu")
        self.assertNotIn(PROMPT, term.text())
        term.keys("Escape")
        term.wait_text("rc=0")


def quiet_size(path, quiet, limit):
    """The file's size once it has not grown for quiet seconds, or None after limit seconds."""
    deadline = time.monotonic() + limit
    size, since = os.path.getsize(path), time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.05)
        now = os.path.getsize(path)
        if now != size:
            size, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return size
    return None


class PlainAsk(WineTest):
    def test_countdown_written_once_then_the_default(self):
        term = self.batch(["set ACCESSIBLE=1", '%KZ% ASK "Go on? " YN DEFAULT=N TIMEOUT=5',
                           "echo rc=%ERRORLEVEL%"])
        term.wait_text("Go on?  (5)", START)
        self.check_question(term, "Go on?  (5)")
        time.sleep(2)
        self.check_question(term, "Go on?  (5)")
        term.wait_text("rc=2", 6)
        self.assertIn("Go on?  (5) N", term.text())

    def check_question(self, term, wanted):
        row, text = last_line(term)
        self.assertEqual(text, wanted)
        self.assertEqual(term.cursor(), (row, len(wanted) + 1, True))


if __name__ == "__main__":
    wine_harness.main()
