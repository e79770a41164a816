"""The information screen (F1) and the screen saver's once-a-second clock, in a real terminal."""

import os
import re
import shutil
import tempfile
import time

import harness
from harness import Grid, TerminalTest, kz

TOOLS = ("MENU", "T:Tools", "Editor", "Paint Shop", "Quit")
CLOCK = re.compile(r"═ (\d{1,2}:\d\d:\d\d [AP]M) ═")
BOTTOM_BORDER = "╚═ F1 = Info " + "═" * 66 + "╝"
# 100 characters, so that it runs past column 79 of row 12 onto row 13.
LONG_PATH = ("/usr/local/bin:/usr/bin:/bin:/opt/kz" + "/tools" * 12)[:100]


def menu_drawn(term):
    return term.cells()[8][32].attr() == 0x71 and term.rows()[10][32:40] == "  C. Qui"


def snapshot(term):
    return term.rows(), [[c.attr() for c in r] for r in term.cells()]


def dos_version():
    major, minor = re.match(r"(\d+)\.(\d+)", os.uname().release).groups()
    return f"{int(major)}.{int(minor):02d}"


def free_bytes(path):
    st = os.statvfs(path)
    return st.f_bavail * st.f_frsize


class InfoTest(TerminalTest):
    def start_menu(self, args=TOOLS, env=None, before="clear;"):
        term = self.terminal(kz(*args), env=env, before=before)
        term.wait_for(lambda: menu_drawn(term), what="the menu")
        return term

    def work_dir(self):
        path = tempfile.mkdtemp(prefix="kz_dir_")
        self.addCleanup(shutil.rmtree, path, True)
        return path


class InfoScreen(InfoTest):
    ENV = {"KZP": "0520", "KZH": "Accounts", "KZDR": "ABCDEFGHIJKL", "KZID": "ID7",
           "WPUSER": "wpu", "LANUSER": "lanu", "PATH": LONG_PATH}
    CASES = [
        # name, KZCLR, attribute of the whole screen (the pick list's colours)
        ("colour", "color", 0x1F),
        ("monochrome", "Mono", 0x70),
    ]

    def expected(self, shown, directory, kzclr, attr):
        """The information screen; the date, time and free space are taken from what is shown
        and checked separately."""
        g = Grid(attr=attr)
        g.put(0, 0, "╔" + "═" * 78 + "╗")
        for r in range(1, 24):
            g.put(r, 0, "║" + " " * 78 + "║")
        g.put(24, 0, "╚" + "═" * 78 + "╝")
        g.put(1, 28, "♦ KZCHOOSE HELP SCREEN ♦")
        g.put(3, 2, shown[3][2:78])
        g.put(5, 2, "Space Remaining on Drive C: ")
        g.put(5, 30, shown[5][30:78])
        g.put(7, 2, "Default Dir: " + ("C:" + directory.replace("/", "\\"))[:48])
        g.put(9, 2, "DOS Version: " + dos_version())
        g.put(9, 40, "KZCHOOSE Version: 2.2")
        g.put(11, 2, "Current Path:")
        g.put(12, 4, LONG_PATH[:76])
        g.put(13, 0, LONG_PATH[76:])
        g.put(14, 2, "Environment Variables Used by KZCHOOSE:")
        for row, left, right in ((16, "KZP    =0520", "KZH     =Accounts"),
                                 (17, "KZDR   =ABCDEFGHIJKL", "KZSAV   ="),
                                 (18, "KZID   =ID7", "KZCLR   =" + kzclr),
                                 (19, "WPUSER =wpu", "LANUSER =lanu")):
            g.put(row, 4, left)
            g.put(row, 21, right)
        g.put(20, 0, "╠" + "═" * 78 + "╣")
        for r in (21, 22, 23):  # the credits' wording is the program's own
            g.put(r, 1, shown[r][1:79])
        g.put(24, 33, "Press Any Key")
        return g

    def check_variable_fields(self, shown, directory):
        earlier = harness.long_date(time.localtime(time.time() - 5))
        later = harness.long_date(time.localtime())
        m = re.fullmatch(r"System Date: (.*?) +System Time: (\d{1,2}:\d\d:\d\d [AP]M) *",
                         shown[3][2:79])
        self.assertIsNotNone(m, shown[3])
        self.assertIn(m.group(1), (earlier, later))
        self.assertEqual(shown[3].index("System Time: "), 50)
        self.assertLessEqual(abs(harness.clock_offset(m.group(2))), 5)
        m = re.fullmatch(r"( *)(\d{1,3}(?:,\d{3})*) Bytes *", shown[5][30:79])
        self.assertIsNotNone(m, shown[5])
        field = m.group(1) + m.group(2)
        if len(field) <= 11:
            self.assertEqual(len(field), 11, "picture 999,999,999 from column 30")
        else:
            self.assertEqual(m.group(1), "")
        actual = free_bytes(directory)
        self.assertLess(abs(int(m.group(2).replace(",", "")) - actual), actual * 0.02 + 2**24)

    def test_layout_and_back_to_the_menu(self):
        for name, kzclr, attr in self.CASES:
            with self.subTest(name):
                directory = self.work_dir()
                env = dict(self.ENV, KZCLR=kzclr)
                term = self.terminal(kz(*TOOLS), env=env, before=f"cd {directory}; clear;")
                bar = 0x71 if attr == 0x1F else 0x0F
                term.wait_for(lambda: term.cells()[8][22].attr() == bar, what="the menu")
                term.keys("Down")
                term.wait_for(lambda: term.cells()[9][22].attr() == bar, what="the bar on B")
                menu = snapshot(term)
                term.keys("F1")
                term.wait_for(lambda: "Press Any Key" in term.rows()[24] and
                              "LANUSER =lanu" in term.rows()[19], what="the information screen")
                shown = term.rows()
                self.check_variable_fields(shown, directory)
                grid = self.expected(shown, directory, kzclr, attr)
                self.assertEqual(shown, grid.rows(), "\n".join(shown))
                self.assertEqual(grid.attr_mismatches(term.cells()), [])
                # The key that ends the screen is its own: c would choose item C in the menu.
                term.keys("c")
                term.wait_for(lambda: snapshot(term) == menu, what="the menu as it was")
                self.assertTrue(term.running())
                term.keys("Enter")
                self.assertEqual(term.exit_status(), 2)


