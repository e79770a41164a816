"""kzchoose.exe in Wine's console inside tmux: each run is a batch file that Wine's cmd.exe
runs, so the program gets the raw command line and the errorlevel reaches IF ERRORLEVEL as on
Windows. The screen and its colours are read with the POSIX harness."""

import os
import shlex
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import harness  # noqa: E402

PREFIX = os.environ.get("WINEPREFIX", "")
WINE_ENV = {"WINEPREFIX": PREFIX, "WINEDEBUG": "-all"}

# Keys that Wine's console does not map from tmux's own forms: the xterm sequences instead.
HOME = ("-H", "1b", "5b", "48")
END = ("-H", "1b", "5b", "46")


def windows_path(path):
    """The path as Wine's programs see it: the Unix root is drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine_quietly(*command):
    """Runs a Wine command with no standard handles of ours: Wine's own background processes
    started by it must not hold the test's output open."""
    return subprocess.run(list(command), env={**os.environ, **WINE_ENV}, check=False,
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode


def setUpModule():
    # One wine server for the whole file: every run then starts in a fraction of a second.
    wine_quietly("wineserver", "-p")
    # The prefix reports Windows 10, whose version text the information screen shows.
    if wine_quietly("wine", "reg", "add", "HKCU\\Software\\Wine", "/v", "Version", "/t",
                    "REG_SZ", "/d", "win10", "/f") != 0:
        wine_quietly("wineserver", "-k")
        raise RuntimeError("cannot set the Windows version of the prefix")


def tearDownModule():
    wine_quietly("wineserver", "-k")


class WineTest(harness.TerminalTest):
    def batch(self, lines, env=None, width=80, height=25, encoding="utf-8"):
        """Runs the batch file made of the lines, saved in the encoding, in a new terminal;
        %KZ% in a line is the program. The terminal's exit status is cmd.exe's."""
        term = harness.Terminal(width, height)
        self.addCleanup(term.close)
        shutil.copy(harness.BINARY, os.path.join(term.dir, "kzchoose.exe"))
        path = os.path.join(term.dir, "run.bat")
        with open(path, "w", newline="\r\n", encoding=encoding) as f:
            f.write("@echo off\n")
            for line in lines:
                f.write(line.replace("%KZ%", "kzchoose.exe") + "\n")
        term.start(f"cd {term.dir} && wine cmd /c run.bat", env={**WINE_ENV, **(env or {})})
        return term

    def direct(self, args, env=None, width=80, height=25):
        """Runs kzchoose.exe with the arguments straight from the shell, without cmd.exe; the
        terminal's exit status is the program's."""
        term = harness.Terminal(width, height)
        self.addCleanup(term.close)
        shutil.copy(harness.BINARY, os.path.join(term.dir, "kzchoose.exe"))
        quoted = " ".join(shlex.quote(a) for a in args)
        term.start(f"cd {term.dir} && wine kzchoose.exe {quoted}", env={**WINE_ENV, **(env or {})})
        return term


def main():
    if not harness.BINARY or not os.path.exists(harness.BINARY):
        raise SystemExit("set KZCHOOSE to the built kzchoose.exe")
    if not PREFIX:
        raise SystemExit("set WINEPREFIX to the prefix of the tests")
    harness.unittest.main(verbosity=2)
