#!/usr/bin/env python3
"""kzchoose next to dialog, whiptail and fzf, all in one run on the same 80 x 25 pseudo-terminal:
first paint (time and bytes), bytes per Down and per PgDn, Esc to exit, idle wake-ups, peak
memory, and the first paint with 3, 300, 10,000 and 100,000 items. Every figure of ours is printed
next to each peer's as a ratio (ours / theirs: below 1 is better). Medians of several rounds,
the programs interleaved so that drift hits all alike. Measures only: it asserts nothing.

The pty side answers a cursor-position query at once, as a terminal does; everything else the
programs send is only counted. A first paint is the first burst of output (no gap of BURST_GAP
seconds inside it), for fzf lasting until its count shows every item read; its time runs from
the spawn to the burst's last byte. A key's bytes are all that follows it until the output has
been quiet for QUIET seconds."""

import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

import resource

# The pty helpers that the end-to-end tests use too (no cache left in their folder).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from pty_run import (COLUMNS, CURSOR_QUERY, ROWS, QueryAnswers, open_pty,  # noqa: E402
                     read_ready)

BINARY = os.environ.get("KZCHOOSE", "")
HELLO = os.environ.get("KZ_HELLO", "")
# The starter that reads the command line from a file and stamps the time of its exec (see
# spawn_stamp.c); without it a run's time starts when this script spawns it.
SPAWN_STAMP = os.environ.get("KZ_SPAWN_STAMP", "")
ROUNDS = int(os.environ.get("KZ_PEER_ROUNDS", "7"))
PAINT_ROUNDS = 3 * ROUNDS
QUIET = 0.25
BURST_GAP = 0.010
IDLE_SECONDS = 1.5
SIZES = [3, 300, 10_000, 100_000]
ITEMS3 = ["Editor", "Paint Shop", "Compiler"]


def now():
    """The clock the starter stamps with."""
    return time.clock_gettime(time.CLOCK_MONOTONIC)


def environment(term):
    return {"TERM": term, "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "HOME": "/tmp",
            "PATH": "/usr/bin:/bin", "NCURSES_NO_UTF8_ACS": "1"}


