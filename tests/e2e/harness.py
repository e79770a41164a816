"""Drives the real kzchoose binary in a real terminal: tmux at 80 x 25, keys sent with
send-keys, the screen and its colours read with capture-pane. Every wait polls for what is
expected with a deadline; nothing sleeps a fixed time to let the program catch up."""

import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time
import unittest

BINARY = os.environ.get("KZCHOOSE", "")
ANSI = {30: 0, 31: 4, 32: 2, 33: 6, 34: 1, 35: 5, 36: 3, 37: 7}


class Cell:
    __slots__ = ("ch", "fg", "bg", "bold", "reverse")

    def __init__(self, ch, fg, bg, bold=False, reverse=False):
        self.ch, self.fg, self.bg = ch, fg, bg
        self.bold, self.reverse = bold, reverse

    def attr(self):
        """The PC attribute this cell shows, or None for the terminal's default colours."""
        if self.fg is None or self.bg is None:
            return None
        return (self.bg << 4) | self.fg


def parse_capture(text, columns=80):
    """capture-pane -e output into rows of cells (fg and bg as PC colour numbers)."""
    rows = []
    fg = bg = None
    bold = reverse = False
    for line in text.split("\n"):
        cells = []
        i = 0
        while i < len(line):
            if line[i] == "\x1b":
                m = re.match(r"\x1b\[([0-9;]*)m", line[i:])
                if not m:
                    i += 1
                    continue
                codes = [int(c) if c else 0 for c in m.group(1).split(";")] if m.group(1) else [0]
                j = 0
                while j < len(codes):
                    c = codes[j]
                    if c == 0:
                        fg = bg = None
                        bold = reverse = False
                    elif c in (1, 22):
                        bold = c == 1
                    elif c in (7, 27):
                        reverse = c == 7
                    elif 30 <= c <= 37:
                        fg = ANSI[c]
                    elif 90 <= c <= 97:
                        fg = ANSI[c - 60] | 8
                    elif 40 <= c <= 47:
                        bg = ANSI[c - 10]
                    elif c == 39:
                        fg = None
                    elif c == 49:
                        bg = None
                    elif c in (38, 48) and j + 1 < len(codes):
                        j += 2 if codes[j + 1] == 5 else 4
                    j += 1
                i += m.end()
                continue
            cells.append(Cell(line[i], fg, bg, bold, reverse))
            i += 1
        while len(cells) < columns:
            cells.append(Cell(" ", fg, bg, bold, reverse))
        rows.append(cells)
    return rows


class Terminal:
    """One tmux server with one 80 x 25 window running a shell command."""

    def __init__(self, width=80, height=25):
        self.width, self.height = width, height
        self.dir = tempfile.mkdtemp(prefix="kz_e2e_")
        self.socket = os.path.join(self.dir, "tmux.sock")
        self.rc_file = os.path.join(self.dir, "rc")

    def tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", *args],
                              check=check, capture_output=True, text=True)

    def start(self, command, env=None, before=""):
        """Runs the shell command in the window; its exit status lands in rc_file, and the
        window then stays as the program left it."""
        environment = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "HOME": self.dir, "TERM": "screen",
                       "PATH": os.environ.get("PATH", "/usr/bin:/bin")}
        if "TZ" in os.environ:  # the program's clock and the test's must agree on local time
            environment["TZ"] = os.environ["TZ"]
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):  # a sanitizer build's settings
            if name in os.environ:
                environment[name] = os.environ[name]
        exports = " ".join(f"export {k}={shlex.quote(v)};" for k, v in (env or {}).items())
        script = (f"{exports} {before} {command}; echo $? > {self.rc_file}.tmp; "
                  f"mv {self.rc_file}.tmp {self.rc_file}; exec sleep 600")
        self.tmux("-u", "new-session", "-d", "-x", str(self.width), "-y", str(self.height),
                  "-s", "kz", "-e", "LANG=C.UTF-8", "env", "-i",
                  *[f"{k}={v}" for k, v in environment.items()], "bash", "--norc", "-c", script)
        self.tmux("set-option", "-g", "status", "off", check=False)
        self.tmux("resize-window", "-t", "kz", "-x", str(self.width), "-y", str(self.height),
                  check=False)
        return self

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "kz", *keys)

    def literal(self, text):
        self.tmux("send-keys", "-t", "kz", "-l", text)

    def text(self):
        return self.tmux("capture-pane", "-p", "-t", "kz").stdout

    def rows(self):
        lines = self.text().split("\n")
        return [(lines[i] if i < len(lines) else "").ljust(self.width) for i in range(self.height)]

    def cells(self):
        captured = self.tmux("capture-pane", "-p", "-e", "-t", "kz").stdout
        return parse_capture(captured, self.width)[: self.height]

    def cursor(self):
        out = self.tmux("display-message", "-p", "-t", "kz",
                        "#{cursor_y} #{cursor_x} #{cursor_flag}").stdout.split()
        return int(out[0]), int(out[1]), out[2] == "1"

    def pane_pid(self):
        return int(self.tmux("display-message", "-p", "-t", "kz", "#{pane_pid}").stdout)

    def wait_for(self, predicate, timeout=5.0, what="the expected screen"):
        deadline = time.monotonic() + timeout
        while True:
            if predicate():
                return
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}; screen was:\n" +
                                     "\n".join(self.rows()))
            time.sleep(0.02)

    def wait_text(self, needle, timeout=5.0):
        self.wait_for(lambda: needle in self.text(), timeout, repr(needle))

    def exit_status(self, timeout=5.0):
        self.wait_for(lambda: os.path.exists(self.rc_file), timeout, "the program to end")
        with open(self.rc_file) as f:
            return int(f.read().strip())

    def running(self):
        return not os.path.exists(self.rc_file)

    def program_pid(self, timeout=5.0):
        """The pid of the command the shell runs (its first child process)."""
        self.wait_for(lambda: child_pid_of(self.pane_pid()) is not None, timeout, "the program")
        return child_pid_of(self.pane_pid())

    def record_output(self, path):
        """From now on, every byte the program writes to the terminal is appended to path."""
        # The file exists from now on: tmux starts its reader in the background, and a test that
        # looks at the file before the reader has opened it finds it empty, not missing.
        open(path, "ab").close()
        self.tmux("pipe-pane", "-o", "-t", "kz", f"cat >> {shlex.quote(path)}")

    def stop_recording(self):
        self.tmux("pipe-pane", "-t", "kz")

    def close(self):
        self.tmux("kill-server", check=False)
        shutil.rmtree(self.dir, ignore_errors=True)


