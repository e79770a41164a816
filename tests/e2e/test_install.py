"""What `cmake --install` puts under a prefix, and whether it works from there: the program,
its manual page, the documentation with the examples, and the completions (driven through
their shells in test_completion)."""

import os
import shutil
import subprocess

import harness

EXPECTED = [
    "bin/kzchoose",
    "share/bash-completion/completions/kzchoose",
    "share/doc/kzchoose/README.md",
    "share/doc/kzchoose/examples/deploy-confirm.sh",
    "share/doc/kzchoose/examples/env-menu.sh",
    "share/doc/kzchoose/examples/kiosk.sh",
    "share/doc/kzchoose/examples/launcher.sh",
    "share/doc/kzchoose/examples/pick-target.sh",
    "share/fish/vendor_completions.d/kzchoose.fish",
    "share/man/man1/kzchoose.1",
    "share/zsh/vendor-completions/_kzchoose",
]


class Install(harness.InstalledTest):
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


if __name__ == "__main__":
    harness.main()