class Run:
    """One program on its own pty: spawned, read with timestamps, keys written, waited for."""

    def __init__(self, argv, env, stdin_path=None):
        self.stamp = None
        if SPAWN_STAMP:
            self.stamp = tempfile.NamedTemporaryFile(prefix="kz_stamp_", delete=False).name
            with tempfile.NamedTemporaryFile("wb", prefix="kz_args_", delete=False) as f:
                f.write(b"".join(os.fsencode(a) + b"\0" for a in argv))
                self.arguments = f.name
            argv = [SPAWN_STAMP, self.stamp, self.arguments]
        self.master, slave = open_pty(ROWS, COLUMNS)
        self.answers = QueryAnswers(self.master, ROWS)
        name = os.ttyname(slave)
        # The new session's first terminal opened becomes its controlling terminal.
        actions = [(os.POSIX_SPAWN_OPEN, 1, name, os.O_RDWR, 0),
                   (os.POSIX_SPAWN_DUP2, 1, 2),
                   (os.POSIX_SPAWN_OPEN, 0, stdin_path or name, os.O_RDONLY if stdin_path
                    else os.O_RDWR, 0),
                   (os.POSIX_SPAWN_CLOSE, self.master)]
        self.slave = slave
        self.start = now()
        self.pid = os.posix_spawn(argv[0], argv, env, file_actions=actions, setsid=True)
        self.pidfd = os.pidfd_open(self.pid)
        self.bytes = 0
        self.last_byte_at = None
        self.chunks = []  # (time, bytes) of every read
        self.output = bytearray()
        self.cursor_keys = b"\x1b["
        self.exit_status = None
        self.rusage = None
        self.ended_at = None

    def _take(self, data):
        at = now()
        self.bytes += len(data)
        self.last_byte_at = at
        self.chunks.append((at, len(data)))
        self.output += data
        self.answers.feed(data)
        # Application cursor-key mode: the arrows are sent as SS3 sequences then.
        if b"\x1b[?1h" in data:
            self.cursor_keys = b"\x1bO"
        elif b"\x1b[?1l" in data:
            self.cursor_keys = b"\x1b["

    def pump(self, quiet, limit=60.0):
        """Reads until nothing came for quiet seconds (after at least one byte) or the program
        ended; returns the bytes read meanwhile."""
        before = self.bytes
        deadline = now() + limit
        while now() < deadline:
            if self.bytes > before:
                wait = self.last_byte_at + quiet - now()
                if wait <= 0:
                    break
            else:
                wait = 0.05
            ready, _, _ = select.select([self.master, self.pidfd], [], [], wait)
            if self.master in ready:
                try:
                    self._take(os.read(self.master, 65536))
                except OSError:
                    break
            elif self.pidfd in ready:
                self._reap()
                self._drain()
                break
        return self.bytes - before

    def _drain(self):
        data = read_ready(self.master)
        if data:
            self._take(data)

    def _reap(self):
        if self.exit_status is None:
            _, status, self.rusage = os.wait4(self.pid, 0)
            self.ended_at = now()
            self.exit_status = os.waitstatus_to_exitcode(status)

    def started(self):
        """When the program itself started: the starter's stamp, or the spawn."""
        if self.stamp:
            try:
                with open(self.stamp) as f:
                    self.start = int(f.read()) / 1e9
            except (OSError, ValueError):
                pass
            for path in (self.stamp, self.arguments):
                os.unlink(path)
            self.stamp = None
        return self.start

    def first_paint(self, marker=None):
        """(ms from the start, bytes) of the first burst; None when nothing came."""
        if not self.chunks:
            return None
        self.started()
        # A cursor-position query before the paint is no paint: the burst starts after it.
        first = 0
        offset = 0
        while first + 1 < len(self.chunks) and \
                bytes(self.output[offset:offset + self.chunks[first][1]]) == CURSOR_QUERY:
            offset += self.chunks[first][1]
            first += 1
        end, size = self.chunks[first]
        size += offset
        for at, n in self.chunks[first + 1:]:
            if at - end >= BURST_GAP and (marker is None or marker in self.output[:size]):
                break
            end = at
            size += n
        return (end - self.start) * 1e3, size

    def peak_kib(self):
        """The process's peak resident memory so far (VmHWM)."""
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return None

    def key(self, data):
        os.write(self.master, data)
        return now()

    def wakeups(self):
        """Voluntary context switches of the process so far: each is a sleep that ended."""
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("voluntary_ctxt_switches:"):
                    return int(line.split()[1])
        return 0

    def end(self, limit=5.0, key=b"\x1b"):
        """The key (Esc), then the time until the process is gone (None when it stays)."""
        sent = self.key(key)
        deadline = sent + limit
        while self.exit_status is None and now() < deadline:
            ready, _, _ = select.select([self.master, self.pidfd], [], [], 0.05)
            if self.master in ready:
                try:
                    self._take(os.read(self.master, 65536))
                except OSError:
                    pass
            if self.pidfd in ready:
                self._reap()
        took = None if self.exit_status is None else self.ended_at - sent
        self.close()
        return took

    def close(self):
        self.started()
        if self.exit_status is None:
            try:
                os.kill(self.pid, 9)
            except ProcessLookupError:
                pass
            self._reap()
        for fd in (self.master, self.slave, self.pidfd):
            try:
                os.close(fd)
            except OSError:
                pass



class Program:
    def __init__(self, name, argv_for, stdin_for=None, term="xterm-256color", marker_for=None,
                 yes_key=b"\r"):
        self.name = name
        self.yes_key = yes_key
        self.marker_for = marker_for or (lambda items: None)
        self.argv_for = argv_for
        self.stdin_for = stdin_for
        self.term = term

    def spawn(self, items):
        return Run(self.argv_for(items), environment(self.term),
                   self.stdin_for(items) if self.stdin_for else None)


def item_names(n):
    return ITEMS3 if n == 3 else [f"I{i}" for i in range(1, n + 1)]


_item_files = {}


def item_file(items):
    key = len(items)
    if key not in _item_files:
        f = tempfile.NamedTemporaryFile("w", prefix="kz_items_", delete=False)
        f.write("\n".join(items) + "\n")
        f.close()
        _item_files[key] = f.name
    return _item_files[key]


