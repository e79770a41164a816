#!/usr/bin/env python3
"""A slow link between a terminal and a program, as ssh across a continent is one: the program
runs on a pseudo-terminal of the relay's own, its output reaches the terminal at once, and what
the terminal sends (keys and its replies to queries) reaches the program a delay later, or, with
--drop-replies, its cursor-position reports never do (a terminal that does not answer).

    relay.py [--delay SECONDS] [--drop-replies] [--log FILE] [--mark TEXT] -- command [arg...]

With --log, the relay writes to FILE the milliseconds from the program's start to the moment
its output (escape sequences taken out) first holds TEXT ("mark N"), and to each cursor-position
query it sent ("query N"). The window's size is passed on, also when it changes. The relay ends
with the program's status, or 128 + the signal that ended it."""

import argparse
import errno
import heapq
import os
import pty
import re
import select
import signal
import sys
import termios
import time
import tty

# Run inside the tests' terminals with a clean environment: no cache is left in the tree.
sys.dont_write_bytecode = True
from pty_run import CURSOR_QUERY, copy_window_size  # noqa: E402

REPORT = re.compile(rb"\x1b\[\d*;\d*R")
SEQUENCE = re.compile(rb"\x1b(\[[0-?]*[ -/]*[@-~]|[()][0-9A-Za-z]|[^\[()])")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--delay", type=float, default=0.0)
    parser.add_argument("--drop-replies", action="store_true")
    parser.add_argument("--log")
    parser.add_argument("--mark")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    outer_in, outer_out = sys.stdin.fileno(), sys.stdout.fileno()

    log = open(args.log, "w", buffering=1) if args.log else None
    started = time.monotonic()

    def note(what):
        if log:
            log.write(f"{what} {(time.monotonic() - started) * 1000:.1f}\n")

    pid, master = pty.fork()
    if pid == 0:
        try:
            os.execvp(command[0], command)
        finally:
            os._exit(127)
    copy_window_size(outer_in, master)
    signal.signal(signal.SIGWINCH, lambda *_: copy_window_size(outer_in, master))
    saved = None
    if os.isatty(outer_in):
        saved = termios.tcgetattr(outer_in)
        tty.setraw(outer_in)

    pending = []  # (due, order, bytes) from the terminal, on their way to the program
    order = 0
    seen = b""
    marked = False
    status = None
    try:
        while True:
            now = time.monotonic()
            while pending and pending[0][0] <= now:
                data = heapq.heappop(pending)[2]
                try:
                    os.write(master, data)
                except OSError:
                    pass
            timeout = max(0.0, pending[0][0] - now) if pending else 0.5
            try:
                ready, _, _ = select.select([outer_in, master], [], [], timeout)
            except InterruptedError:
                continue
            if master in ready:
                try:
                    data = os.read(master, 65536)
                except OSError as e:
                    data = b"" if e.errno == errno.EIO else None
                if not data:
                    break
                os.write(outer_out, data)
                for _ in range(data.count(CURSOR_QUERY)):
                    note("query")
                if args.mark and not marked:
                    seen = (seen + data)[-65536:]
                    if args.mark.encode() in SEQUENCE.sub(b"", seen):
                        marked = True
                        note("mark")
            if outer_in in ready:
                data = os.read(outer_in, 65536)
                if not data:
                    break
                if args.drop_replies:
                    data = REPORT.sub(b"", data)
                if data:
                    order += 1
                    heapq.heappush(pending, (time.monotonic() + args.delay, order, data))
    finally:
        if saved is not None:
            termios.tcsetattr(outer_in, termios.TCSADRAIN, saved)
        _, status = os.waitpid(pid, 0)
        if log:
            log.close()
    if os.WIFSIGNALED(status):
        return 128 + os.WTERMSIG(status)
    return os.WEXITSTATUS(status)


if __name__ == "__main__":
    sys.exit(main())
