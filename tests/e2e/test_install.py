"""What `cmake --install` puts under a prefix, and whether it works from there: the program,
its manual page, the documentation with the examples, and the completions (driven through
their shells in test_completion); under /usr and /usr/local, staged with DESTDIR, each shell
finds its completion where it searches, and the uninstall takes everything away again."""

import os
import shutil
import subprocess
import tempfile
import unittest

import harness

EXPECTED = [
    "bin/kzchoose",
    "share/bash-completion/completions/kzchoose",
    "share/doc/kzchoose/NEWS",
    "share/doc/kzchoose/README.md",
    "share/doc/kzchoose/examples/deploy-confirm.sh",
    "share/doc/kzchoose/examples/env-menu.sh",
    "share/doc/kzchoose/examples/kiosk.sh",
    "share/doc/kzchoose/examples/launcher.sh",
    "share/doc/kzchoose/examples/pick-target.sh",
    "share/fish/vendor_completions.d/kzchoose.fish",
    "share/man/man1/kzchoose.1",
    "share/zsh/site-functions/_kzchoose",
]
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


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
            # Every message, down to the style notes, except those that name the pages of SEE
            # ALSO when this machine has not installed them.
            lint = subprocess.run(["mandoc", "-Tlint", page], capture_output=True, text=True)
            messages = [line for line in (lint.stdout + lint.stderr).splitlines()
                        if "mandoc.db" not in line and "referenced manual not found" not in line]
            self.assertEqual(messages, [])
        if shutil.which("man"):
            shown = subprocess.run(["man", "-l", page], capture_output=True, text=True,
                                   env={**os.environ, "MANPAGER": "cat", "MANWIDTH": "80"})
            for heading in ("SYNOPSIS", "ENVIRONMENT", "EXIT STATUS", "EXAMPLES", "CAVEATS",
                            "SEE ALSO"):
                self.assertIn(heading, shown.stdout)


@unittest.skipUnless(harness.BUILD_DIR, "KZ_BUILD_DIR names the build to install")
class StagedInstall(unittest.TestCase):
    """The install for the system's own prefixes, into a staging root (DESTDIR), never over
    what is installed on this machine."""

    def install(self, prefix):
        stage = tempfile.mkdtemp(prefix="kz_stage_")
        self.addCleanup(shutil.rmtree, stage, True)
        subprocess.run([harness.CMAKE, "--install", harness.BUILD_DIR, "--prefix", prefix],
                       check=True, capture_output=True, env={**os.environ, "DESTDIR": stage})
        return stage, stage + prefix

    def files(self, stage):
        return sorted("/" + os.path.relpath(os.path.join(d, f), stage)
                      for d, _, files in os.walk(stage) for f in files)

    def test_each_shell_finds_its_completion(self):
        for prefix, zsh_folder in (("/usr", "vendor-completions"),
                                   ("/usr/local", "site-functions")):
            with self.subTest(prefix):
                stage, root = self.install(prefix)
                zsh_file = os.path.join(root, "share/zsh", zsh_folder, "_kzchoose")
                self.assertTrue(os.path.exists(zsh_file), self.files(stage))
                if shutil.which("zsh"):
                    # zsh's own search path, each folder also in the staging root.
                    found = subprocess.run(
                        ["zsh", "-f", "-c", 'fpath=("$STAGE"${^fpath} $fpath); autoload -Uz compinit; '
                         'compinit -u -D; print -r -- $_comps[kzchoose]'],
                        capture_output=True, text=True, timeout=30,
                        env={**os.environ, "STAGE": stage})
                    self.assertEqual(found.stdout.strip(), "_kzchoose", found.stderr)
                loader = "/usr/share/bash-completion/bash_completion"
                if shutil.which("bash") and os.path.exists(loader):
                    # bash-completion's own search path when XDG_DATA_DIRS is unset, in the
                    # staging root.
                    found = subprocess.run(
                        ["bash", "--norc", "-c", f"source {loader}; _completion_loader kzchoose; "
                         "complete -p kzchoose"], capture_output=True, text=True, timeout=30,
                        env={**os.environ, "HOME": stage, "XDG_DATA_DIRS":
                             f"{stage}/usr/local/share:{stage}/usr/share"})
                    self.assertIn("complete -F _kzchoose kzchoose", found.stdout, found.stderr)
                if shutil.which("fish"):
                    # Under /usr/local only when XDG_DATA_DIRS names it, as the README says;
                    # and only for a command on PATH.
                    found = subprocess.run(
                        ["fish", "-c", 'complete -C "kzchoose m"'],
                        capture_output=True, text=True, timeout=30,
                        env={**os.environ, "HOME": stage,
                             "XDG_DATA_DIRS": os.path.join(root, "share"),
                             "PATH": os.path.join(root, "bin") + ":/usr/bin:/bin"})
                    self.assertIn("MENU", found.stdout, found.stderr)

    def test_uninstall_takes_everything_away(self):
        stage, _ = self.install("/usr/local")
        installed = self.files(stage)
        self.assertIn("/usr/local/bin/kzchoose", installed)
        # The build's own manifest may be rewritten by another test's install meanwhile: the
        # same list, written here.
        manifest = os.path.join(stage, "manifest.txt")
        with open(manifest, "w") as f:
            f.write("\n".join(installed))
        done = subprocess.run([harness.CMAKE, f"-DMANIFEST={manifest}", "-P",
                               os.path.join(SOURCE, "cmake", "uninstall.cmake")],
                              capture_output=True, text=True, env={**os.environ, "DESTDIR": stage})
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.files(stage), ["/manifest.txt"])
        self.assertFalse(os.path.exists(os.path.join(stage, "usr/local/share/doc/kzchoose")))


if __name__ == "__main__":
    harness.main()
