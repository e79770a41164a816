"""MENU mode in a real terminal: the frame, the box and its colours, choosing by keys and letters,
paging, the error messages, and the terminal as the program leaves it."""

import datetime
import os
import re
import shutil
import tempfile
import time

import harness
from harness import Grid, TerminalTest, kz

TOOLS = ("MENU", "T:Tools", "Editor", "Paint Shop", "Quit")
HELP_LINE = "Select With Arrows and Press Enter, or Press Letter"
COLOUR = {"normal": 0x1F, "items": 0x1F, "bar": 0x71}
MONO = {"normal": 0x0F, "items": 0x70, "bar": 0x0F}


def letter(n):
    return chr(64 + n) if n <= 26 else "Z"


def display_text(n, text):
    return f"  {letter(n)}. {text}  "[:76]


def free_bytes(path="."):
    st = os.statvfs(path)
    return st.f_bavail * st.f_frsize


def space_field(test, row, column):
    """The free-space number as shown from column on (picture 999,999,999, widened to the left
    for larger numbers), checked against the file system; its label "Bytes" one blank after."""
    m = re.match(r"( *)(\d{1,3}(?:,\d{3})*) Bytes", row[column:])
    test.assertIsNotNone(m, f"free space at column {column}: {row!r}")
    field = m.group(1) + m.group(2)
    if len(field) <= 11:
        test.assertEqual(len(field), 11, "the picture is 11 wide")
    else:
        test.assertEqual(m.group(1), "", "a wider number starts at the field's column")
    shown = int(m.group(2).replace(",", ""))
    actual = free_bytes()
    test.assertLess(abs(shown - actual), actual * 0.02 + 2**24, (shown, actual))
    return field


def frame(grid, date, field, attr):
    """The full-screen frame of the menu, no clock."""
    grid.put(0, 0, "╔" + "═" * 78 + "╗", attr)
    for r in range(1, 24):
        grid.put(r, 0, "║" + " " * 78 + "║", attr)
    for r in (3, 21):
        grid.put(r, 0, "╠" + "═" * 78 + "╣")
    for r in range(4, 21):
        grid.put(r, 1, "▒" * 78)
    grid.put(24, 0, "╚" + "═" * 78 + "╝", attr)
    grid.center(1, "KZ MENU SYSTEM")
    grid.center(2, date)
    grid.put(22, 14, HELP_LINE)
    grid.put(23, 17, "Space Remaining on Drive C:")
    grid.put(23, 45, field + " Bytes")
    grid.put(24, 2, " F1 = Info ")


