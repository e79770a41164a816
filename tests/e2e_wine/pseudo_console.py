"""kzchoose.exe in a pseudo console, as the terminal hosts of today run a console program: the
test program pseudo_console_host.exe makes the console and relays its VT output here, where
pyte renders it, and the keys back as a terminal sends them. The first process in the console is
pseudo_console_shim.exe, standing where a shell stands: it gives kzchoose.exe the console as its
standard handles and changes the console's size when asked.

pyte belongs to Debian's Python (python3-pyte); a test file that imports this module is run by
that Python (see reexec_with_pyte)."""

import os
import subprocess
import sys
import threading
import time

SYSTEM_PYTHON = "/usr/bin/python3"


def reexec_with_pyte():
    """Runs the calling test file again under the system's Python when this one lacks pyte;
    returns whether pyte can be imported."""
    try:
        import pyte  # noqa: F401
        return True
    except ImportError:
        pass
    if sys.executable != SYSTEM_PYTHON and os.access(SYSTEM_PYTHON, os.X_OK):
        probe = subprocess.run([SYSTEM_PYTHON, "-c", "import pyte"], capture_output=True)
        if probe.returncode == 0:
            sys.stdout.flush()
            os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, *sys.argv])
    return False


HOST = os.environ.get("KZ_CONPTY_HOST", "")
SHIM = os.environ.get("KZ_CONPTY_SHIM", "")
BINARY = os.environ.get("KZCHOOSE", "")

# Keys as a terminal sends them (xterm's forms).
KEYS = {
    "Up": b"\x1b[A", "Down": b"\x1b[B", "Right": b"\x1b[C", "Left": b"\x1b[D",
    "Home": b"\x1b[H", "End": b"\x1b[F", "PgUp": b"\x1b[5~", "PgDn": b"\x1b[6~",
    "F1": b"\x1bOP", "Enter": b"\r", "Esc": b"\x1b", "Backspace": b"\x7f",
}
NAMES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]
# A PC colour number for an ANSI colour number: the map is its own inverse.
PC_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def make_screen(columns, rows):
    import pyte

    class Screen(pyte.Screen):
        """pyte's screen with the bright colours (SGR 90-97, 100-107) as colours of their own:
        pyte 0.8 takes them as the plain colour with bold, and bold then stays for the next
        plain colour."""

        def select_graphic_rendition(self, *attrs):
            plain = []

            def flush():
                if plain:
                    super(Screen, self).select_graphic_rendition(*plain)
                    plain.clear()

            if not attrs:
                super().select_graphic_rendition()
                return
            for a in attrs:
                if 90 <= a <= 97:
                    flush()
                    self.cursor.attrs = self.cursor.attrs._replace(fg="bright" + NAMES[a - 90])
                elif 100 <= a <= 107:
                    flush()
                    self.cursor.attrs = self.cursor.attrs._replace(bg="bright" + NAMES[a - 100])
                else:
                    plain.append(a)
            flush()

        def resize(self, lines=None, columns=None):
            """A new size with what the screen holds kept at its top left, as the console
            keeps its buffer: pyte would drop rows from the top when the screen shrinks, and
            Wine's pseudo console does not draw the screen again after a resize, so its later
            moves would land on other rows than its own."""
            lines, columns = lines or self.lines, columns or self.columns
            for row in [r for r in self.buffer if r >= lines]:
                del self.buffer[row]
            for line in self.buffer.values():
                for x in [x for x in line if x >= columns]:
                    del line[x]
            self.dirty.update(range(lines))
            self.lines, self.columns = lines, columns
            self.set_margins()
            self.cursor.y = min(self.cursor.y, lines - 1)
            self.cursor.x = min(self.cursor.x, columns)

    screen = Screen(columns, rows)
    return screen, pyte.ByteStream(screen)


def pc_colour(name):
    """A pyte colour name as a PC colour number; None for the terminal's default."""
    bright = name.startswith("bright")
    base = name[len("bright"):] if bright else name
    if base not in NAMES:
        return None
    return PC_OF_ANSI[NAMES.index(base)] | (8 if bright else 0)


