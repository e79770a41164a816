"""The Windows zip as a user gets it: `cpack -G ZIP` of this build, its list of files, its texts
in CR LF, and the unpacked kzchoose.exe running the unpacked example batch files in Wine's
cmd.exe, in tmux at 80 x 25 with keys sent."""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

import wine_harness
from wine_harness import WINE_ENV, WineTest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import harness  # noqa: E402

setUpModule = wine_harness.setUpModule
tearDownModule = wine_harness.tearDownModule

BUILD = os.environ.get("KZ_BUILD_DIR", "")
CPACK = os.environ.get("KZ_CPACK", "cpack")
VERSION = "2.2"
TOP = f"kzchoose-{VERSION}-win64/"
FILES = [
    "LICENSE.txt",
    "README.txt",
    "examples/deploy-confirm.bat",
    "examples/env-menu.bat",
    "examples/kiosk.bat",
    "examples/launcher.bat",
    "examples/pick-target.bat",
    "kzchoose.doc",
    "kzchoose.exe",
    "kzchoose.html",
]
TEXTS = ["LICENSE.txt", "README.txt", "kzchoose.doc", "kzchoose.html"] + [
    f for f in FILES if f.endswith(".bat")]
# Wine's first start in a new terminal takes a while.
START = 20.0


def zip_path(directory):
    return os.path.join(directory, f"kzchoose-{VERSION}-win64.zip")


