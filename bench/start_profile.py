#!/usr/bin/env python3
"""Where the start of a three-item menu goes, up to its first paint, on an 80 x 25
pseudo-terminal: the system calls made before the first write to the terminal (strace), the
dynamic loader's own account (LD_DEBUG=statistics), the page faults of a run, and a CPU profile
over many runs by library and by function (perf, software clock: it works in a virtual machine
too). Each tool is used when it is installed and skipped otherwise. Measures only: it asserts
nothing. KZCHOOSE names the binary; KZ_PROFILE_RUNS the runs for perf (200)."""

import collections
import os
import re
import resource
import select
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from pty_run import COLUMNS, ROWS, QueryAnswers, open_pty  # noqa: E402

BINARY = os.environ.get("KZCHOOSE", "")
RUNS = int(os.environ.get("KZ_PROFILE_RUNS", "200"))
MENU = ["MENU", "T:Tools", "Editor", "Paint Shop", "Compiler"]
ENVIRONMENT = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
               "HOME": "/tmp", "PATH": "/usr/bin:/bin"}


def run_on_pty(argv, env=None, quiet=0.05):
    """Runs argv on a pty of its own until its output rests for quiet seconds, then Esc ends
    it; gives its standard error (the pty is its terminal, stderr a pipe) and the wait status."""
    master, slave = open_pty(ROWS, COLUMNS)
    answers = QueryAnswers(master, ROWS)
    err_r, err_w = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.setsid()
        os.close(master)
        os.close(err_r)
        fd = os.open(os.ttyname(slave), os.O_RDWR)
        for target in (0, 1):
            os.dup2(fd, target)
        os.dup2(err_w, 2)
        os.execve(argv[0], argv, env or ENVIRONMENT)
    os.close(slave)
    os.close(err_w)
    err = bytearray()
    sent = False
    open_fds = [master, err_r]
    while open_fds:
        ready, _, _ = select.select(open_fds, [], [], quiet)
        if not ready:
            if sent:
                break
            os.write(master, b"\x1b")
            sent = True
            continue
        for fd in ready:
            try:
                data = os.read(fd, 65536)
            except OSError:
                data = b""
            if not data:
                open_fds.remove(fd)
            elif fd == master:
                answers.feed(data)
            else:
                err += data
    _, status = os.waitpid(pid, 0)
    os.close(master)
    os.close(err_r)
    return bytes(err), status


def system_calls():
    """The system calls before the first write to the terminal, by name."""
    with tempfile.NamedTemporaryFile(prefix="kz_strace_", delete=False) as f:
        trace = f.name
    run_on_pty(["/usr/bin/strace", "-o", trace, BINARY, *MENU])
    counts = collections.Counter()
    with open(trace) as f:
        for line in f:
            name = line.split("(", 1)[0].strip()
            if name == "write" and re.match(r"write\(3,", line):
                break
            counts[name] += 1
    os.unlink(trace)
    print(f"== System calls before the first paint: {sum(counts.values())}")
    for name, n in counts.most_common():
        print(f"  {n:4}  {name}")
    print()


def loader_statistics():
    err, _ = run_on_pty([BINARY, *MENU], dict(ENVIRONMENT, LD_DEBUG="statistics"))
    print("== The dynamic loader (LD_DEBUG=statistics)")
    for line in err.decode(errors="replace").splitlines():
        if ":" in line:
            print("  " + line.split(":", 1)[1].strip())
    print()


def page_faults():
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    run_on_pty([BINARY, *MENU])
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    print(f"== One run to its end: {after.ru_minflt - before.ru_minflt} minor page faults\n")


def cpu_profile():
    """perf over RUNS runs: the share of each library and the functions that cost most."""
    with tempfile.TemporaryDirectory(prefix="kz_perf_") as folder:
        data = os.path.join(folder, "perf.data")
        driver = os.path.join(folder, "runs.py")
        with open(driver, "w") as f:
            f.write("import sys\nsys.path.insert(0, %r)\n" % os.path.dirname(os.path.abspath(
                __file__)))
            f.write("import start_profile as p\nfor _ in range(%d):\n    p.run_on_pty(%r)\n"
                    % (RUNS, [BINARY, *MENU]))
        subprocess.run(["perf", "record", "-q", "-F", "20000", "-e", "cpu-clock", "-o", data,
                        "--", sys.executable, driver], check=False, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        comm = os.path.basename(BINARY)[:15]
        for sort, title, count in (("comm,dso", "by library", 8),
                                    ("comm,dso,sym", "by function", 25)):
            report = subprocess.run(["perf", "report", "-i", data, "--sort", sort, "--stdio",
                                     "--no-children", "-g", "none"],
                                    capture_output=True, text=True).stdout
            rows = []
            for line in report.splitlines():
                fields = line.split(None, 2)
                if len(fields) == 3 and fields[0].endswith("%") and fields[1] == comm:
                    rows.append((float(fields[0].rstrip("%")), fields[2].strip()))
            print(f"== CPU over {RUNS} whole runs {title} (perf; share of the program's "
                  "samples, its exit included)")
            total = sum(share for share, _ in rows) or 1.0
            for share, what in rows[:count]:
                print(f"  {share / total * 100:5.1f}%  {what[:100]}")
            print()


def main():
    if not BINARY:
        sys.exit("start_profile.py: set KZCHOOSE to the binary")
    if shutil.which("strace"):
        system_calls()
    loader_statistics()
    page_faults()
    if shutil.which("perf"):
        cpu_profile()


if __name__ == "__main__":
    main()