def programs():
    out = [
        Program("kzchoose", lambda items: [BINARY, "MENU", "T:Tools", *items]),
        Program("kzchoose TERM=screen", lambda items: [BINARY, "MENU", "T:Tools", *items],
                term="screen"),
    ]
    static_tinfo = os.environ.get("KZCHOOSE_STATIC_TINFO")
    if static_tinfo and os.access(static_tinfo, os.X_OK):
        # The terminfo library linked in, beside the default that loads the system's.
        out.append(Program("static tinfo", lambda items: [static_tinfo, "MENU", "T:Tools",
                                                         *items]))
    lazy_bind = os.environ.get("KZCHOOSE_LAZY_BIND")
    if lazy_bind and os.access(lazy_bind, os.X_OK):
        # Built without the hardening (no -z now): symbols bound when first called.
        out.append(Program("lazy binding", lambda items: [lazy_bind, "MENU", "T:Tools",
                                                         *items]))
    baseline = os.environ.get("KZCHOOSE_BASELINE")
    if baseline and os.access(baseline, os.X_OK):
        # Another build (an earlier commit's, say), measured in the same rounds.
        out.append(Program("baseline", lambda items: [baseline, "MENU", "T:Tools", *items]))
    dialog = "/usr/bin/dialog"
    whiptail = "/usr/bin/whiptail"
    fzf = "/usr/bin/fzf"

    def tagged(items):
        pairs = []
        for i, item in enumerate(items, 1):
            pairs += [str(i), item]
        return pairs
    if os.access(dialog, os.X_OK):
        out.append(Program("dialog", lambda items: [dialog, "--menu", "Tools", "0", "0", "0",
                                                     *tagged(items)]))
    if os.access(whiptail, os.X_OK):
        out.append(Program("whiptail", lambda items: [whiptail, "--menu", "Tools", "20", "60",
                                                       "10", *tagged(items)]))
    if os.access(fzf, os.X_OK):
        out.append(Program("fzf", lambda items: [fzf], stdin_for=lambda items: item_file(items),
                           marker_for=lambda items: b"%d/%d" % (len(items), len(items))))
    return out


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def measure_main(progs):
    """The three-item menu: every figure, ROUNDS rounds interleaved."""
    figures = {p.name: {k: [] for k in ("paint_ms", "paint_bytes", "down", "pgdn", "esc_ms",
                                         "wakeups", "peak_kib")} for p in progs}
    for _ in range(ROUNDS):
        for p in progs:
            items = item_names(3)
            run = p.spawn(items)
            f = figures[p.name]
            try:
                run.pump(QUIET)
                paint = run.first_paint(p.marker_for(items))
                f["paint_ms"].append(paint and paint[0])
                f["paint_bytes"].append(paint and paint[1])
                before = run.wakeups()
                run.pump(IDLE_SECONDS, limit=IDLE_SECONDS)
                f["wakeups"].append((run.wakeups() - before) / IDLE_SECONDS)
                run.key(run.cursor_keys + b"B")
                f["down"].append(run.pump(QUIET, limit=2.0))
                run.key(b"\x1b[6~")
                f["pgdn"].append(run.pump(QUIET, limit=2.0))
                f["peak_kib"].append(run.peak_kib())
                took = run.end()
                f["esc_ms"].append(None if took is None else took * 1e3)
            finally:
                run.close()
    return {name: {k: median(v) for k, v in f.items()} for name, f in figures.items()}


def measure_growth(progs):
    """The first paint's time with more and more items."""
    times = {p.name: {n: [] for n in SIZES} for p in progs}
    for n in SIZES:
        items = item_names(n)
        for _ in range(ROUNDS):
            for p in progs:
                try:
                    run = p.spawn(items)
                except OSError as e:
                    times[p.name][n].append(None)
                    print(f"  {p.name} with {n} items: {e}", file=sys.stderr)
                    continue
                try:
                    run.pump(QUIET)
                    paint = run.first_paint(p.marker_for(items))
                    if paint is not None and run.exit_status is None:
                        times[p.name][n].append(paint[0])
                finally:
                    run.close()
    return {name: {n: median(v) for n, v in t.items()} for name, t in times.items()}


def measure_paint(progs):
    """The three-item menu's first paint alone, in PAINT_ROUNDS rounds, with a static program
    that writes one line (the floor of any first paint) in the same rounds: first paints are
    short, so more rounds, and the floor drifts with the machine as the programs do."""
    hello = [Program("hello", lambda items: [HELLO])] if HELLO else []
    times = {p.name: [] for p in progs + hello}
    for _ in range(PAINT_ROUNDS):
        for p in progs + hello:
            items = item_names(3)
            run = p.spawn(items)
            try:
                run.pump(QUIET, limit=2.0)
                paint = run.first_paint(p.marker_for(items))
                times[p.name].append(paint and paint[0])
            finally:
                run.close()
    return {name: median(t) for name, t in times.items()}


def question_programs():
    """A yes/no question: kzchoose ASK next to dialog and whiptail --yesno. Each is answered
    with the key that says yes."""
    out = [Program("kzchoose", lambda _: [BINARY, "ASK", "Continue? ", "YN"], yes_key=b"y")]
    for name, size in (("dialog", ["0", "0"]), ("whiptail", ["8", "40"])):
        path = f"/usr/bin/{name}"
        if os.access(path, os.X_OK):
            out.append(Program(name, lambda _, path=path, size=size:
                               [path, "--yesno", "Continue?", *size]))
    return out