class Cell:
    __slots__ = ("ch", "fg", "bg", "bold")

    def __init__(self, char):
        self.ch = char.data
        self.fg, self.bg, self.bold = pc_colour(char.fg), pc_colour(char.bg), char.bold

    def attr(self):
        """The PC attribute the cell shows, None where a colour is the terminal's default."""
        if self.fg is None or self.bg is None:
            return None
        return (self.bg << 4) | self.fg


class PseudoConsole:
    """kzchoose.exe with the command tail given (the raw text after the program's name), in a
    pseudo console of columns x rows."""

    def __init__(self, tail, columns=80, rows=25, env=None, stdout_path=None, directory=None,
                 wine_env=None):
        if not (HOST and SHIM and BINARY):
            raise RuntimeError("KZ_CONPTY_HOST, KZ_CONPTY_SHIM and KZCHOOSE name the programs")
        self.columns, self.rows_count = columns, rows
        self.screen, self.stream = make_screen(columns, rows)
        self.recorded = bytearray()
        self.fed = 0
        self.last_byte_at = time.monotonic()
        self.lock = threading.Lock()
        full = {**os.environ, **(wine_env or {}), **(env or {})}
        full["KZ_CONPTY_COMMAND"] = windows_path(SHIM)
        full["KZ_CONPTY_CHILD"] = f"{windows_path(BINARY)} {tail}"
        if stdout_path:
            full["KZ_CONPTY_STDOUT"] = windows_path(stdout_path)
        self.process = subprocess.Popen(["wine", HOST, str(columns), str(rows)], env=full,
                                        cwd=directory, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            chunk = self.process.stdout.read1(65536)
            if not chunk:
                return
            with self.lock:
                self.recorded.extend(chunk)
                self.last_byte_at = time.monotonic()

    def _feed(self):
        with self.lock:
            new = bytes(self.recorded[self.fed:])
            self.fed = len(self.recorded)
        if new:
            self.stream.feed(new)

    def _command(self, line):
        try:
            self.process.stdin.write(line.encode("ascii") + b"\n")
            self.process.stdin.flush()
        except (BrokenPipeError, ValueError):
            pass

    def send(self, data):
        """Bytes for the console's input, as a terminal sends them."""
        self._command("k " + data.hex())

    def keys(self, *names):
        """Named keys (KEYS) and, for any other word, its text."""
        for name in names:
            self.send(KEYS.get(name, name.encode("utf-8")))

    def resize(self, columns, rows, quiet_ms=300):
        """The window to a new size, once what was sent before is shown."""
        self.wait_quiet(quiet_ms)
        self._feed()
        self.screen.resize(rows, columns)
        self.columns, self.rows_count = columns, rows
        self._command(f"r {columns} {rows}")

    def wait_quiet(self, ms=300, timeout=10.0):
        """Until no byte has come for ms milliseconds."""
        deadline = time.monotonic() + timeout
        while True:
            with self.lock:
                since = time.monotonic() - self.last_byte_at
            if since * 1000 >= ms:
                self._feed()
                return
            if time.monotonic() > deadline:
                raise AssertionError(f"no quiet of {ms} ms in {timeout} s:\n" + self.text())
            time.sleep(min(0.02, ms / 4000))

    def wait_for(self, predicate, timeout=10.0, what="the condition"):
        deadline = time.monotonic() + timeout
        while True:
            self._feed()
            if predicate():
                return
            if time.monotonic() > deadline:
                raise AssertionError(f"{what} not seen in {timeout} s:\n" + self.text())
            time.sleep(0.02)

    def wait_text(self, text, timeout=10.0):
        self.wait_for(lambda: text in self.text(), timeout, repr(text))

    def exit_code(self, timeout=10.0):
        """The program's exit code (its low 8 bits, as Wine hands it on), once it ended and its
        last output is shown."""
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"still running after {timeout} s:\n" + self.text())
        self.reader.join(2)
        self._feed()
        return code

    def display(self):
        return list(self.screen.display)

    def text(self):
        return "\n".join(self.display())

    def cells(self):
        return [[Cell(self.screen.buffer[r][c]) for c in range(self.columns)]
                for r in range(self.rows_count)]

    def cursor(self):
        return self.screen.cursor.y, self.screen.cursor.x, not self.screen.cursor.hidden

    def close(self):
        # The end of the commands ends what still runs in the console; the host follows.
        try:
            self.process.stdin.close()
        except OSError:
            pass
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait(10)
        self.reader.join(2)
        self.process.stdout.close()