def box(grid, top, left, bottom, right, title, texts, first, bar, colours, overflow=False):
    """The menu box with its pick list showing texts[first - 1 ...] and the bar on item bar.
    The box's own cells are left unchecked under the monochrome scheme (their role is a choice
    of the program's); the pick-list window is always checked."""
    box_attr = colours["normal"] if colours is COLOUR else None
    width = right - left - 1
    grid.paint(top, left, bottom, right, box_attr)
    grid.put(top, left, "╔" + "═" * width + "╗", box_attr)
    for r in range(top + 1, bottom):
        grid.put(r, left, "║" + " " * width + "║", box_attr)
    grid.put(top + 2, left, "╠" + "═" * width + "╣")
    grid.put(bottom, left, "╚" + "═" * width + "╝", box_attr)
    if title:
        grid.put(top + 1, (left + right) // 2 - len(title) // 2, title)
    if overflow:
        grid.put(top, right, "▲")
        grid.put(bottom, right, "▼")
    w_left, w_width = left + 2, right - left - 3
    for i, r in enumerate(range(top + 3, bottom)):
        n = first + i
        text = display_text(n, texts[n - 1]) if n <= len(texts) else ""
        grid.put(r, w_left, text[:w_width].ljust(w_width),
                 colours["bar"] if n == bar else colours["items"])


def menu_drawn(term, row, column, attr):
    """True once the bar's first cell is drawn: the pick list comes after the frame and the box."""
    cells = term.cells()
    return cells[row][column].attr() == attr and cells[row][column + 2].ch != " "


def executing_row(text):
    g = Grid()
    g.put(23, 0, "║" + " " * 78 + "║", 0x1F)
    g.center(23, "Executing: " + text, 0x31)
    return g.rows()[23], g.attr[23]


class MenuTest(TerminalTest):
    def start_menu(self, args, env=None, bar=(8, 32), attr=0x71, before="clear;"):
        term = self.terminal(kz(*args), env=env, before=before)
        term.wait_for(lambda: menu_drawn(term, bar[0], bar[1], attr), what="the menu")
        return term

    def check_grid(self, term, grid):
        rows = term.rows()
        self.assertEqual(rows, grid.rows(), "\n".join(rows))
        self.assertEqual(grid.attr_mismatches(term.cells()), [])

    def check_exit(self, term, status):
        self.assertEqual(term.exit_status(), status)
        self.assertEqual(term.cursor(), (24, 0, True))

    def check_executing(self, term, text):
        wanted_text, wanted_attrs = executing_row(text)
        self.assertEqual(term.rows()[23], wanted_text)
        self.assertEqual([c.attr() for c in term.cells()[23]], wanted_attrs)


class Frame(MenuTest):
    CASES = [
        # name, environment, box (top, left, bottom, right), colours
        ("default place", {}, (5, 30, 11, 50), COLOUR),
        ("monochrome", {"KZCLR": "MONO"}, (5, 30, 11, 50), MONO),
        ("KZP=0210", {"KZP": "0210"}, (2, 10, 8, 30), COLOUR),
        ("KZCLR wins over NO_COLOR", {"KZCLR": "COLOR", "NO_COLOR": "1"}, (5, 30, 11, 50),
         COLOUR),
    ]

    def test_frame_box_and_colours_then_esc(self):
        for name, env, (top, left, bottom, right), colours in self.CASES:
            with self.subTest(name):
                earlier = harness.long_date(time.localtime())
                term = self.start_menu(TOOLS, env, (top + 3, left + 2), colours["bar"])
                rows = term.rows()
                later = harness.long_date(time.localtime())
                grid = Grid()
                frame(grid, earlier if earlier in rows[2] else later,
                      space_field(self, rows[23], 45), colours["normal"])
                box(grid, top, left, bottom, right, "Tools", ["Editor", "Paint Shop", "Quit"],
                    1, 1, colours)
                self.check_grid(term, grid)
                self.assertFalse(term.cursor()[2], "the cursor is hidden in the menu")
                shown, cells = term.rows(), [[c.attr() for c in r] for r in term.cells()]
                term.keys("Escape")
                self.check_exit(term, 0)
                # Esc leaves the screen as it was, row 23 included.
                self.assertEqual(term.rows(), shown)
                self.assertEqual([[c.attr() for c in r] for r in term.cells()], cells)


class NoColor(MenuTest):
    def test_no_color_draws_the_monochrome_scheme_without_colours(self):
        """NO_COLOR (KZCLR unset): no colour at all, the items in reverse as the monochrome
        scheme's 0x70, the bar and the frame bold as its 0x0F."""
        term = self.terminal(kz(*TOOLS), env={"NO_COLOR": "1"}, before="clear;")
        term.wait_for(lambda: term.cells()[8][34].ch == "A" and term.cells()[10][34].ch == "C",
                      what="the menu")
        rows, cells = term.rows(), term.cells()
        earlier = harness.long_date(time.localtime())
        grid = Grid()
        frame(grid, earlier if earlier in rows[2] else harness.long_date(time.localtime()),
              space_field(self, rows[23], 45), None)
        box(grid, 5, 30, 11, 50, "Tools", ["Editor", "Paint Shop", "Quit"], 1, 1, MONO)
        self.assertEqual(rows, grid.rows(), "\n".join(rows))
        self.assertEqual([(r, c) for r in range(25) for c in range(80)
                          if cells[r][c].fg is not None or cells[r][c].bg is not None], [],
                         "colours")
        # A blank's boldness cannot be seen, and a blank not in reverse is the terminal's erased
        # one: the bar's bold is looked for on its letters only.
        for column in range(32, 48):
            bar, item = cells[8][column], cells[9][column]
            self.assertEqual((bar.bold or bar.ch == " ", bar.reverse), (True, False),
                             f"bar, column {column}")
            self.assertEqual((item.bold, item.reverse), (False, True), f"item, column {column}")
        self.assertTrue(cells[8][37].ch == "E" and cells[8][37].bold, "the bar's letters bold")
        self.assertTrue(cells[0][0].bold and not cells[0][0].reverse, "the frame")
        term.keys("Escape")
        self.check_exit(term, 0)


class Choosing(MenuTest):
    CASES = [
        # name, keys, errorlevel, text shown
        ("letter b", ["b"], 2, "Paint Shop"),
        ("capital C", ["C"], 3, "Quit"),
        ("letter a", ["a"], 1, "Editor"),
        ("Enter on the first item", ["Enter"], 1, "Editor"),
        ("Down then Enter", ["Down", "Enter"], 2, "Paint Shop"),
        ("Down stops at the last", ["Down", "Down", "Down", "Down", "Enter"], 3, "Quit"),
        ("Up stops at the first", ["Up", "Enter"], 1, "Editor"),
        ("Left and Right do nothing", ["Down", "Left", "Right", "Enter"], 2, "Paint Shop"),
    ]

    def test_keys(self):
        for name, keys, status, text in self.CASES:
            with self.subTest(name):
                term = self.start_menu(TOOLS)
                term.keys(*keys)
                self.check_exit(term, status)
                self.check_executing(term, text)

    def test_item_from_a_variable(self):
        term = self.start_menu(("MENU", "T:Tools", "Editor", "E:PAINTER", "Quit"),
                               {"PAINTER": "Paint Shop"})
        self.assertEqual(term.rows()[9][30:51], "║   B. Paint Shop   ║")
        term.keys("b")
        self.check_exit(term, 2)
        self.check_executing(term, "Paint Shop")

    def test_f10_chooses_item_four(self):
        term = self.start_menu(("MENU", "One", "Two", "Three", "Four", "Five"), bar=(8, 34))
        term.keys("F10")
        self.check_exit(term, 4)
        self.check_executing(term, "Four")

    def test_letter_of_no_item_changes_nothing(self):
        term = self.start_menu(TOOLS)
        shown, cells = term.rows(), [[c.attr() for c in r] for r in term.cells()]
        # Keys are read in order: once Down has moved the bar, G and P have been dealt with.
        # P begins an item's text, but the item bears the letter B.
        term.keys("G", "P", "Down")
        term.wait_for(lambda: term.cells()[9][32].attr() == 0x71, what="the bar on item 2")
        self.assertTrue(term.running())
        self.assertEqual(term.rows(), shown)
        after = [[c.attr() for c in r] for r in term.cells()]
        for r in range(25):
            if r not in (8, 9):
                self.assertEqual(after[r], cells[r], f"row {r}")
        term.keys("Enter")
        self.check_exit(term, 2)

    def test_utf8_item_as_typed(self):
        term = self.start_menu(("MENU", "T:Tools", "Editor", "Café", "Quit"), bar=(8, 34))
        self.assertEqual(term.rows()[9][32:49], "║   B. Café     ║")
        term.keys("b")
        self.check_exit(term, 2)
        self.check_executing(term, "Café")


class Paging(MenuTest):
    ITEMS = [f"Item{n:02d}" for n in range(1, 31)]
    BOX = (5, 32, 20, 48)  # cut at row 20: 12 rows of items, 13 columns wide

    STEPS = [
        # key, first item shown, item under the bar
        (None, 1, 1),
        ("PageDown", 13, 13),
        ("PageDown", 19, 25),
        ("PageDown", 19, 30),
        ("PageUp", 7, 18),
        ("End", 19, 30),
        ("Home", 1, 1),
        *[("Down", 1, n) for n in range(2, 13)],
        ("Down", 2, 13),
        ("Up", 2, 12),
    ]

    def expected(self, first, bar):
        grid = Grid()
        top, left, bottom, right = self.BOX
        box(grid, top, left, bottom, right, "", self.ITEMS, first, bar, COLOUR, overflow=True)
        return grid

    def box_matches(self, term, grid):
        top, left, bottom, right = self.BOX
        rows, cells = term.rows(), term.cells()
        return all(rows[r][left:right + 1] == grid.rows()[r][left:right + 1] and
                   [c.attr() for c in cells[r][left:right + 1]] == grid.attr[r][left:right + 1]
                   for r in range(top, bottom + 1))

    def test_paging_and_z(self):
        term = self.start_menu(("MENU", *self.ITEMS), bar=(8, 34))
        rows = term.rows()
        # The overflow marks stand in place of the right-hand corners.
        self.assertEqual((rows[5][48], rows[20][48]), ("▲", "▼"))
        self.assertEqual(rows[6][33:48], " " * 15, "no title")
        for key, first, bar in self.STEPS:
            grid = self.expected(first, bar)
            if key:
                term.keys(key)
            term.wait_for(lambda: self.box_matches(term, grid), 3,
                          f"items {first}.. with the bar on {bar} after {key}")
        term.keys("z")
        self.check_exit(term, 26)
        self.check_executing(term, "Item26")


class NoFrame(MenuTest):
    LINES = [(f"{i:02d}" + "abcdefghij" * 8)[:78] for i in range(24)]

    def test_only_the_box_is_drawn(self):
        before = "clear;" + "".join(f"printf '%s\\n' {line};" for line in self.LINES)
        term = self.start_menu(("MENU", "NC", *TOOLS[1:]), before=before)
        grid = Grid()
        for r, line in enumerate(self.LINES):
            grid.put(r, 0, line)
        grid.paint(0, 0, 24, 79, None)
        box(grid, 5, 30, 11, 50, "Tools", ["Editor", "Paint Shop", "Quit"], 1, 1, COLOUR)
        self.check_grid(term, grid)
        cells = term.cells()
        outside = {cells[r][c].attr() for r in range(25) for c in range(80)
                   if not (5 <= r <= 11 and 30 <= c <= 50)}
        self.assertEqual(outside, {None}, "cells outside the box keep the terminal's colours")
        term.keys("Escape")
        self.check_exit(term, 0)
        self.assertEqual(term.rows(), grid.rows())


class Errors(MenuTest):
    CASES = [
        # name, words, environment, message after "KZCHOOSE ERROR: " (None: any clear text)
        ("missing variable", ("MENU", "T:Tools", "Editor", "E:NOPE", "Quit"), {},
         "Environment Variable for E:NOPE Not Found!"),
        ("blank variable, case kept", ("MENU", "e:Blank", "Quit"), {"BLANK": "   "},
         "Environment Variable for e:Blank Not Found!"),
        ("KZP row out of range", ("MENU", "A", "B"), {"KZP": "1700"},
         "KZP environment variable 1700 is in error!"),
        ("KZP column out of range", ("MENU", "A", "B"), {"KZP": "0580"},
         "KZP environment variable 0580 is in error!"),
        ("no items", ("MENU",), {}, None),
        ("no items, only a title", ("MENU", "T:Tools", "NC"), {}, None),
    ]

    def test_fatal_errors(self):
        for name, words, env, message in self.CASES:
            with self.subTest(name):
                term = self.terminal(kz(*words), env=env, before="clear;")
                term.wait_text("Press any key to continue...")
                rows = term.rows()
                # Two new lines from the top-left corner, the message, then the pause.
                self.assertTrue(rows[2].startswith("KZCHOOSE ERROR: "), rows[2])
                shown = rows[2][len("KZCHOOSE ERROR: "):].rstrip()
                if message is None:
                    self.assertIn("item", shown.lower())
                else:
                    self.assertEqual(shown, message)
                self.assertEqual(rows[3].rstrip(), "Press any key to continue...")
                text = "".join(rows)
                for glyph in "╔▒═":
                    self.assertNotIn(glyph, text, "nothing of the menu is drawn")
                self.assertTrue(term.running(), "the pause waits for a key")
                term.keys("x")
                self.check_exit(term, 0)


class TerminalState(MenuTest):
    def test_ctrl_c_restores_the_terminal(self):
        files = tempfile.mkdtemp(prefix="kz_files_")
        self.addCleanup(shutil.rmtree, files, True)
        command = (kz(*TOOLS) + f"; s=$?; stty -a > {files}/stty; printf AFTER; (exit $s)")
        term = self.terminal(command, before="trap 'true' INT; clear;")
        term.wait_for(lambda: menu_drawn(term, 8, 32, 0x71), what="the menu")
        term.keys("C-c")
        self.assertEqual(term.exit_status(), 130)
        with open(f"{files}/stty") as f:
            modes = f.read()
        for mode in ("icanon", "echo", "isig", "icrnl", "opost", "onlcr", "ixon"):
            self.assertRegex(modes, rf"(?<![-\w]){mode}(?!\w)")
        self.assertTrue(term.cursor()[2], "the cursor is visible again")
        # Text after the program is in the terminal's own colours.
        row = next(r for r in term.cells() if "AFTER" in "".join(c.ch for c in r))
        start = "".join(c.ch for c in row).index("AFTER")
        self.assertEqual({c.attr() for c in row[start:start + 5]}, {None})

    def test_resize_draws_the_screen_again_at_the_bottom_left(self):
        term = self.start_menu(TOOLS)
        before = term.rows()
        term.tmux("resize-window", "-t", "kz", "-x", "90", "-y", "30")
        term.height, term.width = 30, 90
        term.wait_for(lambda: term.rows()[29].startswith(before[24].rstrip()),
                      what="the menu at the bottom-left of the larger window")
        rows = term.rows()
        self.assertEqual([r[:80] for r in rows[5:]], before)
        self.assertEqual([r.strip() for r in rows[:5]], [""] * 5)
        self.assertEqual({r[80:].strip() for r in rows}, {""})
        term.keys("b")
        self.assertEqual(term.exit_status(), 2)

    def test_no_cpu_while_waiting(self):
        term = self.start_menu(TOOLS)
        pid = term.program_pid()
        before = harness.cpu_seconds(pid)
        time.sleep(2)
        used = harness.cpu_seconds(pid) - before
        self.assertLess(used, 0.05)
        term.keys("Escape")
        self.check_exit(term, 0)

    def test_bar_move_sends_the_two_rows_only(self):
        term = self.start_menu(TOOLS)
        pid = term.program_pid()
        record = os.path.join(term.dir, "output")
        open(record, "wb").close()
        term.record_output(record)
        calls_before, _ = harness.write_calls(pid)
        term.keys("Down")
        term.wait_for(lambda: term.cells()[9][32].attr() == 0x71, what="the bar on item 2")

        def sent():
            with open(record, "rb") as f:
                return f.read()
        term.wait_for(lambda: b"Paint Shop  " in sent(), what="the recorded output")
        time.sleep(0.2)  # anything sent after the bar's rows would show up here
        term.stop_recording()
        calls_after, _ = harness.write_calls(pid)
        data = sent().decode("utf-8")
        self.assertEqual(calls_after - calls_before, 1, "one write for the update")
        # Moves go to the bar's rows only (screen rows 8 and 9, counted from 1), absolute or
        # relative to them.
        rows = {int(m) for m in re.findall(r"\x1b\[(\d+)(?:;\d+)?H", data)}
        self.assertLessEqual(rows, {9, 10}, repr(data))
        self.assertNotIn("\x1b[2J", data)
        # At most the two rows of the window (17 cells each), with the old and the new bar.
        printed = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|[\r\n\b]", "", data)
        self.assertLessEqual(len(printed), 2 * 17, repr(data))
        self.assertIn("A. Editor", printed)
        self.assertIn("B. Paint Shop", printed)
        term.keys("Escape")
        self.check_exit(term, 0)


class ClockSetToAnyDate(MenuTest):
    """A clock faked by a preloaded library (libfaketime) is the clock the program shows, and a
    faked clock that stands still does not stop the waits: they run in real time."""

    DATES = [
        # name, year, month, day
        ("a leap day", 2028, 2, 29),
        ("past the 32-bit seconds count", 2038, 1, 19),
        ("the last day of 1999", 1999, 12, 31),
        ("no leap day in 2100", 2100, 3, 1),
        ("the last day of year 9999", 9999, 12, 31),
    ]

    def setUp(self):
        if shutil.which("faketime") is None:
            self.skipTest("faketime (libfaketime) is not installed")

    def test_the_date_line_shows_the_faked_date(self):
        for name, year, month, day in self.DATES:
            with self.subTest(name):
                # Noon: the same day in every time zone the tests may run in.
                fake = f"faketime -f '@{year:04d}-{month:02d}-{day:02d} 12:00:00' "
                term = self.terminal(fake + kz(*TOOLS), before="clear;")
                term.wait_for(lambda: menu_drawn(term, 8, 32, 0x71), what="the menu")
                moment = datetime.date(year, month, day)
                shown = (f"{harness.WEEKDAYS[moment.weekday()]} - "
                         f"{harness.MONTHS[month - 1]} {day}, {year}")
                self.assertEqual(term.rows()[2], "║" + shown.center(78) + "║")
                term.keys("Escape")
                self.assertEqual(term.exit_status(), 0)

    def test_a_year_beyond_9999_is_still_its_date(self):
        """The clock's date is always a date: year 10000 is shown as itself, not as blanks."""
        term = self.terminal("faketime '10000-01-01 12:00:00' " + kz(*TOOLS), before="clear;")
        term.wait_for(lambda: menu_drawn(term, 8, 32, 0x71), what="the menu")
        self.assertEqual(term.rows()[2], "║" + "Saturday - January 1, 10000".center(78) + "║")
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)

    def test_clocks_beyond_the_nanosecond_range_still_time_out(self):
        """Past 2262 and before 1677 a clock reading holds more nanoseconds than 64 bits do;
        the waits still run (the sanitizer run of .ci/run reports any overflow)."""
        for fake in ("@2300-01-01 12:00:00", "@9999-12-31 12:00:00", "-4000y"):
            with self.subTest(fake):
                term = self.terminal(f"faketime -f '{fake}' " +
                                     kz("ASK", "Continue? ", "YN", "TIMEOUT=1", "DEFAULT=N"))
                self.assertEqual(term.exit_status(timeout=4.0), 2)

    def test_a_stopped_clock_still_times_out(self):
        term = self.terminal("faketime -f '2030-07-04 12:00:00' " +
                             kz("ASK", "Continue? ", "YN", "TIMEOUT=2", "DEFAULT=N"))
        started = time.monotonic()
        self.assertEqual(term.exit_status(timeout=6.0), 2)
        self.assertLess(time.monotonic() - started, 4.5)


if __name__ == "__main__":
    harness.main()