def measure_question(progs):
    """First paint (time and bytes), the yes key to the exit, and peak memory."""
    figures = {p.name: {k: [] for k in ("paint_ms", "paint_bytes", "answer_ms", "peak_kib")}
               for p in progs}
    for _ in range(ROUNDS):
        for p in progs:
            run = p.spawn(None)
            f = figures[p.name]
            try:
                run.pump(QUIET)
                paint = run.first_paint()
                f["paint_ms"].append(paint and paint[0])
                f["paint_bytes"].append(paint and paint[1])
                f["peak_kib"].append(run.peak_kib())
                took = run.end(key=p.yes_key)
                f["answer_ms"].append(None if took is None else took * 1e3)
            finally:
                run.close()
    return {name: {k: median(v) for k, v in f.items()} for name, f in figures.items()}


def fmt(value, unit=""):
    if value is None:
        return "n/a"
    if isinstance(value, float) and value < 100 and value != int(value):
        return f"{value:.2f}{unit}"
    return f"{int(round(value))}{unit}"


def ratio(ours, theirs):
    if ours is None or theirs is None or theirs == 0:
        return "n/a" if ours != 0 or theirs is None else "0"
    return f"{ours / theirs:.2f}x"


def print_table(title, rows, ours_name, peer_names, label_width=26):
    print(title)
    header = f"{'':{label_width}}{ours_name:>12}"
    for peer in peer_names:
        header += f"{peer:>12}{'ratio':>8}"
    print(header)
    for label, ours, theirs in rows:
        line = f"{label:{label_width}}{ours:>12}"
        for value, r in theirs:
            line += f"{value:>12}{r:>8}"
        print(line)
    print()


def main():
    if not BINARY:
        sys.exit("peers.py: set KZCHOOSE to the binary")
    # Room for 100,000 items on one command line (the limit is a quarter of the stack limit).
    soft, hard = resource.getrlimit(resource.RLIMIT_STACK)
    want = 256 << 20
    if hard == resource.RLIM_INFINITY or hard >= want:
        resource.setrlimit(resource.RLIMIT_STACK, (want, hard))
    progs = programs()
    ours = progs[0].name
    peers = [p.name for p in progs[1:]]
    print(f"{ROUNDS} rounds, medians; ratio = kzchoose / peer (below 1: kzchoose is better)")
    print("TERM=xterm-256color (erases in the colour set: bce, ech) unless the name says otherwise\n")

    # One unmeasured run of each first, so that no one pays for a cold page cache.
    for p in progs:
        run = p.spawn(item_names(3))
        try:
            run.pump(QUIET, limit=5.0)
        finally:
            run.close()
    paint = measure_paint(progs)
    main_figures = measure_main(progs)
    for p in progs:
        main_figures[p.name]["paint_ms"] = paint[p.name]
    labels = [("first paint, ms", "paint_ms"), ("first paint, bytes", "paint_bytes"),
              ("one Down, bytes", "down"), ("one PgDn, bytes", "pgdn"),
              ("Esc to exit, ms", "esc_ms"), ("idle wake-ups per second", "wakeups"),
              ("peak memory, KiB", "peak_kib")]
    rows = []
    for label, key in labels:
        mine = main_figures[ours][key]
        rows.append((label, fmt(mine), [(fmt(main_figures[p][key]),
                                         ratio(mine, main_figures[p][key])) for p in peers]))
    print_table("== A three-item menu", rows, ours, peers)
    if "hello" in paint:
        mine = main_figures[ours]["paint_ms"]
        print(f"first paint in {PAINT_ROUNDS} rounds of its own; a static hello program's first "
              f"output in the same rounds: {fmt(paint['hello'])} ms; kzchoose's first paint is "
              f"{ratio(mine, paint['hello'])} of it")
        for name in peers:
            if name in ("static tinfo", "lazy binding", "baseline"):
                print(f"  {name}: {fmt(paint[name])} ms, {ratio(paint[name], paint['hello'])} "
                      "of the hello's")
        print()

    asking = question_programs()
    question = measure_question(asking)
    rows = []
    for label, key in (("first paint, ms", "paint_ms"), ("first paint, bytes", "paint_bytes"),
                       ("yes key to exit, ms", "answer_ms"), ("peak memory, KiB", "peak_kib")):
        mine = question["kzchoose"][key]
        rows.append((label, fmt(mine), [(fmt(question[p.name][key]),
                                         ratio(mine, question[p.name][key]))
                                        for p in asking[1:]]))
    print_table('== A yes/no question (kzchoose ASK "Continue? " YN, the others --yesno)', rows,
                ours, [p.name for p in asking[1:]])

    growth = measure_growth(progs)
    rows = []
    for n in SIZES:
        mine = growth[ours][n]
        rows.append((f"{n:,} items, ms", fmt(mine),
                     [(fmt(growth[p][n]), ratio(mine, growth[p][n])) for p in peers]))
    print_table("== First paint as the menu grows", rows, ours, peers)
    for path in _item_files.values():
        os.unlink(path)


if __name__ == "__main__":
    main()
