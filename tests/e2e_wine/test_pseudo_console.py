"""kzchoose.exe in a pseudo console under Wine, as a terminal window or an editor's terminal runs
a console program: the program's classic console calls reach the terminal as VT sequences, the
terminal's keys come in as VT sequences. The screen rendered from those bytes, cell by cell and
colour by colour, at 80 x 25 and in a larger window, after the window changed size, and the
answers as exit codes."""

import os
import re
import shutil
import sys
import tempfile
import time
import unittest

import pseudo_console

HAS_PYTE = pseudo_console.reexec_with_pyte()

import wine_harness  # noqa: E402
from wine_harness import WINE_ENV  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import harness  # noqa: E402
import test_menu  # noqa: E402
from harness import Grid  # noqa: E402
from test_menu import COLOUR  # noqa: E402
from test_wine import free_space_ok  # noqa: E402

setUpModule = wine_harness.setUpModule
tearDownModule = wine_harness.tearDownModule

MENU = 'MENU T:Tools Editor "Paint Shop" Quit'
ITEMS = ["Editor", "Paint Shop", "Quit"]
# Wine's first start of a console takes a while.
START = 20.0


@unittest.skipUnless(HAS_PYTE, "python3-pyte is not installed")
@unittest.skipUnless(pseudo_console.HOST, "KZ_CONPTY_HOST names the pseudo console's host")
class PseudoConsoleTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="kz_conpty_")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def console(self, tail, columns=80, rows=25, env=None, stdout_path=None):
        console = pseudo_console.PseudoConsole(tail, columns, rows, env=env,
                                               stdout_path=stdout_path, directory=self.dir,
                                               wine_env=WINE_ENV)
        self.addCleanup(console.close)
        return console

    def start_menu(self, columns=80, rows=25, env=None, stdout_path=None):
        console = self.console(MENU, columns, rows, env, stdout_path)
        top = rows - 25
        # The bar is drawn last, after the frame and the box.
        console.wait_for(lambda: console.cells()[top + 8][32].attr() == COLOUR["bar"] and
                         "A. Editor" in console.display()[top + 8], START, "the menu")
        return console

    def screen_part(self, console):
        """The 80 x 25 screen at the window's bottom left: its rows and its cells' attributes."""
        top = console.rows_count - 25
        rows = [line[:80] for line in console.display()[top:]]
        attrs = [[c.attr() for c in row[:80]] for row in console.cells()[top:]]
        return rows, attrs

    def assert_blank_around_the_screen(self, console):
        top = console.rows_count - 25
        display = console.display()
        for r, line in enumerate(display):
            around = line if r < top else line[80:]
            self.assertEqual(around.strip(), "", f"row {r} beside or above the screen:\n" +
                             "\n".join(display))

    def expected_menu(self, console):
        rows, _ = self.screen_part(console)
        m = free_space_ok(self, rows[23], self.dir)
        grid = Grid()
        dates = [harness.long_date(time.localtime(time.time() + d)) for d in (-60, 0)]
        date = next((d for d in dates if d in rows[2]), dates[-1])
        test_menu.frame(grid, date, rows[23][45:m.end(1)], COLOUR["normal"])
        grid.put(23, 17, "Space Remaining on Drive Z:")
        test_menu.box(grid, 5, 30, 11, 50, "Tools", ITEMS, 1, 1, COLOUR)
        return grid