@unittest.skipUnless(BUILD, "KZ_BUILD_DIR names the build to package")
class Zip(WineTest):
    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp(prefix="kz_zip_")
        subprocess.run([CPACK, "-G", "ZIP", "-B", cls.out, "--config",
                        os.path.join(BUILD, "CPackConfig.cmake")], check=True,
                       capture_output=True, cwd=BUILD)
        cls.archive = zipfile.ZipFile(zip_path(cls.out))
        cls.unpacked = os.path.join(cls.out, "unpacked")
        cls.archive.extractall(cls.unpacked)
        cls.root = os.path.join(cls.unpacked, TOP)

    @classmethod
    def tearDownClass(cls):
        cls.archive.close()
        subprocess.run(["rm", "-rf", cls.out], check=False)

    def test_its_files(self):
        names = sorted(n[len(TOP):] for n in self.archive.namelist()
                       if n.startswith(TOP) and not n.endswith("/"))
        self.assertEqual(names, FILES)
        self.assertEqual([n for n in self.archive.namelist() if not n.startswith(TOP)], [])

    def test_texts_have_windows_line_ends(self):
        for name in TEXTS:
            with self.subTest(name):
                body = self.archive.read(TOP + name)
                self.assertTrue(body.endswith(b"\r\n"))
                self.assertNotIn(b"\n", body.replace(b"\r\n", b""), "a lone LF")
                self.assertNotIn(b"\r\r", body)
        readme = self.archive.read(TOP + "README.txt").decode("ascii")
        self.assertIn(f"kzchoose {VERSION} for Windows", readme)
        for needed in ("PATH", "if errorlevel", "KZSAV", "KZP", "KZH", "KZCLR", "NO_COLOR", "KZCP",
                       "ACCESSIBLE", "KZOUT", "kzchoose.doc"):
            self.assertIn(needed, readme)

    def test_manual_page_as_html(self):
        page = self.archive.read(TOP + "kzchoose.html").decode("utf-8")
        self.assertIn("<html", page)
        for heading in ("SYNOPSIS", "ENVIRONMENT", "EXIT_STATUS", "EXAMPLES", "CAVEATS"):
            self.assertIn(f'id="{heading}"', page)
        self.assertIn(f"kzchoose {VERSION}", page)

    def test_the_banners_document_types_in_the_console(self):
        # What the usage banner tells the user to type, in the folder of kzchoose.exe.
        body = self.archive.read(TOP + "kzchoose.doc")
        self.assertTrue(all(b < 0x80 and b != 0x08 for b in body), "plain ASCII, no overstrike")
        term = harness.Terminal()
        self.addCleanup(term.close)
        term.start(f"cd {shlex.quote(self.root)} && wine cmd /c 'type kzchoose.doc |more'",
                   env=WINE_ENV)
        term.wait_text("NAME", START)
        rows = term.rows()
        self.assertTrue(rows[0].startswith(f"KZCHOOSE.DOC - kzchoose {VERSION} for Windows"),
                        rows)
        self.assertIn("kzchoose - ask a question or show a menu from a batch file",
                      "\n".join(rows))
        self.assertIn("SYNOPSIS", "\n".join(rows))

    def test_texts_fit_the_console_and_the_doc_is_for_batch_files(self):
        for name in ("README.txt", "kzchoose.doc"):
            with self.subTest(name):
                lines = self.archive.read(TOP + name).decode("ascii").split("\r\n")
                wide = [f"{len(line)}: {line}" for line in lines if len(line) > 80]
                self.assertEqual(wide, [], "wider than the console's 80 columns")
        doc = self.archive.read(TOP + "kzchoose.doc").decode("ascii")
        for needed in ("IF ERRORLEVEL", "IF NOT ERRORLEVEL 1", "%ERRORLEVEL%", "for /f",
                       "E:NAME", "%SITE_B%", "chcp", "-1073741510", "KZOUT", "KZCP",
                       *(f[len("examples/"):] for f in FILES if f.startswith("examples/"))):
            self.assertIn(needed, doc)
        # Every variable README.txt lists, the doc lists too.
        readme = self.archive.read(TOP + "README.txt").decode("ascii").replace("\r\n", "\n")
        section = re.search(r"\nEnvironment variables\n-+\n(.*?)\n\n\n", readme, re.S).group(1)
        names = re.findall(r"(?m)^  ([A-Z][A-Z_]+)\b", section)
        self.assertIn("KZSAV", names)
        for name in names:
            self.assertRegex(doc, rf"(?m)^    {name}\b", f"{name} in the doc's ENVIRONMENT")
        # Nothing of a POSIX shell's.
        for foreign in ("$(", "/usr/share", "shell script", "case $?"):
            self.assertNotIn(foreign, doc)

    def example(self, name, *args, env=None):
        """The unpacked example run by Wine's cmd.exe from the unpacked folder, where
        kzchoose.exe is found."""
        term = harness.Terminal()
        self.addCleanup(term.close)
        batch = "examples\\" + name
        words = " ".join(shlex.quote(a) for a in (batch, *args))
        term.start(f"cd {shlex.quote(self.root)} && wine cmd /c {words}",
                   env={**WINE_ENV, **(env or {})})
        return term

    def test_the_readmes_batch_file(self):
        # The README's example, as README.txt gives it (README.md holds the same lines): Esc
        # and No at the question end the batch file, Yes goes on to the menu.
        readme = self.archive.read(TOP + "README.txt").decode("ascii").replace("\r\n", "\n")
        block = re.search(r"\nA batch file\n-+\n\n(.*?)\n\n(?=\S)", readme, re.S).group(1)
        lines = [line[2:] for line in block.split("\n")]
        with open(os.path.join(os.path.dirname(__file__), "..", "..", "README.md")) as f:
            markdown = re.search(r"```bat\n(@echo off\n.*?)```", f.read(), re.S).group(1)
        self.assertEqual(markdown.rstrip("\n").split("\n"), lines)
        for keys, menu, status in ((["Escape"], False, 0), (["n"], False, 2), (["y"], True, 0)):
            with self.subTest(keys=keys):
                term = harness.Terminal()
                self.addCleanup(term.close)
                # The unpacked program, found by cmd.exe in the current folder.
                shutil.copy(os.path.join(self.root, "kzchoose.exe"), term.dir)
                with open(os.path.join(term.dir, "readme.bat"), "w", newline="\r\n") as f:
                    f.write("\n".join(lines) + "\n")
                term.start(f"cd {shlex.quote(term.dir)} && wine cmd /c readme.bat",
                           env=WINE_ENV)
                term.wait_text("Continue?", START)
                term.keys(*keys)
                if menu:
                    term.wait_text("C. Quit", 10)
                    term.keys("Escape")
                self.assertEqual(term.exit_status(10), status)
                self.assertEqual("KZ MENU SYSTEM" in term.text(), menu, term.text())

    def test_deploy_confirm(self):
        for keys, shown, status in ((["y"], "Deploying to staging...", 0),
                                    (["n"], "Not deployed.", 1),
                                    (["Escape"], "Cancelled.", 1)):
            with self.subTest(keys=keys):
                term = self.example("deploy-confirm.bat", "staging")
                term.wait_for(lambda: re.search(r"Deploy to staging\?  \((10|9)\)", term.text()),
                              START, "the question")
                term.keys(*keys)
                term.wait_text(shown)
                self.assertEqual(term.exit_status(), status)
                # The question's line is not written over: it stands whole in the window or in
                # the lines scrolled out of it.
                lines = term.tmux("capture-pane", "-p", "-S", "-100", "-t", "kz").stdout
                question = [line for line in lines.split("\n") if "staging?" in line]
                self.assertEqual(len(question), 1, lines)
                self.assertTrue(question[0].startswith("Deploy to staging?  ("), lines)
                self.assertNotIn(shown, question[0])

    def test_launcher_comes_back_until_quit(self):
        term = self.example("launcher.bat")
        term.wait_text("D. Quit", START)
        term.keys("c")
        term.wait_text("Press any key", 10)
        term.keys("Enter")
        term.wait_for(lambda: "D. Quit" in term.text() and "Executing:" not in term.text(), 10,
                      "the menu again")
        term.keys("d")
        term.exit_status(10)

    def test_env_menu_items_from_variables(self):
        term = self.example("env-menu.bat", env={"SITE2": "Harbour depot"})
        term.wait_text("B. Harbour depot", START)
        self.assertIn("C. Debug lab", term.text())
        term.keys("b")
        term.wait_text("Connecting to Harbour depot...")
        self.assertEqual(term.exit_status(10), 0)

    def test_pick_target_sets_the_variable(self):
        for keys, shown in ((["Down", "Enter"], "Deploying to eu west..."),
                            (["Escape"], "Nothing deployed.")):
            with self.subTest(keys=keys):
                term = self.example("pick-target.bat")
                term.wait_text("C. us east", START)
                term.keys(*keys)
                term.wait_text(shown)

    def test_kiosk_clock_and_back(self):
        term = self.example("kiosk.bat")
        term.wait_text("Visitor information", START)
        term.wait_for(lambda: re.search(r"\d:\d\d:\d\d [AP]M", term.rows()[24]), 5, "the clock")
        term.keys("a")
        term.wait_text("Monday to Friday", 10)
        term.keys("Enter")
        term.wait_for(lambda: "C. Leave the kiosk" in term.text(), 10, "the menu again")
        term.keys("c")
        # Leaving ends the batch file with 0, as kiosk.sh ends.
        self.assertEqual(term.exit_status(10), 0)


if __name__ == "__main__":
    wine_harness.main()
