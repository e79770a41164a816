"""What `cmake --install` puts under a prefix, and whether it works from there: the program,
its manual page, the documentation with the examples, and the bash completion."""

import os
import shutil
import subprocess
import tempfile
import unittest

import harness

BUILD = os.environ.get("KZ_BUILD_DIR", "")
CMAKE = os.environ.get("KZ_CMAKE", "cmake")

EXPECTED = [
    "bin/kzchoose",
    "share/bash-completion/completions/kzchoose",
    "share/doc/kzchoose/README.md",
    "share/doc/kzchoose/examples/deploy-confirm.sh",
    "share/doc/kzchoose/examples/env-menu.sh",
    "share/doc/kzchoose/examples/kiosk.sh",
    "share/doc/kzchoose/examples/launcher.sh",
    "share/man/man1/kzchoose.1",
]

# The words typed so far, then what the completion offers for the last one.
COMPLETIONS = [
    ("kzchoose ", "ASK MENU --help --version"),
    ("kzchoose m", "MENU"),
    ("kzchoose --v", "--version"),
    ("kzchoose MENU ", "T: NC E: DEFAULT= TIMEOUT= DEBUG NOTIME"),
    ("kzchoose menu T:x no", "NOTIME"),
    ("kzchoose MENU E:KZ_TEST_S", "E:KZ_TEST_SITE"),
    ("kzchoose ASK ", ""),
    ("kzchoose ASK Go? ", ""),
    ("kzchoose ASK Go? YN ", "DEFAULT= TIMEOUT= DEBUG NOTIME"),
    ("kzchoose ASK Go? YN ti", "TIMEOUT="),
]


@unittest.skipUnless(BUILD, "KZ_BUILD_DIR names the build to install")
class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="kz_install_")
        subprocess.run([CMAKE, "--install", BUILD, "--prefix", cls.prefix], check=True,
                       capture_output=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def test_exactly_these_files(self):
        found = sorted(os.path.relpath(os.path.join(d, f), self.prefix)
                       for d, _, files in os.walk(self.prefix) for f in files)
        self.assertEqual(found, EXPECTED)
        for f in ("bin/kzchoose", "share/doc/kzchoose/examples/kiosk.sh"):
            self.assertTrue(os.access(os.path.join(self.prefix, f), os.X_OK), f)

    def test_installed_program_runs(self):
        done = subprocess.run([os.path.join(self.prefix, "bin/kzchoose"), "--version"],
                              capture_output=True, timeout=5, stdin=subprocess.DEVNULL)
        self.assertEqual((done.returncode, done.stdout), (0, b"kzchoose 2.2\n"))

    def test_manual_page(self):
        page = os.path.join(self.prefix, "share/man/man1/kzchoose.1")
        with open(page) as f:
            text = f.read()
        self.assertNotIn("@", text, "every placeholder is filled in")
        self.assertIn("kzchoose 2.2", text)
        if shutil.which("mandoc"):
            lint = subprocess.run(["mandoc", "-Tlint", "-Wwarning", page], capture_output=True,
                                  text=True)
            self.assertEqual((lint.returncode, lint.stdout + lint.stderr), (0, ""))
        if shutil.which("man"):
            shown = subprocess.run(["man", "-l", page], capture_output=True, text=True,
                                   env={**os.environ, "MANPAGER": "cat", "MANWIDTH": "80"})
            for heading in ("SYNOPSIS", "ENVIRONMENT", "EXIT STATUS", "EXAMPLES", "CAVEATS",
                            "SEE ALSO"):
                self.assertIn(heading, shown.stdout)

    def test_bash_completion(self):
        completion = os.path.join(self.prefix, "share/bash-completion/completions/kzchoose")
        for typed, offered in COMPLETIONS:
            with self.subTest(typed=typed):
                program = (
                    f"source {completion}; COMP_LINE='{typed}'; "
                    "read -ra COMP_WORDS <<< \"$COMP_LINE\"; "
                    "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=(''); "
                    "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _kzchoose 2>/dev/null; "
                    "echo \"${COMPREPLY[*]}\"")
                done = subprocess.run(["bash", "--norc", "-c", program], capture_output=True,
                                      text=True, env={"KZ_TEST_SITE": "x", "PATH": "/usr/bin:/bin"})
                self.assertEqual(done.stdout.strip(), offered)


if __name__ == "__main__":
    harness.main()
