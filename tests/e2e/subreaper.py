#!/usr/bin/env python3
"""A session leader that is a child subreaper, as some terminal multiplexers and service
managers are: it runs a command (an interactive shell) in a process group of its own in the
foreground of its terminal, and reaps every process that it adopts meanwhile, until the command
ends; then it ends with the command's status.

    subreaper.py command [arg...]"""

import ctypes
import os
import signal
import sys

PR_SET_CHILD_SUBREAPER = 36


def main():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise SystemExit(f"subreaper.py: prctl: {os.strerror(ctypes.get_errno())}")
    command = os.fork()
    if command == 0:
        os.setpgid(0, 0)
        signal.signal(signal.SIGTTOU, signal.SIG_IGN)
        os.tcsetpgrp(0, os.getpid())
        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
        os.execvp(sys.argv[1], sys.argv[1:])
    while True:
        pid, status = os.wait()
        if pid == command:
            raise SystemExit(os.waitstatus_to_exitcode(status) & 0xFF)


if __name__ == "__main__":
    main()