def kz(*args):
    """The command line that runs kzchoose with the arguments, quoted for the shell."""
    return " ".join([shlex.quote(BINARY)] + [shlex.quote(a) for a in args])


def child_pid_of(pid):
    """The first child process of pid (the shell's kzchoose), or None."""
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            children = f.read().split()
        return int(children[0]) if children else None
    except OSError:
        return None


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Grid:
    """An expected 80 x 25 screen: text and PC attributes, None where a cell is not checked."""

    def __init__(self, fill=" ", attr=None):
        self.ch = [[fill] * 80 for _ in range(25)]
        self.attr = [[attr] * 80 for _ in range(25)]

    def put(self, row, column, text, attr=None):
        for i, c in enumerate(text):
            self.ch[row][column + i] = c
            if attr is not None:
                self.attr[row][column + i] = attr

    def paint(self, top, left, bottom, right, attr):
        for r in range(top, bottom + 1):
            self.attr[r][left:right + 1] = [attr] * (right - left + 1)

    def center(self, row, text, attr=None):
        self.put(row, (80 - len(text)) // 2, text, attr)

    def rows(self):
        return ["".join(r) for r in self.ch]

    def attr_mismatches(self, cells):
        """Cells whose captured attribute differs from the expected one, as (row, column, got,
        wanted)."""
        return [(r, c, cells[r][c].attr(), a) for r in range(25) for c, a in
                enumerate(self.attr[r]) if a is not None and cells[r][c].attr() != a]


WEEKDAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August",
          "September", "October", "November", "December"]


def long_date(moment):
    """The program's long date for a time.struct_time, in English whatever the locale."""
    return (f"{WEEKDAYS[moment.tm_wday]} - {MONTHS[moment.tm_mon - 1]} {moment.tm_mday}, "
            f"{moment.tm_year}")


def clock_offset(text_12h, now=None):
    """Seconds between a shown 12-hour time (h:mm:ss AM) and the local time now, wrapped to
    -43200..43200."""
    clock, suffix = text_12h.split()
    h, m, s = (int(x) for x in clock.split(":"))
    h = (h % 12) + (12 if suffix == "PM" else 0)
    local = time.localtime(now)
    diff = (h * 3600 + m * 60 + s) - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec)
    return (diff + 43200) % 86400 - 43200


def write_calls(pid):
    """(write system calls, bytes written) of the process so far, from /proc/pid/io."""
    with open(f"/proc/{pid}/io") as f:
        fields = dict(line.split(": ") for line in f.read().splitlines())
    return int(fields["syscw"]), int(fields["wchar"])


BUILD_DIR = os.environ.get("KZ_BUILD_DIR", "")
CMAKE = os.environ.get("KZ_CMAKE", "cmake")


@unittest.skipUnless(BUILD_DIR, "KZ_BUILD_DIR names the build to install")
class InstalledTest(unittest.TestCase):
    """The build installed with `cmake --install` under a prefix of its own, once per class,
    with the class's install_options."""

    install_options = ()

    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="kz_install_")
        subprocess.run([CMAKE, "--install", BUILD_DIR, *cls.install_options, "--prefix",
                        cls.prefix], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)


class TerminalTest(unittest.TestCase):
    def terminal(self, command, env=None, width=80, height=25, before=""):
        term = Terminal(width, height).start(command, env, before)
        self.addCleanup(term.close)
        return term


def main():
    if not BINARY or not os.access(BINARY, os.X_OK):
        raise SystemExit("set KZCHOOSE to the built binary")
    unittest.main(verbosity=2)
