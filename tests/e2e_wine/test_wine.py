"""kzchoose.exe under Wine, in tmux at 80 x 25: a question answered and timed out, a menu chosen
by letter and by arrows, F1 and back, Esc, Ctrl-C, the screen and its colours cell by cell, and
batch files that branch on IF ERRORLEVEL."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import wine_harness
from wine_harness import END, HOME, WineTest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import harness  # noqa: E402
import test_menu  # noqa: E402
from harness import Grid  # noqa: E402
from test_menu import COLOUR  # noqa: E402

setUpModule = wine_harness.setUpModule
tearDownModule = wine_harness.tearDownModule

MENU = '%KZ% MENU T:Tools Editor "Paint Shop" Quit'
ITEMS = ["Editor", "Paint Shop", "Quit"]
BAR = {1: (8, 32), 2: (9, 32), 3: (10, 32)}
# Wine's first start in a new terminal takes a while.
START = 20.0


def bar_on(term, item):
    row, column = BAR[item]
    cells = term.cells()
    return cells[row][column].attr() == COLOUR["bar"] and cells[row][column + 2].ch != " "


def free_space_ok(test, row, directory):
    m = re.search(r"Space Remaining on Drive Z: +([\d,]+) Bytes", row)
    test.assertIsNotNone(m, row)
    shown = int(m.group(1).replace(",", ""))
    st = os.statvfs(directory)
    actual = st.f_bavail * st.f_frsize
    test.assertLess(abs(shown - actual), actual * 0.02 + 2**24, (shown, actual))
    return m


class Ask(WineTest):
    def test_answered(self):
        term = self.batch(['%KZ% ASK "Continue? " YN', "echo rc=%ERRORLEVEL%"])
        term.wait_text("Continue?", START)
        term.literal("x")  # not an answer key: refused
        term.literal("n")
        term.wait_text("rc=2")
        self.assertIn("Continue? n", term.text())

    def test_timed_out_takes_the_default(self):
        term = self.batch(['%KZ% ASK "Go on? " YN DEFAULT=Y TIMEOUT=2', "echo rc=%ERRORLEVEL%"])
        # Wine's console in tmux can be a second late with its first screen, after which the
        # countdown may already stand at (1): the time is measured only from a first step seen.
        term.wait_text("Go on?  (", START)
        started = time.monotonic()
        first_step_seen = "Go on?  (2)" in term.text()
        term.wait_text("rc=1", 5)
        if first_step_seen:
            self.assertGreater(time.monotonic() - started, 0.5)
        self.assertIn("Go on?  (1) Y", term.text())

    def test_esc_gives_zero(self):
        term = self.batch(['%KZ% ASK "Sure? " YN', "echo rc=%ERRORLEVEL%"])
        term.wait_text("Sure?", START)
        term.keys("Escape")
        term.wait_text("rc=0")


class Menu(WineTest):
    def start_menu(self, lines=None):
        term = self.batch(lines or [MENU, "echo rc=%ERRORLEVEL%"])
        term.wait_for(lambda: bar_on(term, 1), START, "the menu")
        return term

    def test_screen_and_colours_cell_by_cell(self):
        earlier = harness.long_date(time.localtime())
        term = self.start_menu()
        rows = term.rows()
        later = harness.long_date(time.localtime())
        m = free_space_ok(self, rows[23], term.dir)
        grid = Grid()
        field = rows[23][45:m.end(1)]
        test_menu.frame(grid, earlier if earlier in rows[2] else later, field, COLOUR["normal"])
        grid.put(23, 17, "Space Remaining on Drive Z:")
        test_menu.box(grid, 5, 30, 11, 50, "Tools", ITEMS, 1, 1, COLOUR)
        self.assertEqual(rows, grid.rows(), "\n".join(rows))
        self.assertEqual(grid.attr_mismatches(term.cells()), [])
        self.assertFalse(term.cursor()[2], "the cursor is hidden in the menu")

    def test_choosing(self):
        cases = [
            # name, keys (tmux send-keys arguments, one call each), errorlevel, item
            ("letter b", [["b"]], 2, "Paint Shop"),
            ("capital C", [["C"]], 3, "Quit"),
            ("Down, Down, Up, Enter", [["Down"], ["Down"], ["Up"], ["Enter"]], 2, "Paint Shop"),
            ("End, then Enter", [list(END), ["Enter"]], 3, "Quit"),
            ("Down, Home, Enter", [["Down"], list(HOME), ["Enter"]], 1, "Editor"),
            ("PgDn, Enter", [["PageDown"], ["Enter"]], 3, "Quit"),
        ]
        for name, keys, status, item in cases:
            with self.subTest(name):
                term = self.start_menu()
                for k in keys:
                    term.keys(*k)
                term.wait_text(f"rc={status}")
                # The echo below the menu scrolled it up by one row.
                wanted_text, wanted_attrs = test_menu.executing_row(item)
                self.assertEqual(term.rows()[22], wanted_text)
                self.assertEqual([c.attr() for c in term.cells()[22]], wanted_attrs)

    def test_arrows_move_the_bar(self):
        term = self.start_menu()
        term.keys("Down")
        term.wait_for(lambda: bar_on(term, 2), what="the bar on item 2")
        self.assertEqual(term.cells()[8][32].attr(), COLOUR["items"])
        term.keys(*END)
        term.wait_for(lambda: bar_on(term, 3), what="the bar on item 3")
        term.keys(*HOME)
        term.wait_for(lambda: bar_on(term, 1), what="the bar on item 1")

    def test_f1_and_back(self):
        term = self.start_menu()
        shown = term.rows()
        colours = [[c.attr() for c in r] for r in term.cells()]
        term.keys("F1")
        term.wait_text("KZCHOOSE HELP SCREEN")
        text = term.text()
        self.assertIn("Space Remaining on Drive Z:", text)
        self.assertIn("Default Dir: " + wine_harness.windows_path(term.dir), text)
        self.assertIn("DOS Version: 10.00", text)
        term.keys("Escape")
        term.wait_for(lambda: term.rows() == shown, what="the menu back")
        self.assertEqual([[c.attr() for c in r] for r in term.cells()], colours)
        term.keys("Escape")
        term.wait_text("rc=0")
        self.assertTrue(term.cursor()[2], "the cursor is shown again")

    def test_clock_runs_with_kzsav(self):
        term = self.start_menu(["set KZSAV=Back soon", MENU])
        clock = re.compile(r"(\d{1,2}:\d\d:\d\d [AP]M) ═+╝")
        term.wait_for(lambda: clock.search(term.rows()[24]), what="the clock")
        first = clock.search(term.rows()[24]).group(1)
        self.assertLess(abs(harness.clock_offset(first)), 3)
        term.wait_for(lambda: clock.search(term.rows()[24]).group(1) != first, 3, "a tick")

    def test_environment_names_in_any_case(self):
        # cmd.exe keeps a name as it was set; Windows finds it in any case.
        term = self.start_menu(["set kzh=Lower Case Title", MENU])
        self.assertIn("║" + "Lower Case Title".center(78) + "║", term.rows()[1])

    def test_ctrl_c_gives_the_console_back(self):
        # Wine's cmd.exe gets the Ctrl-C too and ends the batch file at once.
        term = self.start_menu([MENU, "echo after"])
        term.keys("C-c")
        term.exit_status()
        self.assertTrue(term.cursor()[2], "the cursor is shown again")
        self.assertNotIn("after", term.text())
        # Run on its own, the program ends with the status of a console program Ctrl-C ended
        # (0xC000013A, of which the shell sees the low byte).
        term = self.direct(["MENU", "T:Tools"] + ITEMS)
        term.wait_for(lambda: bar_on(term, 1), START, "the menu")
        term.keys("C-c")
        self.assertEqual(term.exit_status(), 0x3A)
        self.assertTrue(term.cursor()[2], "the cursor is shown again")


class NoConsole(WineTest):
    """Without a console (no terminal at all) keys come from standard input, text goes to it as
    code page 437 bytes, and MENU refuses."""

    def run_piped(self, args, keys):
        return subprocess.run(["setsid", "wine", harness.BINARY, *args], input=keys,
                              capture_output=True, timeout=60,
                              env={**os.environ, **wine_harness.WINE_ENV, "LANG": "C.UTF-8"})

    def test_keys_from_standard_input(self):
        cases = [
            # name, arguments, keys, errorlevel, standard output ends with
            ("a key", ["ASK", "Go? ", "YN"], b"n", 2, b"Go? n"),
            ("a line: Enter takes the default", ["ASK", "Go? ", "YN", "DEFAULT=Y"], b"\r\n", 1,
             b"Go? Y"),
            ("input ends: Esc", ["ASK", "Go? ", "YN"], b"", 0, b"Go? "),
            ("input ends in a timed wait: it runs out",
             ["ASK", "Go? ", "YN", "DEFAULT=N", "TIMEOUT=1"], b"", 2, b"N"),
            ("code page 437 bytes out", ["ASK", "Caf\u00e9? ", "YN"], b"y", 1, b"Caf\x82? y"),
        ]
        for name, args, keys, status, tail in cases:
            with self.subTest(name):
                run = self.run_piped(args, keys)
                self.assertEqual(run.returncode, status, run)
                self.assertTrue(run.stdout.endswith(tail), run.stdout)

    def test_every_piped_run_keeps_its_status(self):
        # The reader of the pipe once ended by itself as the program ended, and Wine then
        # killed the process now and then (status 137): about one run in fifteen.
        statuses = [self.run_piped(["ASK", "Go? ", "YN"], b"n").returncode for _ in range(30)]
        self.assertEqual(statuses, [2] * 30)

    def test_menu_refuses(self):
        run = self.run_piped(["MENU", "One", "Two"], b"a")
        self.assertEqual(run.returncode, 0)
        self.assertIn(b"MENU mode needs a terminal", run.stderr)
        self.assertEqual(run.stdout, b"")


class Batch(WineTest):
    SCRIPT = [
        MENU,
        "if errorlevel 3 goto quit",
        "if errorlevel 2 goto paint",
        "if errorlevel 1 goto editor",
        "echo branch: none",
        "goto end",
        ":quit",
        "echo branch: quit",
        "goto end",
        ":paint",
        "echo branch: paint",
        "goto end",
        ":editor",
        "echo branch: editor",
        ":end",
    ]

    def test_if_errorlevel_branches(self):
        for key, branch in [("b", "paint"), ("Escape", "none"), ("a", "editor"), ("c", "quit")]:
            with self.subTest(key):
                term = self.batch(self.SCRIPT)
                term.wait_for(lambda: bar_on(term, 1), START, "the menu")
                term.keys(key)
                term.wait_text("branch: " + branch)
                self.assertEqual(term.text().count("branch:"), 1)

    def test_ask_in_a_batch_file(self):
        term = self.batch([
            '%KZ% ASK "Format the disk? " YN',
            "if errorlevel 2 echo answer: no",
            "if not errorlevel 2 if errorlevel 1 echo answer: yes",
        ])
        term.wait_text("Format the disk?", START)
        term.literal("y")
        term.wait_text("answer: yes")
        self.assertNotIn("answer: no", term.text())

    def test_an_error_on_the_bottom_row_pushes_the_text_up(self):
        # The batch file's own lines fill the window: the error's new lines scroll them up, as
        # any output at the bottom does, and no line of theirs is written over.
        term = self.batch(["for /l %%i in (1,1,30) do echo line %%i",
                           "%KZ% MENU E:KZ_NOT_SET Item", "echo rc=%ERRORLEVEL%"])
        term.wait_text("Press any key", START)
        self.assertEqual([r.rstrip() for r in term.rows()[-6:]],
                         ["line 29", "line 30", "", "",
                          "KZCHOOSE ERROR: Environment Variable for E:KZ_NOT_SET Not Found!",
                          "Press any key to continue..."])
        term.keys("x")
        term.wait_text("rc=0")
        self.assertEqual([r.rstrip() for r in term.rows()[-4:-1]],
                         ["KZCHOOSE ERROR: Environment Variable for E:KZ_NOT_SET Not Found!",
                          "Press any key to continue...", "rc=0"])


def russian_locale(where):
    """Environment for a Wine whose OEM code page is 866: a Russian locale, made under where by
    localedef when the system has none (Wine's console writes in the locale's characters)."""
    if not shutil.which("localedef") or not os.path.exists("/usr/share/i18n/locales/ru_RU"):
        return None
    subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8",
                    os.path.join(where, "ru_RU.UTF-8")], capture_output=True)
    if not os.path.isdir(os.path.join(where, "ru_RU.UTF-8")):
        return None
    # LOCPATH first, so that the shell that sets LC_ALL finds the locale too.
    return {"LOCPATH": where, "LANG": "ru_RU.UTF-8", "LC_ALL": "ru_RU.UTF-8"}


class CodePages(WineTest):
    QUESTION = ['%KZ% ASK "Удалить? (Д/Н) " ДН', "echo rc=%ERRORLEVEL%"]

    def russian(self):
        where = tempfile.mkdtemp(prefix="kz_locale_")
        self.addCleanup(shutil.rmtree, where, True)
        env = russian_locale(where)
        if env is None:
            self.skipTest("no ru_RU.UTF-8 locale can be made here (localedef and Debian's "
                          "locales package are needed)")
        return env

    def test_kzcp_866_from_the_command_line(self):
        term = self.direct(["ASK", "Удалить? (Д/Н) ", "ДН"], env={"KZCP": "866"})
        term.wait_text("Удалить? (Д/Н)", START)
        term.literal("д")  # a to z only are folded: the lower-case letter is refused
        term.literal("Н")
        self.assertEqual(term.exit_status(), 2)

    def test_a_batch_file_in_866_on_a_russian_system(self):
        russian = self.russian()
        for name, env, answer, level in [("the OEM code page", {}, "Н", 2),
                                         ("KZCP=866 as well", {"KZCP": "866"}, "Д", 1)]:
            with self.subTest(name):
                term = self.batch(self.QUESTION, env={**russian, **env}, encoding="cp866")
                term.wait_text("Удалить? (Д/Н)", START)
                term.literal(answer)
                term.wait_text(f"rc={level}")

    def test_a_menu_in_866_on_a_russian_system(self):
        term = self.batch(['%KZ% MENU "T:Меню" Привет Пока', "echo rc=%ERRORLEVEL%"],
                          env=self.russian(), encoding="cp866")
        term.wait_text("B. Пока", START)
        rows = term.rows()
        self.assertTrue(any("║   A. Привет   ║" in r for r in rows))
        self.assertTrue(any("Меню" in r for r in rows))
        term.keys("Down", "Enter")
        term.wait_text("rc=2")

    def test_code_page_437_on_a_russian_system_refuses_what_it_cannot_hold(self):
        term = self.batch(self.QUESTION, env={**self.russian(), "KZCP": "437"},
                          encoding="cp866")
        term.wait_text("???????? (?/?)", START)
        # Н was once taken for '?', the first key, and answered 1.
        term.literal("Н")
        term.literal("?")
        term.keys("Escape")
        term.wait_text("rc=0")


if __name__ == "__main__":
    wine_harness.main()
