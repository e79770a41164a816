"""--help and --version as a user types them: at once, status 0, plain text on standard output,
the terminal untouched; any other spelling stays the program's own command line."""

import os
import resource
import shutil
import subprocess
import tempfile

import harness
from harness import TerminalTest, kz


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



if __name__ == "__main__":
    harness.main()
