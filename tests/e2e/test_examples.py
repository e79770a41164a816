"""The scripts in examples/ as a user runs them, in a real terminal, so that they stay true."""

import os
import re
import shlex

import harness
from harness import TerminalTest

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")


def script(name, *args):
    """The example run by its own interpreter line, as a user runs it."""
    return " ".join(shlex.quote(a) for a in (os.path.join(EXAMPLES, name), *args))


def contents(path):
    if not os.path.exists(path):
        return b""
    with open(path, "rb") as f:
        return f.read()


class Examples(TerminalTest):
    def run_example(self, name, *args, env=None):
        environment = {"KZCHOOSE": harness.BINARY}
        environment.update(env or {})
        return self.terminal(script(name, *args), env=environment, before="clear;")

    def test_deploy_confirm(self):
        cases = [
            # name, keys, exit status, last words shown
            ("yes deploys", ["y"], 0, "Deploying to staging..."),
            ("no", ["N"], 1, "Not deployed."),
            ("Esc", ["Escape"], 1, "Cancelled."),
            ("Enter takes the default N", ["Enter"], 1, "Not deployed."),
        ]
        for name, keys, status, shown in cases:
            with self.subTest(name):
                term = self.run_example("deploy-confirm.sh", "staging")
                # The first step of the countdown may last only a moment: any number will do.
                term.wait_for(lambda: re.search(r"Deploy to staging\?  \((10|9)\)", term.text()),
                              what="the question and its countdown")
                term.keys(*keys)
                self.assertEqual(term.exit_status(), status)
                self.assertIn(shown, term.text())

    def test_launcher_comes_back_until_quit(self):
        term = self.run_example("launcher.sh")
        term.wait_text("C. Date and time")
        term.keys("c")
        term.wait_text("Press Enter to go back.")
        # The date on a line of its own, above the prompt, not over the menu's bottom line.
        rows = term.rows()
        prompt = next(i for i, r in enumerate(rows) if r.startswith("Press Enter to go back."))
        self.assertNotRegex(rows[prompt - 1], "[═║╚╝]")
        self.assertTrue(term.running())
        term.keys("Enter")
        term.wait_for(lambda: "Executing:" not in term.text() and "D. Quit" in term.text(),
                      what="the menu again")
        term.keys("d")
        self.assertEqual(term.exit_status(), 0)

    def test_env_menu_items_from_variables(self):
        term = self.run_example("env-menu.sh", env={"SITE2": "Harbour depot"})
        term.wait_text("B. Harbour depot")
        # An option word given through E: is an item like any other.
        self.assertIn("C. Debug lab", term.text())
        self.assertIn("A. Main office", term.text())
        term.keys("b")
        self.assertEqual(term.exit_status(), 0)
        # On a line of its own, not over the menu's bottom line.
        self.assertIn("Connecting to Harbour depot...", [r.rstrip() for r in term.rows()])

    def test_kiosk_clock_and_esc(self):
        term = self.run_example("kiosk.sh")
        term.wait_text("Visitor information")
        # The clock of KZSAV on the frame's bottom line.
        term.wait_for(lambda: re.search(r"\d:\d\d:\d\d [AP]M", term.rows()[24]),
                      what="the clock")
        # Esc ends this menu and the script starts the next one, which discards keys typed
        # before it starts: wait until it has drawn its menu.
        record = os.path.join(term.dir, "after-esc")
        term.record_output(record)
        term.keys("Escape")
        term.wait_for(lambda: b"Leave the kiosk" in contents(record), what="the menu again")
        self.assertTrue(term.running(), "Esc brings the menu back")
        term.keys("a")
        term.wait_text("Monday to Friday")
        term.keys("Enter")
        term.wait_text("C. Leave the kiosk")
        term.keys("c")
        self.assertEqual(term.exit_status(), 0)

    def test_pick_target_catches_the_text(self):
        for keys, status, shown in ((["Down", "Enter"], 0, "Deploying to eu west..."),
                                    (["Escape"], 1, "Nothing deployed.")):
            with self.subTest(keys=keys):
                term = self.run_example("pick-target.sh")
                term.wait_text("C. us east")
                term.keys(*keys)
                self.assertEqual(term.exit_status(), status)
                self.assertIn(shown, [r.rstrip() for r in term.rows()])


if __name__ == "__main__":
    harness.main()