class Clock(InfoTest):
    CASES = [
        # name, extra words, environment, open the information screen, clock attribute
        ("menu", (), {}, False, 0x1F),
        ("menu, monochrome", (), {"KZCLR": "MONO"}, False, 0x0F),
        ("no frame", ("NC",), {}, False, 0x1F),
        ("information screen", (), {}, True, 0x1F),
    ]

    def clock(self, term):
        m = CLOCK.match(term.rows()[24], 64)
        return m.group(1) if m else None

    def test_clock_ticks(self):
        for name, words, env, info, attr in self.CASES:
            with self.subTest(name):
                env = dict(env, KZSAV="Back soon")
                term = self.terminal(kz(*TOOLS[:2], *words, *TOOLS[2:]), env=env,
                                     before="clear;")
                bar = 0x71 if attr == 0x1F else 0x0F
                term.wait_for(lambda: term.cells()[8][32].attr() == bar, what="the menu")
                if info:
                    term.keys("F1")
                    term.wait_text("Press Any Key")
                term.wait_for(lambda: self.clock(term), 3, "the clock at row 24, column 64")
                first = self.clock(term)
                term.wait_for(lambda: self.clock(term) not in (None, first), 3,
                              "the clock's next second")
                shown = self.clock(term)
                self.assertLessEqual(abs(harness.clock_offset(shown)), 2, shown)
                row, cells = term.rows()[24], term.cells()[24]
                end = 64 + len(shown) + 4
                self.assertEqual({c.attr() for c in cells[64:end]}, {attr})
                if words:  # nothing else of row 24 was drawn
                    self.assertEqual(row[:64] + row[end:], " " * (80 - end + 64))
                elif info:
                    self.assertEqual(row[:64], "╚" + "═" * 32 + "Press Any Key" + "═" * 18)
                else:
                    self.assertEqual(row[:64], BOTTOM_BORDER[:64])
                    self.assertEqual(row[end:], BOTTOM_BORDER[end:])
                if info:
                    term.keys("x")
                    term.wait_for(lambda: "Paint Shop" in term.rows()[9], what="the menu")
                term.keys("Escape")
                self.assertEqual(term.exit_status(), 0)

    def test_no_clock_without_a_text(self):
        for name, env in (("unset", {}), ("blanks", {"KZSAV": "   "})):
            with self.subTest(name):
                term = self.start_menu(env=env)
                # A clock would come within a second; watch the row for a second and a half.
                deadline = time.monotonic() + 1.5
                while time.monotonic() < deadline:
                    self.assertEqual(term.rows()[24], BOTTOM_BORDER)
                    time.sleep(0.1)
                term.keys("Escape")
                self.assertEqual(term.exit_status(), 0)

    def test_idle_cpu_with_the_clock(self):
        term = self.start_menu(env={"KZSAV": "Back soon"})
        pid = term.program_pid()
        before = harness.cpu_seconds(pid)
        time.sleep(3)
        used = harness.cpu_seconds(pid) - before
        print(f"\nCPU of an idle menu with the clock over 3 s: {used:.3f} s")
        self.assertLess(used, 0.1)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)


if __name__ == "__main__":
    harness.main()
