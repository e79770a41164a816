"""--help and --version as a user types them: at once, status 0, plain text on standard output,
the terminal untouched; any other spelling stays the program's own command line."""

import os
import re
import resource
import shutil
import subprocess
import tempfile

import harness
from harness import TerminalTest, kz

PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "doc",
                    "kzchoose.1.in")


def run(*args, **kwargs):
    # A pipe that stays open as standard input: a key wait would hang until the timeout.
    return subprocess.run([harness.BINARY, *args], capture_output=True, timeout=5,
                          stdin=subprocess.PIPE, **kwargs)


class Conventions(TerminalTest):
    def test_version(self):
        done = run("--version")
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout, b"kzchoose 2.2\n")
        self.assertEqual(done.stderr, b"")

    def test_help(self):
        done = run("--help")
        self.assertEqual(done.returncode, 0)
        self.assertTrue(done.stdout.startswith(b"Usage: kzchoose ASK"), done.stdout[:80])
        self.assertNotIn(b"\x1b", done.stdout)
        self.assertEqual(done.stderr, b"")

    def test_failed_write_is_no_success(self):
        with open("/dev/full", "wb") as full:
            done = subprocess.run([harness.BINARY, "--version"], stdout=full,
                                  stderr=subprocess.PIPE, timeout=5)
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"cannot write", done.stderr)

    def test_a_write_that_raises_a_signal_is_a_failed_write(self):
        """Into a pipe whose reader has gone (SIGPIPE) and under a file size limit of 0
        (SIGXFSZ): status 1 and the message, not the death by the signal."""
        work = tempfile.mkdtemp(prefix="kz_conv_")
        self.addCleanup(shutil.rmtree, work, True)

        def reader_gone():
            reader, writer = os.pipe()
            os.close(reader)
            os.dup2(writer, 1)
            os.close(writer)

        def size_limit():
            resource.setrlimit(resource.RLIMIT_FSIZE, (0, 0))

        for word in ("--version", "--help"):
            for name, stdout, setup in (("a reader gone", None, reader_gone),
                                        ("ulimit -f 0", os.path.join(work, "out"), size_limit)):
                with self.subTest(word=word, case=name):
                    with open(stdout or os.devnull, "wb") as out:
                        done = subprocess.run([harness.BINARY, word], stdout=out,
                                              stderr=subprocess.PIPE, timeout=5,
                                              preexec_fn=setup)
                    self.assertEqual(done.returncode, 1)
                    self.assertIn(b"cannot write", done.stderr)

    def test_in_a_terminal(self):
        """In a terminal: no key wait, nothing but the text reaches it, its modes unchanged."""
        work = tempfile.mkdtemp(prefix="kz_conv_")
        self.addCleanup(shutil.rmtree, work, True)
        for word in ("--help", "--version"):
            with self.subTest(word=word):
                term = self.terminal(f"stty -g > before; {kz(word)} > out; s=$?; "
                                     f"stty -g > after; (exit $s)", before=f"cd {work};")
                self.assertEqual(term.exit_status(), 0)
                with open(os.path.join(work, "before")) as a, \
                        open(os.path.join(work, "after")) as b:
                    self.assertEqual(a.read(), b.read())
                with open(os.path.join(work, "out"), "rb") as out:
                    self.assertNotIn(b"\x1b", out.read())
                self.assertTrue(term.cursor()[2], "the cursor stays visible")

    def test_other_spellings_are_unknown_commands(self):
        for word in ("--HELP", "--helpme"):
            with self.subTest(word=word):
                term = self.terminal(kz(word), before="clear;")
                term.wait_text("Press any key to continue...")
                self.assertIn(f"Unknown Command [{word.upper()}]", term.text())
                term.keys("x")
                self.assertEqual(term.exit_status(), 0)

    def test_help_with_more_words_is_unknown(self):
        term = self.terminal(kz("--help", "ASK"), before="clear;")
        term.wait_text("Unknown Command [--HELP]")
        term.keys("x")
        self.assertEqual(term.exit_status(), 0)


def page_section(name):
    with open(PAGE) as f:
        return re.search(rf"^\.Sh {name}\n(.*?)^\.Sh ", f.read(), re.S | re.M).group(1)


class HelpAgreesWithThePage(TerminalTest):
    """The summary names what the manual page's lists name: each option word, each variable
    and each exit status, so that neither can gain one the other lacks."""

    def setUp(self):
        self.help = run("--help").stdout.decode("ascii")

    def test_every_exit_status(self):
        statuses = re.findall(r"^\.It (?:Ar )?(\S+)$", page_section("EXIT STATUS"), re.M)
        self.assertIn("0xC000013A", statuses)
        help_statuses = re.search(r"^Exit status:\n(.*?)\n\n", self.help, re.S | re.M).group(1)
        for status in statuses:
            with self.subTest(status=status):
                self.assertRegex(help_statuses, rf"(?m)^  {re.escape(status)} ")

    def test_every_variable(self):
        names = [name for line in re.findall(r"^\.It (Ev .*)$", page_section("ENVIRONMENT"),
                                             re.M)
                 for name in re.findall(r"Ev (\w+)", line)]
        self.assertIn("LC_CTYPE", names)
        for name in names:
            with self.subTest(name=name):
                self.assertRegex(self.help, rf"\b{name}\b")

    def test_every_option_word(self):
        words = [word.replace("\\&", "") for word in
                 re.findall(r"^\.It Cm ([A-Z]+(?:=|\\&:)?)", page_section("DESCRIPTION"), re.M)]
        self.assertEqual(set(words), {"ASK", "MENU", "DEFAULT=", "TIMEOUT=", "DEBUG", "NOTIME",
                                      "T:", "NC", "E:"})
        for word in words:
            with self.subTest(word=word):
                self.assertIn(word, self.help)



if __name__ == "__main__":
    harness.main()
