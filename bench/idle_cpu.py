#!/usr/bin/env python3
"""What a waiting kzchoose costs in a real terminal (tmux at 80 x 25): CPU, wakeups and writes
over a few idle seconds for ASK, MENU and MENU with KZSAV, all watched at once; then the bytes
and write calls one Down key in a menu sends to the terminal. Measures only; it reads /proc and
drives tmux, and never changes the program or the tree."""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

BINARY = os.environ.get("KZCHOOSE", "")
IDLE_SECONDS = 3.0
ITEMS = ["T:Tools", "Editor", "Paint Shop", "Compiler", "Linker", "Mail", "Quit"]


class Pane:
    """One tmux server with one 80 x 25 pane whose process is kzchoose itself (exec)."""

    def __init__(self, args, env=None):
        self.dir = tempfile.mkdtemp(prefix="kz_bench_")
        self.socket = os.path.join(self.dir, "tmux.sock")
        conf = os.path.join(self.dir, "tmux.conf")
        with open(conf, "w") as f:
            f.write("set -g status off\n")
        self.conf = conf
        environment = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "TERM": "screen",
                       "HOME": self.dir, "PATH": "/usr/bin:/bin", **(env or {})}
        command = "exec env -i " + " ".join(
            shlex.quote(f"{k}={v}") for k, v in environment.items()) + " " + " ".join(
            shlex.quote(a) for a in [BINARY, *args])
        self.tmux("-u", "new-session", "-d", "-x", "80", "-y", "25", "-s", "kz", command)

    def tmux(self, *args, check=True):
        server_env = {k: v for k, v in os.environ.items() if k != "TMUX"}
        return subprocess.run(["tmux", "-S", self.socket, "-f", self.conf, *args], check=check,
                              capture_output=True, text=True, env=server_env)

    def text(self):
        return self.tmux("capture-pane", "-p", "-t", "kz", check=False).stdout

    def pid(self):
        return int(self.tmux("display-message", "-p", "-t", "kz", "#{pane_pid}").stdout)

    def wait_text(self, needle, timeout=5.0):
        deadline = time.monotonic() + timeout
        while needle not in self.text():
            if time.monotonic() > deadline:
                raise RuntimeError(f"timed out waiting for {needle!r}:\n{self.text()}")
            time.sleep(0.02)

    def close(self):
        self.tmux("kill-server", check=False)
        shutil.rmtree(self.dir, ignore_errors=True)


