"""A program on a pseudo-terminal of our own, the pieces that the end-to-end tests and the
benchmarks share: the window's size, a terminal's answers to cursor-position queries, reading
what is there, whether the process sleeps in its key wait, and PtyRun, the real binary as a
direct child with the pty as its controlling terminal. The bench scripts import it through a
sys.path entry for this folder; nothing here asserts, it only runs and reads."""

import fcntl
import os
import platform
import pty
import resource
import select
import signal
import struct
import termios
import threading
import time

ROWS, COLUMNS = 25, 80
CURSOR_QUERY = b"\x1b[6n"


def cursor_report(row, column=1):
    """A terminal's answer to a cursor-position query (1-based, as the terminal counts)."""
    return b"\x1b[%d;%dR" % (row, column)


def set_window(fd, rows, columns):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


def copy_window_size(source, target):
    try:
        size = fcntl.ioctl(source, termios.TIOCGWINSZ, b"\0" * 8)
        fcntl.ioctl(target, termios.TIOCSWINSZ, size)
    except OSError:
        pass


def open_pty(rows=ROWS, columns=COLUMNS):
    """(master, slave) of a new pty with the window's size set."""
    master, slave = os.openpty()
    set_window(slave, rows, columns)
    return master, slave


def terminal_environment(term="xterm", **extra):
    """The environment of a run in a UTF-8 terminal of the type given, nothing else inherited
    but PATH."""
    environment = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "TERM": term,
                   "PATH": os.environ.get("PATH", "/usr/bin:/bin")}
    environment.update(extra)
    return environment


class QueryAnswers:
    """Answers every cursor-position query in a program's output at once, as a terminal does,
    at the bottom-left of the window; a query cut between two reads is answered too."""

    def __init__(self, master, row=ROWS):
        self.master = master
        self.report = cursor_report(row)
        self.tail = b""

    def feed(self, data):
        seen = self.tail + data
        for _ in range(seen.count(CURSOR_QUERY)):
            os.write(self.master, self.report)
        # What may still become a query with the next read; a whole one is never kept.
        self.tail = seen[-(len(CURSOR_QUERY) - 1):] if not seen.endswith(CURSOR_QUERY) else b""


def read_ready(fd, gap=0.0):
    """Every byte that comes with no pause longer than gap seconds (0: what is there now), up
    to the other side's close (EOF, or EIO on a pty's master)."""
    out = b""
    while select.select([fd], [], [], gap)[0]:
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
    return out


# The system call numbers of poll and ppoll, by machine.
_POLL_CALLS = {"x86_64": {7: "poll", 271: "ppoll"}, "aarch64": {73: "ppoll"},
               "i686": {168: "poll", 309: "ppoll"}}


def process_state(pid):
    """The process's state letter (R, S, T, Z...) from /proc."""
    with open(f"/proc/{pid}/stat") as f:
        return f.read().rsplit(")", 1)[1].split()[0]


def sleeps_in_poll(pid):
    """True while the process sleeps in poll or ppoll for a while, as in a key wait; a poll
    with no time-out (a look at what is there, as the type-ahead flush makes) is no wait."""
    try:
        with open(f"/proc/{pid}/syscall") as f:
            fields = f.read().split()
        state = process_state(pid)
    except (OSError, IndexError):
        return False
    if state != "S" or len(fields) < 4 or not fields[0].isdigit():
        return False
    calls = _POLL_CALLS.get(platform.machine())
    if calls is None:
        # Another machine: the kernel's wait channel names the poll.
        try:
            with open(f"/proc/{pid}/wchan") as f:
                return "poll" in f.read()
        except OSError:
            return False
    name = calls.get(int(fields[0]))
    if name == "poll":
        return int(fields[3], 16) != 0
    return name == "ppoll"


def wait_until(predicate, what, timeout=5.0):
    """Polls the predicate until it holds; AssertionError naming what at the deadline."""
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.01)


