"""Every example of the manual page's EXAMPLES section, read from the page itself and run as a
script in a real terminal with keys sent, so that the page and the program cannot part. A new
example fails here until it has its run below."""

import os
import re
import shlex

import harness
from harness import TerminalTest

PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "doc",
                    "kzchoose.1.in")

# The roff escapes the examples use, as they print.
ESCAPES = [("\\e", "\\"), ("\\&", ""), ("\\(dq", '"'), ("\\-", "-")]


def page_examples(path=PAGE):
    """The literal blocks of the EXAMPLES section, as the reader sees them."""
    with open(path) as f:
        section = re.search(r"^\.Sh EXAMPLES\n(.*?)^\.Sh ", f.read(), re.S | re.M).group(1)
    blocks = re.findall(r"^\.Bd -literal[^\n]*\n(.*?)^\.Ed$", section, re.S | re.M)
    examples = []
    for block in blocks:
        for escape, plain in ESCAPES:
            block = block.replace(escape, plain)
        examples.append(block)
    return examples


def at_line_start(term, text):
    """Whether a row of the window begins with the text."""
    return any(row.startswith(text) for row in term.rows())


def on_a_row_of_its_own(term, text):
    """Whether a row of the window holds the text and nothing else: written on a new line, not
    over what the program left on its row."""
    return any(row.rstrip() == text for row in term.rows())


class ManualExamples(TerminalTest):
    def setUp(self):
        self.examples = page_examples()

    def example(self, marker):
        found = [e for e in self.examples if marker in e]
        self.assertEqual(len(found), 1, f"one example holds {marker!r}")
        return found[0]

    def run_example(self, marker, prelude="", env=None, tools=None):
        """The example as a script run by sh, with kzchoose on PATH and the screen full of
        earlier output, so that the question stands on the bottom row. tools: scripts the
        example calls, by their paths relative to the working folder."""
        term = harness.Terminal()
        self.addCleanup(term.close)
        bin_dir = os.path.join(term.dir, "bin")
        os.mkdir(bin_dir)
        os.symlink(os.path.abspath(harness.BINARY), os.path.join(bin_dir, "kzchoose"))
        for name, body in (tools or {}).items():
            path = os.path.join(term.dir, name)
            with open(path, "w") as f:
                f.write("#!/bin/sh\n" + body + "\n")
            os.chmod(path, 0o755)
        script = os.path.join(term.dir, "example.sh")
        with open(script, "w") as f:
            f.write(prelude + self.example(marker))
        environment = {"PATH": bin_dir + ":" + os.environ.get("PATH", "/usr/bin:/bin")}
        environment.update(env or {})
        term.start(f"cd {shlex.quote(term.dir)} && sh {shlex.quote(script)}", env=environment,
                   before="clear; seq 40;")
        return term

    def test_every_example_has_a_run(self):
        # The batch file's runs under Wine, in tests/e2e_wine/test_wine_answer.py.
        markers = ["Deploy to production?", "T:Tools", "E:SITE_A", "T:Check out", "T:Read a log",
                   "T:Printer"]
        self.assertEqual(len(self.examples), len(markers), "each example is run below")
        for marker in markers:
            self.example(marker)

    def test_deploy_question(self):
        cases = [
            # name, keys, the line the script writes
            ("yes deploys", ["y"], "deploying"),
            ("no", ["n"], "not deployed"),
            ("Esc", ["Escape"], "not deployed"),
            ("Enter takes the default N", ["Enter"], "not deployed"),
        ]
        for name, keys, written in cases:
            with self.subTest(name):
                # Under set -e, as the example says; ./deploy.sh is the reader's own.
                term = self.run_example("Deploy to production?", prelude="set -e\n",
                                        tools={"deploy.sh": "echo deploying"})
                term.wait_for(lambda: re.search(r"Deploy to production\?  \((10|9)\)",
                                                term.text()), what="the question")
                term.keys(*keys)
                self.assertEqual(term.exit_status(), 0)
                self.assertTrue(on_a_row_of_its_own(term, written), "\n".join(term.rows()))
                self.assertTrue(at_line_start(term, "Deploy to production? "),
                                "the question is not written over")

    def test_launcher_loop(self):
        term = self.run_example("T:Tools", env={"EDITOR": "./editor", "LESS": ""},
                                tools={"editor": "touch edited"})
        term.wait_text("C. Quit")
        term.keys("a")
        # The editor runs, and the menu is back.
        term.wait_for(lambda: os.path.exists(os.path.join(term.dir, "edited")),
                      what="the editor to run")
        term.wait_for(lambda: "Executing:" not in term.text() and "A. Editor" in term.text(),
                      what="the menu again")
        term.keys("b")
        term.wait_text("total")  # ls -l in less
        term.keys("q")
        term.wait_for(lambda: "Executing:" not in term.text() and "C. Quit" in term.text(),
                      what="the menu after less")
        term.keys("c")
        self.assertEqual(term.exit_status(), 0)

    def test_kiosk_menu_from_variables(self):
        for keys, shown in ((["b"], "site 2"), (["Escape"], "site 0")):
            with self.subTest(keys=keys):
                term = self.run_example("E:SITE_A")
                term.wait_text("B. Warehouse")
                self.assertIn("A. Main office", term.text())
                self.assertIn("Where to?", term.text())
                # The frame with the title of KZH, and the clock that KZSAV brings.
                self.assertIn("Front desk", term.rows()[1])
                term.wait_for(lambda: re.search(r"\d:\d\d:\d\d [AP]M", term.rows()[24]),
                              what="the clock")
                term.keys(*keys)
                self.assertEqual(term.exit_status(), 0)
                term.wait_for(lambda: on_a_row_of_its_own(term, shown), what=repr(shown))

    def test_text_caught_with_command_substitution(self):
        for keys, written in ((["Down", "Enter"], "checking out develop"),
                              (["Escape"], "nothing chosen")):
            with self.subTest(keys=keys):
                # Under set -e, where the item's number as the status must not end the script.
                term = self.run_example("T:Check out", prelude="set -e\n")
                term.wait_text("B. develop")
                term.keys(*keys)
                self.assertEqual(term.exit_status(), 0)
                term.wait_for(lambda: on_a_row_of_its_own(term, written), what=repr(written))

    def test_screen_given_back(self):
        for keys, written in ((["Down", "Enter"], "reading auth.log"),
                              (["Escape"], "reading nothing")):
            with self.subTest(keys=keys):
                term = self.run_example("T:Read a log")
                term.wait_text("B. auth.log")
                self.assertNotIn("Pick a log to read.", term.text())
                term.keys(*keys)
                self.assertEqual(term.exit_status(), 0)
                term.wait_for(lambda: on_a_row_of_its_own(term, written), what=repr(written))
                # The script's line and the output before it are there again, the answer
                # right below them.
                rows = [row.rstrip() for row in term.rows()]
                at = rows.index("Pick a log to read.")
                self.assertEqual(rows[at - 1], "40")
                self.assertEqual(rows[at + 1], written)
                self.assertNotIn("Executing:", term.text())


if __name__ == "__main__":
    harness.main()
