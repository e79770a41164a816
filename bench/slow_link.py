#!/usr/bin/env python3
"""A yes/no question over a slow link: kzchoose ASK next to dialog --yesno, each run through
the end-to-end tests' relay (tests/e2e/relay.py), which holds what the terminal sends for 0, 150
or 600 ms, or drops its cursor-position reports (a terminal that never answers). The terminal
is a pseudo-terminal of this script's own at 80 x 25 that answers a cursor-position query at
once. The figure is the time from the program's start to the question's last word passing the
relay on its way to the screen, the median of ROUNDS runs, the programs interleaved. Measures
only: it asserts nothing."""

import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

ROUNDS = 7
HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(HERE, "..", "tests", "e2e")
RELAY = os.path.join(E2E, "relay.py")
# The pty helpers that the end-to-end tests use too (no cache left in their folder).
sys.dont_write_bytecode = True
sys.path.insert(0, E2E)
from pty_run import QueryAnswers, open_pty, terminal_environment  # noqa: E402
BINARY = os.environ.get("KZCHOOSE", "")
QUESTION = "Deploy now?"
LINKS = [("0 ms", 0.0, False), ("150 ms", 0.15, False), ("600 ms", 0.6, False),
         ("no replies", 0.0, True)]


def programs():
    out = [("kzchoose", [BINARY, "ASK", QUESTION + " ", "YN", "DEFAULT=N", "TIMEOUT=3"], b"y")]
    dialog = "/usr/bin/dialog"
    if os.access(dialog, os.X_OK):
        out.append(("dialog", [dialog, "--yesno", QUESTION, "0", "0"], b"\r"))
    return out


def run_once(argv, delay, drop, yes_key):
    """Milliseconds from the start to the question on its way to the screen, or None."""
    master, slave = open_pty()
    answers = QueryAnswers(master)
    log = tempfile.NamedTemporaryFile(prefix="kz_link_", delete=False)
    log.close()
    env = terminal_environment("xterm-256color", HOME=tempfile.gettempdir())
    how = ["--delay", str(delay)] + (["--drop-replies"] if drop else [])
    relay = subprocess.Popen([sys.executable, RELAY, *how, "--log", log.name,
                              "--mark", QUESTION.split()[-1], "--", *argv],
                             stdin=slave, stdout=slave, stderr=subprocess.DEVNULL, env=env,
                             start_new_session=True)
    os.close(slave)
    marked = None
    answered = False
    deadline = time.monotonic() + 8
    try:
        while relay.poll() is None and time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.05)
            if ready:
                try:
                    data = os.read(master, 65536)
                except OSError:
                    break
                answers.feed(data)
            if marked is None:
                with open(log.name) as f:
                    for line in f:
                        what, ms = line.split()
                        if what == "mark":
                            marked = float(ms)
            if marked is not None and not answered:
                os.write(master, yes_key)
                answered = True
    finally:
        if relay.poll() is None:
            relay.kill()
        relay.wait()
        os.close(master)
        os.unlink(log.name)
    return marked


def main():
    if not BINARY:
        sys.exit("slow_link.py: set KZCHOOSE to the binary")
    progs = programs()
    figures = {(name, link): [] for name, _, _ in progs for link, _, _ in LINKS}
    for _ in range(ROUNDS):
        for link, delay, drop in LINKS:
            for name, argv, yes_key in progs:
                figures[(name, link)].append(run_once(argv, delay, drop, yes_key))
    print(f"Start to the question on the screen, ms (median of {ROUNDS}; link = what the "
          "terminal sends held back)")
    print(f"{'link':<14}" + "".join(f"{name:>12}" for name, _, _ in progs))
    for link, _, _ in LINKS:
        row = f"{link:<14}"
        for name, _, _ in progs:
            values = [v for v in figures[(name, link)] if v is not None]
            row += f"{statistics.median(values):>12.1f}" if values else f"{'n/a':>12}"
        print(row)


if __name__ == "__main__":
    main()