class PtyRun:
    """A program with a pty as its controlling terminal and standard descriptors. A reader
    thread keeps the terminal drained (and answers cursor-position queries at the bottom-left)
    until stop_reading()."""

    def __init__(self, binary, args, env=None, ignore=(), nofile=None, stdout_reader_gone=False,
                 setup=None, job_control=False):
        """job_control: the program runs as a job control shell runs a command, in a process
        group of its own in the foreground, under a session leader that waits for it; without
        it the program leads the session itself, and nobody could continue it once stopped."""
        environment = terminal_environment(**(env or {}))
        if job_control:
            told, tell = os.pipe()
        self.pid, self.master = pty.fork()
        self.waited = self.pid
        if self.pid == 0:
            try:
                if job_control:
                    os.close(told)
                    self._become_a_job(tell)
                set_window(0, ROWS, COLUMNS)
                resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
                # Start from the defaults (Python itself ignores some), then ignore as asked, as
                # a shell's trap '' does.
                for number in range(1, signal.NSIG):
                    if number not in (signal.SIGKILL, signal.SIGSTOP):
                        try:
                            signal.signal(number, signal.SIG_DFL)
                        except (OSError, ValueError):
                            pass
                for number in ignore:
                    signal.signal(number, signal.SIG_IGN)
                if stdout_reader_gone:
                    # Standard output is a pipe whose reader has already gone.
                    reader, writer = os.pipe()
                    os.close(reader)
                    os.dup2(writer, 1)
                    os.close(writer)
                if setup is not None:
                    setup()
                # Only the three standard descriptors, as a shell hands them over.
                os.closerange(3, 65536)
                if nofile is not None:
                    resource.setrlimit(resource.RLIMIT_NOFILE, (nofile, nofile))
                os.execve(binary, [binary, *args], environment)
            finally:
                os._exit(127)
        if job_control:
            os.close(tell)
            with os.fdopen(told, "rb") as f:
                self.pid = int(f.read().decode())
        self.output = bytearray()
        self.lock = threading.Lock()
        self.reading = True
        self.status = None
        self.answers = QueryAnswers(self.master)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    @staticmethod
    def _become_a_job(tell):
        """In the session leader: forks the job and, there, returns to start the program; the
        leader tells the job's pid and ends as the job ended, as a shell's status tells it."""
        job = os.fork()
        if job == 0:
            os.close(tell)
            os.setpgid(0, 0)
            signal.signal(signal.SIGTTOU, signal.SIG_IGN)
            os.tcsetpgrp(0, os.getpid())
            return
        for number in (signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGTERM):
            signal.signal(number, signal.SIG_IGN)
        os.write(tell, str(job).encode())
        os.close(tell)
        _, status = os.waitpid(job, 0)
        if os.WIFSIGNALED(status):
            signal.signal(os.WTERMSIG(status), signal.SIG_DFL)
            os.kill(os.getpid(), os.WTERMSIG(status))
        os._exit(os.WEXITSTATUS(status) if os.WIFEXITED(status) else 127)

    def _read(self):
        while self.reading:
            ready, _, _ = select.select([self.master], [], [], 0.02)
            if not ready:
                continue
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            with self.lock:
                self.output += data
            self.answers.feed(data)

    def stop_reading(self):
        self.reading = False
        self.thread.join()

    def hang_up(self):
        """The terminal goes away: its master side is closed."""
        self.stop_reading()
        os.close(self.master)
        self.master = None

    def seen(self):
        with self.lock:
            return bytes(self.output)

    def wait_output(self, needle, timeout=5.0):
        try:
            wait_until(lambda: needle in self.seen(), repr(needle), timeout)
        except AssertionError:
            raise AssertionError(f"timed out waiting for {needle!r}; got {self.seen()!r}") \
                from None

    def wait_key_wait(self, timeout=5.0):
        """Until the program sleeps in its wait for a key: a key sent from then on is read as
        typed, never thrown away with the type-ahead."""
        def waiting():
            if self.poll() is not None:
                raise AssertionError("ended before its key wait")
            return sleeps_in_poll(self.pid)
        wait_until(waiting, "its key wait", timeout)

    def poll(self):
        if self.status is None:
            pid, status = os.waitpid(self.waited, os.WNOHANG)
            if pid == self.waited:
                self.status = status
        return self.status

    def end(self, timeout=3.0):
        """('exit', code) or ('signal', number), or None when it still runs at the deadline."""
        deadline = time.monotonic() + timeout
        while self.poll() is None:
            if time.monotonic() > deadline:
                return None
            time.sleep(0.01)
        if os.WIFSIGNALED(self.status):
            return ("signal", os.WTERMSIG(self.status))
        return ("exit", os.WEXITSTATUS(self.status))

    def modes(self):
        """The terminal's modes (the pty's master shows the slave's)."""
        return termios.tcgetattr(self.master)

    def close(self):
        if self.poll() is None:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.waited, 0)
        if self.reading:
            self.stop_reading()
        if self.master is not None:
            os.close(self.master)
            self.master = None
