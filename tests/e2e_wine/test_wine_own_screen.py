"""KZSCREEN=restore under Wine: the menu on a second console screen buffer, and the batch file's
own text before it there again after a choice, Esc and Ctrl-C; KZOUT's line after it."""

import os
import sys

import wine_harness
from wine_harness import WineTest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from test_wine import MENU, START, bar_on  # noqa: E402

setUpModule = wine_harness.setUpModule
tearDownModule = wine_harness.tearDownModule

BEFORE = ["echo before the menu", "echo   and a second line"]


class ScreenGivenBack(WineTest):
    def test_text_before_the_menu_is_there_again(self):
        for keys, after in ((["Down", "Enter"], "rc=2"), (["Escape"], "rc=0")):
            with self.subTest(keys=keys):
                term = self.batch(["set KZSCREEN=restore ", *BEFORE, MENU,
                                   "echo rc=%ERRORLEVEL%"])
                term.wait_for(lambda: bar_on(term, 1), START, "the menu")
                self.assertNotIn("before the menu", term.text(), "the menu's own buffer")
                term.keys(*keys)
                term.wait_text(after)
                rows = [row.rstrip() for row in term.rows()]
                at = rows.index("before the menu")
                self.assertEqual(rows[at + 1], "  and a second line")
                self.assertEqual(rows[at + 2], after)
                self.assertNotIn("Executing:", term.text())
                self.assertNotIn("═", term.text())

    def test_answer_and_debug_after_the_screen_is_back(self):
        for debug, after in (("", ["Quit", "rc=3"]),
                             (" DEBUG", ["DOS Errorlevel = 3", "Quit", "rc=3"])):
            with self.subTest(debug=debug):
                term = self.batch(["set KZSCREEN=restore", "set KZOUT=text", *BEFORE,
                                   MENU + debug, "echo rc=%ERRORLEVEL%"])
                term.wait_for(lambda: bar_on(term, 1), START, "the menu")
                term.keys("c")
                term.wait_text("rc=3")
                rows = [row.rstrip() for row in term.rows()]
                at = rows.index("before the menu")
                self.assertEqual(rows[at + 1:at + 2 + len(after)],
                                 ["  and a second line", *after])

    def test_ctrl_c_gives_the_buffer_back(self):
        term = self.batch(["set KZSCREEN=restore", *BEFORE, MENU, "echo after"])
        term.wait_for(lambda: bar_on(term, 1), START, "the menu")
        term.keys("C-c")
        term.exit_status()
        term.wait_text("before the menu")
        self.assertNotIn("═", term.text())
        self.assertTrue(term.cursor()[2], "the cursor is shown")


if __name__ == "__main__":
    wine_harness.main()
