#!/usr/bin/env python3
"""The Windows build under Wine beside the POSIX build, both in tmux at 80 x 25: the time from
start to the first painted menu, the bytes that first paint sends to the terminal, the bytes one
Down key sends, and the CPU of the whole process tree over a few idle seconds. Under Wine the
bytes are what Wine's console renders from kzchoose.exe's WriteConsoleOutputW calls. Measures
only; nothing is compared or written into the tree.

KZCHOOSE is the POSIX binary, KZCHOOSE_EXE the .exe, WINEPREFIX the prefix to run it in."""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

ITEMS = ["T:Tools", "Editor", "Paint Shop", "Compiler", "Linker", "Mail", "Quit"]
RUNS = 5
KEYS = 10
IDLE_SECONDS = 3.0


class Pane:
    def __init__(self, command, env):
        self.dir = tempfile.mkdtemp(prefix="kz_bench_wine_")
        self.socket = os.path.join(self.dir, "tmux.sock")
        self.log = os.path.join(self.dir, "out")
        open(self.log, "w").close()
        environment = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "TERM": "screen",
                       "HOME": self.dir, "PATH": "/usr/bin:/bin", **env}
        script = "exec env -i " + " ".join(
            shlex.quote(f"{k}={v}") for k, v in environment.items()) + " " + command
        # The pane starts with a shell that waits for the recording to be set up.
        self.tmux("new-session", "-d", "-x", "80", "-y", "25", "-s", "kz",
                  f"read _; {script}")
        self.tmux("set-option", "-g", "status", "off")
        self.tmux("pipe-pane", "-o", "-t", "kz", f"cat >> {shlex.quote(self.log)}")

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", *args],
                              capture_output=True, text=True, check=False)

    def go(self):
        self.tmux("send-keys", "-t", "kz", "Enter")

    def bytes_out(self):
        return os.path.getsize(self.log)

    def cells(self):
        return self.tmux("capture-pane", "-p", "-e", "-t", "kz").stdout.split("\n")

    def bar_on_row(self, row):
        """The bar's background (white: SGR 47) stands on the row."""
        lines = self.cells()
        return row < len(lines) and "47m" in lines[row]

    def pids(self):
        pane = int(self.tmux("display-message", "-p", "-t", "kz", "#{pane_pid}").stdout)
        found, todo = [], [pane]
        while todo:
            pid = todo.pop()
            found.append(pid)
            try:
                with open(f"/proc/{pid}/task/{pid}/children") as f:
                    todo += [int(c) for c in f.read().split()]
            except OSError:
                pass
        return found

    def close(self):
        self.tmux("kill-server")
        shutil.rmtree(self.dir, ignore_errors=True)


def cpu_seconds(pids):
    total = 0.0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except OSError:
            pass
    return total


def wait(predicate, timeout=30.0):
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            raise SystemExit("timed out")
        time.sleep(0.005)


def measure(name, command, env):
    paints, first_bytes, key_bytes, idle = [], [], [], []
    for run in range(RUNS):
        pane = Pane(command, env)
        try:
            time.sleep(0.2)
            started = time.monotonic()
            pane.go()
            wait(lambda: pane.bar_on_row(8))
            paints.append(time.monotonic() - started)
            time.sleep(0.3)
            first_bytes.append(pane.bytes_out())
            if run == 0:
                pids = pane.pids()
                before = cpu_seconds(pids)
                time.sleep(IDLE_SECONDS)
                idle.append(cpu_seconds(pids) - before)
            for k in range(KEYS):
                before = pane.bytes_out()
                pane.tmux("send-keys", "-t", "kz", "Down" if k % 2 == 0 else "Up")
                wait(lambda: pane.bar_on_row(9 if k % 2 == 0 else 8))
                time.sleep(0.1)
                key_bytes.append(pane.bytes_out() - before)
        finally:
            pane.close()
    paints.sort()
    print(f"{name:8} first paint {paints[len(paints) // 2] * 1000:7.1f} ms median "
          f"(min {paints[0] * 1000:.1f}, max {paints[-1] * 1000:.1f}); "
          f"first paint {sorted(first_bytes)[len(first_bytes) // 2]} bytes; "
          f"per key {sum(key_bytes) / len(key_bytes):.0f} bytes "
          f"(min {min(key_bytes)}, max {max(key_bytes)}); "
          f"idle CPU {idle[0] / IDLE_SECONDS * 100:.2f} % over {IDLE_SECONDS:.0f} s")


def main():
    posix = os.environ.get("KZCHOOSE", "")
    exe = os.environ.get("KZCHOOSE_EXE", "")
    prefix = os.environ.get("WINEPREFIX", "")
    if not (posix and exe and prefix):
        raise SystemExit("set KZCHOOSE, KZCHOOSE_EXE and WINEPREFIX")
    args = " ".join(shlex.quote(a) for a in ["MENU", *ITEMS])
    measure("POSIX", f"{shlex.quote(posix)} {args}", {})
    wine_env = {"WINEPREFIX": prefix, "WINEDEBUG": "-all"}
    # A running wine server, as in a session where Windows programs ran before.
    subprocess.run(["wineserver", "-p"], env={**os.environ, **wine_env}, check=False)
    try:
        measure("Wine", f"wine {shlex.quote(exe)} {args}", wine_env)
    finally:
        subprocess.run(["wineserver", "-k"], env={**os.environ, **wine_env}, check=False)


if __name__ == "__main__":
    sys.exit(main())