class Menu(PseudoConsoleTest):
    def test_screen_and_colours_at_each_size(self):
        for columns, rows in ((80, 25), (120, 30)):
            with self.subTest(f"{columns} x {rows}"):
                console = self.start_menu(columns, rows)
                console.wait_quiet()
                grid = self.expected_menu(console)
                shown, attrs = self.screen_part(console)
                self.assertEqual(shown, grid.rows(), "\n".join(console.display()))
                wrong = [(r, c, attrs[r][c], a) for r in range(25)
                         for c, a in enumerate(grid.attr[r]) if a is not None and attrs[r][c] != a]
                self.assertEqual(wrong, [])
                self.assert_blank_around_the_screen(console)
                self.assertFalse(console.cursor()[2], "the cursor is hidden in the menu")
                console.keys("Esc")
                self.assertEqual(console.exit_code(), 0)

    def test_choosing(self):
        for keys, status, item in (
                (["Down", "Enter"], 2, "Paint Shop"),
                (["c"], 3, "Quit"),
                (["End", "Up", "Up", "Enter"], 1, "Editor"),
                (["PgDn", "Enter"], 3, "Quit")):
            with self.subTest(keys=keys):
                console = self.start_menu()
                console.keys(*keys)
                self.assertEqual(console.exit_code(), status)
                wanted, wanted_attrs = test_menu.executing_row(item)
                self.assertEqual(console.display()[23], wanted)
                self.assertEqual([c.attr() for c in console.cells()[23]], wanted_attrs)
                self.assertEqual(console.cursor(), (24, 0, True))

    def test_f1_and_back(self):
        console = self.start_menu()
        console.wait_quiet()
        before = self.screen_part(console)
        console.keys("F1")
        console.wait_text("KZCHOOSE HELP SCREEN")
        self.assertIn("Default Dir: " + wine_harness.windows_path(self.dir), console.text())
        console.keys("Esc")
        console.wait_for(lambda: self.screen_part(console) == before, 10, "the menu back")
        console.keys("Esc")
        self.assertEqual(console.exit_code(), 0)

    def test_the_clock_ticks_in_place(self):
        console = self.start_menu(env={"KZSAV": "Back soon"})
        clock = re.compile(r"(\d{1,2}:\d\d:\d\d [AP]M) ═+╝$")
        console.wait_for(lambda: clock.search(console.display()[24]), 10, "the clock")
        first = clock.search(console.display()[24]).group(1)
        self.assertLess(abs(harness.clock_offset(first)), 3)
        console.wait_for(lambda: clock.search(console.display()[24]).group(1) != first, 3,
                         "a tick")
        self.assertEqual(console.display()[0], "╔" + "═" * 78 + "╗")

    def test_kzout_text_into_a_file(self):
        out = os.path.join(self.dir, "answer.txt")
        console = self.start_menu(env={"KZOUT": "text"}, stdout_path=out)
        console.keys("b")
        self.assertEqual(console.exit_code(), 2)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"Paint Shop\r\n")

    def test_resize_draws_the_whole_screen_and_leaves_nothing_stale(self):
        console = self.start_menu()
        console.wait_quiet()
        before = self.screen_part(console)
        for columns, rows in ((100, 30), (80, 25)):
            console.resize(columns, rows)
            console.wait_for(lambda: self.screen_part(console) == before, 10,
                             f"the menu at the bottom left of {columns} x {rows}")
            console.wait_quiet()
            self.assertEqual(self.screen_part(console), before)
            self.assert_blank_around_the_screen(console)
        console.keys("Down", "Enter")
        self.assertEqual(console.exit_code(), 2)


class Ask(PseudoConsoleTest):
    def test_countdown_answered_and_timed_out(self):
        for keys, status, line in ((["n"], 2, re.compile(r"^Go on\?  \([123]\) n *$")),
                                   ([], 1, re.compile(r"^Go on\?  \(1\) Y *$"))):
            with self.subTest(keys=keys):
                console = self.console('ASK "Go on? " YN DEFAULT=Y TIMEOUT=3')
                console.wait_text("Go on?  (3)", START)
                console.wait_text("Go on?  (2)", 3)
                console.keys(*keys)
                self.assertEqual(console.exit_code(), status)
                lines = [x for x in console.display() if "Go on?" in x]
                self.assertEqual(len(lines), 1, console.text())
                self.assertRegex(lines[0], line)

    def test_resize_during_the_countdown(self):
        console = self.console('ASK "Go on? " YN DEFAULT=N TIMEOUT=30')
        console.wait_text("Go on?  (30)", START)
        for columns, rows in ((100, 30), (80, 25)):
            console.resize(columns, rows)
            console.wait_quiet()
        console.wait_for(lambda: re.search(r"Go on\?  \((1\d|2[0-8])\)", console.text()), 5,
                         "the countdown going on after the resizes")
        console.keys("y")
        self.assertEqual(console.exit_code(), 1)
        # The countdown stays right after the question, written once, over itself.
        lines = [x for x in console.display() if x.strip()]
        self.assertEqual(len(lines), 1, console.text())
        self.assertRegex(lines[0], r"^Go on\?  \([12]\d\) y *$")


if __name__ == "__main__":
    wine_harness.main()
