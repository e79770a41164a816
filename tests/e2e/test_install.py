"""What `cmake --install` puts under a prefix, and whether it works from there: the program,
stripped as the README installs it, its manual page, the documentation with the examples and
the page as plain text, and the completions (driven through their shells in test_completion);
under /usr and /usr/local, staged with DESTDIR, each shell finds its completion where it
searches, and the uninstall takes everything away again. The README's install commands build
in a folder of their own, not the tests' one."""

import os
import re
import shlex
import shutil
import struct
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
PLAIN_PAGE = "share/doc/kzchoose/kzchoose.doc"


def built_with_mandoc():
    """Whether the build found mandoc, which makes the manual page's plain text."""
    with open(os.path.join(harness.BUILD_DIR, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith("MANDOC:"):
                return not line.rstrip().endswith("-NOTFOUND")
    return False


def section_names(path):
    """The names of an ELF file's sections, from its section header table."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:4] == b"\x7fELF" and data[4] == 2, "a 64-bit ELF file"
    order = "<" if data[5] == 1 else ">"
    shoff, = struct.unpack_from(order + "Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from(order + "HHH", data, 0x3A)

    def header(i):
        # sh_name, then sh_offset at 0x18
        name, = struct.unpack_from(order + "I", data, shoff + i * shentsize)
        offset, = struct.unpack_from(order + "Q", data, shoff + i * shentsize + 0x18)
        return name, offset

    _, strings = header(shstrndx)
    names = []
    for i in range(shnum):
        name, _ = header(i)
        end = data.index(b"\0", strings + name)
        names.append(data[strings + name:end].decode())
    return names


class Install(harness.InstalledTest):
    install_options = ("--strip",)

    def test_exactly_these_files(self):
        found = sorted(os.path.relpath(os.path.join(d, f), self.prefix)
                       for d, _, files in os.walk(self.prefix) for f in files)
        expected = sorted(EXPECTED + ([PLAIN_PAGE] if built_with_mandoc() else []))
        self.assertEqual(found, expected)
        for f in ("bin/kzchoose", "share/doc/kzchoose/examples/kiosk.sh"):
            self.assertTrue(os.access(os.path.join(self.prefix, f), os.X_OK), f)

    def test_installed_program_runs(self):
        done = subprocess.run([os.path.join(self.prefix, "bin/kzchoose"), "--version"],
                              capture_output=True, timeout=5, stdin=subprocess.DEVNULL)
        self.assertEqual((done.returncode, done.stdout), (0, b"kzchoose 2.2\n"))

    def test_program_is_stripped(self):
        installed = os.path.join(self.prefix, "bin/kzchoose")
        built = section_names(os.path.join(harness.BUILD_DIR, "src/kzchoose"))
        self.assertIn(".symtab", built, "the build keeps its symbols; the install takes them off")
        names = section_names(installed)
        self.assertIn(".text", names)
        self.assertEqual([n for n in names if n == ".symtab" or n.startswith(".debug")], [])

    @unittest.skipUnless(shutil.which("mandoc"), "mandoc makes the plain text")
    def test_manual_page_as_plain_text(self):
        with open(os.path.join(self.prefix, PLAIN_PAGE), "rb") as f:
            text = f.read()
        # Plain ASCII lines for `more` or a text editor: no overstrike, no escape sequence.
        self.assertEqual([b for b in set(text) if b >= 0x80 or (b < 0x20 and b != 0x0A)], [])
        for heading in (b"NAME", b"SYNOPSIS", b"EXIT STATUS", b"CAVEATS"):
            self.assertRegex(text, rb"(?m)^" + heading + rb"$")
        self.assertIn(b"kzchoose 2.2", text.splitlines()[-1])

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


class ReadmeInstall(unittest.TestCase):
    """The README's install commands, as a reader copies them: a Release build in a folder of
    its own, installed stripped and taken away from the same folder. ./test.sh configures its
    folder with the tests on; an install configured in that folder with them off would flip
    the setting at each turn."""

    def commands(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        section = readme.split("\n## Install\n", 1)[1].split("\n## ", 1)[0]
        return [shlex.split(line.strip()) for line in section.splitlines()
                if line.startswith("    ") and "cmake" in line]

    def test_a_folder_of_its_own_for_a_stripped_release(self):
        with open(os.path.join(SOURCE, "test.sh")) as f:
            tests_folder = re.search(r"build=\$\{KZ_TEST_BUILD:-([\w.-]+)\}", f.read()).group(1)
        commands = self.commands()
        configure = next(c for c in commands if "-S" in c and "-B" in c)
        folder = configure[configure.index("-B") + 1]
        self.assertNotEqual(folder, tests_folder)
        self.assertIn("-DCMAKE_BUILD_TYPE=Release", configure)
        self.assertIn("-DKZ_TESTS=OFF", configure)
        install = next(c for c in commands if "--install" in c)
        self.assertEqual(install[install.index("--install") + 1], folder)
        self.assertIn("--strip", install)
        uninstall = next(c for c in commands if "uninstall" in c)
        self.assertEqual(uninstall[uninstall.index("--build") + 1], folder)


if __name__ == "__main__":
    harness.main()