def sample(pid):
    """CPU (ns on the CPU from schedstat, and utime+stime ticks), context switches and writes of
    every thread of the process so far."""
    cpu_ns = ticks = voluntary = involuntary = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        base = f"/proc/{pid}/task/{task}"
        with open(f"{base}/schedstat") as f:
            cpu_ns += int(f.read().split()[0])
        with open(f"{base}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        ticks += int(fields[11]) + int(fields[12])
        with open(f"{base}/status") as f:
            for line in f:
                if line.startswith("voluntary_ctxt_switches:"):
                    voluntary += int(line.split()[1])
                elif line.startswith("nonvoluntary_ctxt_switches:"):
                    involuntary += int(line.split()[1])
    with open(f"/proc/{pid}/io") as f:
        io = dict(line.split(": ") for line in f.read().splitlines())
    return {"cpu_ns": cpu_ns, "ticks": ticks, "voluntary": voluntary,
            "involuntary": involuntary, "writes": int(io["syscw"]), "bytes": int(io["wchar"])}


def difference(after, before):
    return {k: after[k] - before[k] for k in after}


def wait_quiet(pid, quiet=0.3, timeout=5.0):
    """Waits until the process has written nothing for `quiet` seconds."""
    deadline = time.monotonic() + timeout
    last = sample(pid)["writes"]
    still_since = time.monotonic()
    while time.monotonic() - still_since < quiet:
        if time.monotonic() > deadline:
            raise RuntimeError("the program kept writing")
        time.sleep(0.02)
        now = sample(pid)["writes"]
        if now != last:
            last, still_since = now, time.monotonic()


def idle_figures():
    cases = [
        ("ASK \"Q? \" YN, no time-out", ["ASK", "Q? ", "YN"], None, "Q?"),
        ("MENU, no KZSAV", ["MENU", *ITEMS], None, "Paint Shop"),
        ("MENU, KZSAV=x", ["MENU", *ITEMS], {"KZSAV": "x"}, "Paint Shop"),
        ("MENU, KZSAV=x, ACCESSIBLE=1", ["MENU", *ITEMS], {"KZSAV": "x", "ACCESSIBLE": "1"},
         "Paint Shop"),
    ]
    panes = []
    try:
        for name, args, env, ready in cases:
            panes.append((name, Pane(args, env), ready))
        pids = []
        for name, pane, ready in panes:
            pane.wait_text(ready)
            pid = pane.pid()
            with open(f"/proc/{pid}/comm") as f:
                if f.read().strip() != "kzchoose":
                    raise RuntimeError(f"{name}: the pane's process is not kzchoose")
            pids.append(pid)
        for pid in pids:
            wait_quiet(pid)
        before = [sample(pid) for pid in pids]
        started = time.monotonic()
        time.sleep(IDLE_SECONDS)
        after = [sample(pid) for pid in pids]
        seconds = time.monotonic() - started
        print(f"Idle in tmux 80x25, {seconds:.2f} s, all {len(pids)} watched at once")
        print(f"{'case':30} {'cpu us':>8} {'cpu %':>7} {'ticks':>6} {'wakeups':>8} "
              f"{'invol':>6} {'writes':>7} {'bytes':>6}")
        for (name, _, _), b, a in zip(panes, before, after):
            d = difference(a, b)
            print(f"{name:30} {d['cpu_ns'] / 1e3:8.0f} {100 * d['cpu_ns'] / 1e9 / seconds:7.3f} "
                  f"{d['ticks']:6d} {d['voluntary']:8d} {d['involuntary']:6d} "
                  f"{d['writes']:7d} {d['bytes']:6d}")
        print("  cpu us: time on the CPU (schedstat); ticks: utime+stime; wakeups: voluntary "
              "context switches")
    finally:
        for _, pane, _ in panes:
            pane.close()


def down_key_figures(env=None, label="no KZSAV"):
    pane = Pane(["MENU", *ITEMS], env)
    try:
        pane.wait_text("Paint Shop")
        pid = pane.pid()
        wait_quiet(pid)
        first = sample(pid)
        recorded = os.path.join(pane.dir, "after_key.bytes")
        open(recorded, "wb").close()
        pane.tmux("pipe-pane", "-o", "-t", "kz", f"cat >> {shlex.quote(recorded)}")
        time.sleep(0.1)  # the pipe's reader is started by the server; let it come up
        pane.tmux("send-keys", "-t", "kz", "Down")
        deadline = time.monotonic() + 5.0
        while sample(pid)["writes"] == first["writes"]:
            if time.monotonic() > deadline:
                raise RuntimeError("the Down key brought no write")
            time.sleep(0.01)
        wait_quiet(pid)
        d = difference(sample(pid), first)
        time.sleep(0.1)
        pane.tmux("pipe-pane", "-t", "kz")
        seen = os.path.getsize(recorded)
        print(f"One Down key in a menu (tmux 80x25, {label})")
        print(f"  write calls {d['writes']}, bytes written {d['bytes']} (/proc/PID/io); "
              f"bytes tmux received {seen} (pipe-pane)")
        pane.tmux("send-keys", "-t", "kz", "Escape")
    finally:
        pane.close()


def main():
    if not BINARY or not os.access(BINARY, os.X_OK):
        print("idle_cpu.py: set KZCHOOSE to the kzchoose binary", file=sys.stderr)
        return 2
    if shutil.which("tmux") is None:
        print("idle_cpu.py: tmux is not installed; skipped", file=sys.stderr)
        return 0
    idle_figures()
    print()
    down_key_figures()
    down_key_figures({"ACCESSIBLE": "1"}, "ACCESSIBLE=1, the plain list")
    return 0


if __name__ == "__main__":
    sys.exit(main())
