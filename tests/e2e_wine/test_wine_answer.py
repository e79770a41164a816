"""KZOUT under Wine: a batch file that sets a variable to the chosen item with for /f and echoes
it, the whole number of a long menu, the line on the console itself, and the console's code page
for what for /f reads."""

import os
import sys
import tempfile
import shutil

import wine_harness
from wine_harness import WineTest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import test_manual_examples  # noqa: E402
import test_wine  # noqa: E402
from test_wine import START, bar_on  # noqa: E402

setUpModule = wine_harness.setUpModule
tearDownModule = wine_harness.tearDownModule


def for_f(command):
    """The batch lines that set choice to the program's line and echo it."""
    return [f"for /f \"delims=\" %%i in ('{command}') do set choice=%%i",
            "echo choice=[%choice%]"]


class ForF(WineTest):
    def test_text_into_a_variable(self):
        # A batch file's "set" keeps the blank before the line's end.
        term = self.batch(["set KZOUT=text ",
                           *for_f('%KZ% MENU T:Tools Editor "Paint Shop" Quit')])
        term.wait_for(lambda: bar_on(term, 1), START, "the menu")
        term.keys("Down", "Enter")
        term.wait_text("choice=[Paint Shop]")

    def test_number_of_the_300th_item(self):
        # Short items: Wine's for /f takes commands of about 1,000 characters only.
        items = " ".join(["x"] * 300)
        term = self.batch(["set KZOUT=NUMBER", *for_f(f"%KZ% MENU {items}")])
        term.wait_text("A. x", START)
        term.keys(*test_wine.END)
        term.keys("Enter")
        term.wait_text("choice=[300]")

    def test_esc_sets_nothing(self):
        term = self.batch(["set KZOUT=text", "set choice=none",
                           *for_f("%KZ% MENU Editor Quit")])
        term.wait_text("B. Quit", START)
        term.keys("Escape")
        term.wait_text("choice=[none]")

    def test_in_the_consoles_code_page(self):
        # On a Russian system the console's output code page is 866: a file gets the letters
        # in it, as for /f reads them, and '?' for what it lacks (the variable holds a sign
        # that no batch file in 866 can).
        where = tempfile.mkdtemp(prefix="kz_locale_")
        self.addCleanup(shutil.rmtree, where, True)
        russian = test_wine.russian_locale(where)
        if russian is None:
            self.skipTest("no ru_RU.UTF-8 locale can be made here")
        term = self.batch(["set KZOUT=text", "%KZ% MENU Привет E:ITEM > answer.txt",
                           "echo rc=%ERRORLEVEL%"], env={**russian, "ITEM": "Пока ✓"},
                          encoding="cp866")
        term.wait_text("B. Пока", START)
        term.keys("b")
        term.wait_text("rc=2")
        with open(os.path.join(term.dir, "answer.txt"), "rb") as f:
            self.assertEqual(f.read(), "Пока ?\r\n".encode("cp866"))


class ManualPage(WineTest):
    def test_the_batch_files_example(self):
        found = [e for e in test_manual_examples.page_examples() if "T:Printer" in e]
        self.assertEqual(len(found), 1)
        lines = found[0].rstrip("\n").split("\n")
        for keys, written in ((["b"], "printing on Lab"), (["Escape"], "nothing printed")):
            with self.subTest(keys=keys):
                term = self.batch([line.replace("kzchoose ", "%KZ% ") for line in lines])
                term.wait_text("B. Lab", START)
                term.keys(*keys)
                term.wait_text(written)


class OnTheConsole(WineTest):
    def test_line_after_the_menu(self):
        term = self.batch(["set KZOUT=text", '%KZ% MENU Editor "Paint Shop" Quit',
                           "echo rc=%ERRORLEVEL%"])
        term.wait_for(lambda: bar_on(term, 1), START, "the menu")
        term.keys("c")
        term.wait_text("rc=3")
        rows = [r.rstrip() for r in term.rows()]
        at = rows.index("rc=3")
        self.assertTrue(rows[at - 1].startswith("Quit"), rows[at - 1])
        self.assertIn("Executing: Quit", rows[at - 2])

    def test_plain_list_line_of_its_own(self):
        term = self.batch(["set ACCESSIBLE=1", "set KZOUT=number",
                           '%KZ% MENU Editor "Paint Shop" Quit', "echo rc=%ERRORLEVEL%"])
        term.wait_text("Esc to leave", START)
        term.keys("b")
        term.wait_text("rc=2")
        rows = [r.rstrip() for r in term.rows()]
        at = rows.index("rc=2")
        self.assertEqual(rows[at - 1], "2")
        self.assertTrue(rows[at - 2].endswith("Executing: Paint Shop"), rows[at - 2])

    def test_for_f_from_the_plain_list(self):
        term = self.batch(["set ACCESSIBLE=1", "set KZOUT=text",
                           *for_f('%KZ% MENU Editor "Paint Shop" Quit')])
        term.wait_text("Esc to leave", START)
        term.keys("c")
        term.wait_text("choice=[Quit]")


if __name__ == "__main__":
    wine_harness.main()
