"""MENU under every entry of the terminfo database installed here, in the C locale and in
C.UTF-8, each run on a pseudo-terminal of its own, many at once. Each entry comes out one of two
ways: refused at once with its message, exactly where it cannot place the cursor the ANSI way
or is hard copy; or drawn as it says, with no colour parameter where it has fewer than 8
colours, no ECH where it has none, its line-drawing set only between its own smacs and rmacs
(nothing else written while the set is on, and the set ended by the way out), and the run
ending as chosen, never a crash or a hang. Where pyte can replay the bytes (the xterm, vt100,
vt220, screen and linux families), the bar differs from an unchosen item (in bold or reverse
on a terminal without colours), and the frame's corner is a line glyph wherever lines are
drawn."""

import ctypes
import ctypes.util
import multiprocessing
import os
import pty
import re
import resource
import select
import signal
import sys
import time
import unittest

from pty_run import QueryAnswers, set_window, sleeps_in_poll

# Debian's python3-pyte belongs to the system's Python: without pyte in this one, the file runs
# itself again there.
SYSTEM_PYTHON = "/usr/bin/python3"
try:
    import pyte
except ImportError:
    pyte = None
    if (__name__ == "__main__" and os.access(SYSTEM_PYTHON, os.X_OK)
            and os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON)
            and os.spawnv(os.P_WAIT, SYSTEM_PYTHON, [SYSTEM_PYTHON, "-c", "import pyte"]) == 0):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, os.path.abspath(__file__), *sys.argv[1:]])

MESSAGE = b"KZCHOOSE ERROR: MENU mode needs a terminal to draw on.\r\n"
ARGS = ["MENU", "T:Tools", "Editor", "Paint Shop", "Quit"]
# Down, then Enter: item 2 is chosen.
KEYS = b"\x1b[B\r"
CHOSEN = 2
# Where the default box puts the first item's letter (the bar) and the second's.
BAR_CELL, ITEM_CELL = (8, 34), (9, 34)
DIRECTORIES = ("/usr/share/terminfo", "/lib/terminfo")
FAMILIES = re.compile(r"^(xterm|vt100|vt220|screen|linux)")
# A run that takes longer has hung; a drawn run takes a few hundredths of a second.
RUN_SECONDS = 20


def entry_names():
    names = set()
    for top in DIRECTORIES:
        for folder, _, files in os.walk(top):
            for name in files:
                if not os.path.islink(os.path.join(folder, name)):
                    names.add(name)
    return sorted(names)


# The terminfo library, for what each entry says.
_tinfo = None


def tinfo():
    global _tinfo
    if _tinfo is None:
        lib = ctypes.CDLL(ctypes.util.find_library("tinfo") or "libtinfo.so.6")
        lib.setupterm.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
        lib.tigetstr.argtypes = [ctypes.c_char_p]
        lib.tigetstr.restype = ctypes.c_void_p
        lib.tigetnum.argtypes = [ctypes.c_char_p]
        lib.tigetflag.argtypes = [ctypes.c_char_p]
        lib.del_curterm.argtypes = [ctypes.c_void_p]
        _tinfo = lib
    return _tinfo


def unpadded(value):
    return re.sub(rb"\$<[^>]*>", b"", value)


def read_entry(name):
    """What the entry says, as a dict; None where the library refuses it as missing or generic;
    {"hard_copy": True} where it refuses it as hard copy."""
    lib = tinfo()
    error = ctypes.c_int(0)
    if lib.setupterm(name.encode(), -1, ctypes.byref(error)) != 0:
        return {"hard_copy": True} if error.value == 1 else None

    def raw(cap):
        p = lib.tigetstr(cap.encode())
        if p in (None, 0) or p == ctypes.c_void_p(-1).value:
            return b""
        return ctypes.string_at(p)

    sent = ("rev", "smso", "bold", "sgr0", "smacs", "rmacs", "enacs")
    entry = {name: unpadded(raw(name)) for name in ("cup", "ech", "acsc") + sent}
    # Pad characters belong only where a delay is mandatory ($<n/>) or the terminal has no
    # flow control and a speed from which it needs them.
    entry["pads"] = (any(re.search(rb"\$<[^>]*/", raw(name)) for name in sent)
                     or (lib.tigetflag(b"xon") <= 0 and lib.tigetnum(b"pb") > 0))
    entry["hard_copy"] = lib.tigetflag(b"hc") > 0
    entry["colours"] = lib.tigetnum(b"colors")
    entry["xmc"] = lib.tigetnum(b"xmc")
    entry["U8"] = lib.tigetnum(b"U8")
    lib.del_curterm(ctypes.c_void_p.in_dll(lib, "cur_term"))
    return entry


def ansi_cursor_motion(cup):
    return any(cup in (csi + b"%i%p1%d;%p2%dH", b"%i" + csi + b"%p1%d;%p2%dH")
               for csi in (b"\x1b[", b"\x9b"))


def refused(name, entry):
    if name == "dumb":
        return True
    if entry is None:
        return False
    return entry["hard_copy"] or not ansi_cursor_motion(entry["cup"])


def line_set(entry, utf8):
    """The characters of the entry's set where the program must use it, else None."""
    if utf8 or entry is None or entry["U8"] == 1 or not (
            entry["smacs"] and entry["rmacs"] and entry["acsc"]):
        return None
    pairs = entry["acsc"]
    shown = {pairs[i]: pairs[i + 1] for i in range(0, len(pairs) - 1, 2)
             if 0x20 <= pairs[i + 1] < 0x7F or pairs[i + 1] >= 0xA0}
    return shown or None


def run_menu(binary, term, lang):
    """(status, first paint, all bytes): status is ('exit', n), ('signal', n) or 'hang'."""
    pid, master = pty.fork()
    if pid == 0:
        try:
            set_window(0, 25, 80)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            os.execve(binary, [binary, *ARGS], {"TERM": term, "LANG": lang, "LC_ALL": lang,
                                                "PATH": "/usr/bin:/bin"})
        finally:
            os._exit(127)
    answers = QueryAnswers(master)
    out = bytearray()
    first = None
    status = None
    closed = False
    deadline = time.monotonic() + RUN_SECONDS
    try:
        while True:
            ready = not closed and select.select([master], [], [], 0.005)[0]
            if ready:
                try:
                    data = os.read(master, 65536)
                except OSError:
                    data = b""
                if data:
                    out += data
                    answers.feed(data)
                    continue
                # Every side of the terminal closed: the program has ended.
                closed = True
            elif closed:
                time.sleep(0.002)
            if status is None:
                done, raw = os.waitpid(pid, os.WNOHANG)
                if done == pid:
                    status = (("signal", os.WTERMSIG(raw)) if os.WIFSIGNALED(raw)
                              else ("exit", os.WEXITSTATUS(raw)))
            if status is not None and (closed or not ready):
                break
            if first is None and status is None and sleeps_in_poll(pid) and not \
                    select.select([master], [], [], 0)[0]:
                first = bytes(out)
                os.write(master, KEYS)
            if time.monotonic() > deadline:
                status = "hang"
                break
    finally:
        if status == "hang" or status is None:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        os.close(master)
    return status, first, bytes(out)


SGR = re.compile(rb"\x1b\[([0-9;:]*)m")
ECH = re.compile(rb"\x1b\[[0-9]*X")


def colour_parameters(out):
    found = set()
    for m in SGR.finditer(out):
        for p in re.split(rb"[;:]", m.group(1)):
            if p and (30 <= int(p) <= 49 or 90 <= int(p) <= 107):
                found.add(int(p))
    return found


def escape_length(out, i):
    """The length of the escape sequence at i (ESC or CSI)."""
    if out[i] == 0x9B or out[i + 1:i + 2] == b"[":
        j = i + (1 if out[i] == 0x9B else 2)
        while j < len(out) and not 0x40 <= out[j] <= 0x7E:
            j += 1
        return j - i + 1
    if out[i + 1:i + 2] in (b"(", b")", b"*", b"+", b"#", b"%"):
        return 3
    return 2


def line_set_faults(out, entry, shown):
    """Where the bytes break the set's rules: anything but its characters while it is on, or the
    set left on at the end."""
    smacs, rmacs = entry["smacs"], entry["rmacs"]
    faults = []
    on = False
    i = 0
    while i < len(out) and len(faults) < 3:
        if out[i] == 0:  # a pad character
            i += 1
            continue
        if out.startswith(smacs, i):
            on = True
            i += len(smacs)
            continue
        if out.startswith(rmacs, i):
            on = False
            i += len(rmacs)
            continue
        n = escape_length(out, i) if out[i] in (0x1B, 0x9B) else 1
        if on and not (n == 1 and out[i] in shown):
            faults.append(f"{out[i:i + n]!r} at byte {i} while the line-drawing set is on")
        i += n
    if on:
        faults.append("the line-drawing set left on at the end")
    return faults


def replay(first, utf8):
    screen = pyte.Screen(80, 25)
    stream = pyte.ByteStream(screen)
    if not utf8:
        stream.select_other_charset("@")
    stream.feed(first)
    return screen


# An attribute pyte shows as bold or reverse: SGR 1 or 7 among the string's parameters.
PYTE_ATTRIBUTE = re.compile(rb"\x1b\[(?:[0-9]*;)*[17](?:;[0-9]*)*m")


def pyte_shows_attributes(entry):
    """Whether the bar's attributes are ones pyte shows: the entry's reverse (rev, else smso) or
    its bold is SGR 7 or 1, and its attributes take no cell of their own (xmc)."""
    reverse = entry["rev"] or entry["smso"]
    return entry["xmc"] < 0 and any(PYTE_ATTRIBUTE.fullmatch(s) for s in (reverse, entry["bold"]))


def check_run(binary, name, entry, lang):
    """The faults of one run."""
    utf8 = lang != "C"
    status, first, out = run_menu(binary, name, lang)
    what = f"{name} ({lang})"
    faults = []
    if refused(name, entry):
        # At once: it never waits for a key.
        if status != ("exit", 0) or out != MESSAGE or first is not None:
            faults.append(f"{what}: not refused at once: {status}, {out[:80]!r}")
        return faults
    if status != ("exit", CHOSEN) or first is None:
        faults.append(f"{what}: drawn but ended {status}, waited: {first is not None}, "
                      f"{out[-80:]!r}")
        return faults
    found = entry is not None and "cup" in entry
    colourless = found and entry["colours"] < 8
    if colourless and colour_parameters(out):
        faults.append(f"{what}: colour parameters {sorted(colour_parameters(out))} "
                      f"where the entry has {max(entry['colours'], 0)} colours")
    if not (found and entry["ech"] == b"\x1b[%p1%dX") and ECH.search(out):
        faults.append(f"{what}: ECH where the entry has none")
    if b"\0" in out and not (found and entry["pads"]):
        faults.append(f"{what}: pad characters where the entry needs none")
    shown = line_set(entry, utf8)
    if shown:
        set_faults = line_set_faults(out, entry, set(shown.values()))
        faults += [f"{what}: {f}" for f in set_faults]
    elif found and entry["smacs"] and not any(
            entry["smacs"] in s for s in (entry["rev"], entry["smso"], entry["bold"],
                                          entry["sgr0"])) and entry["smacs"] in out:
        # (An entry whose own attributes hold its smacs sends it with them.)
        faults.append(f"{what}: the line-drawing set, where the program must not use it")
    # pyte decodes UTF-8 strictly: an 8-bit entry's CSI (0x9B) is no UTF-8.
    if pyte is not None and FAMILIES.match(name) and not (utf8 and b"\x9b" in first):
        screen = replay(first, utf8)
        bar, item = (screen.buffer[r][c] for r, c in (BAR_CELL, ITEM_CELL))
        if (bar.data, item.data) != ("A", "B"):
            faults.append(f"{what}: pyte shows {bar.data!r} and {item.data!r} for A and B")
        elif colourless:
            if pyte_shows_attributes(entry) and (bar.bold, bar.reverse) == (
                    item.bold, item.reverse):
                faults.append(f"{what}: the bar is shown like an item, neither bold nor "
                              f"reverse")
        elif (bar.fg, bar.bg, bar.bold, bar.reverse) == (
                item.fg, item.bg, item.bold, item.reverse):
            faults.append(f"{what}: the bar is shown like an item")
        corner = screen.buffer[0][0].data
        if (utf8 or (shown and ord("l") in shown)) and corner not in "┌╔":
            faults.append(f"{what}: the frame's corner shows as {corner!r}")
    return faults


def check_entry(binary, name):
    """The faults of one entry's runs, as lines naming it; a run with a fault is made once more
    (a loaded machine can cut a run short), and its faults count only when they come again."""
    entry = read_entry(name)
    faults = []
    for lang in ("C", "C.UTF-8"):
        found = check_run(binary, name, entry, lang)
        if found:
            found = check_run(binary, name, entry, lang)
        faults += found
    return faults


def _check(args):
    return check_entry(*args)


class TerminfoDatabase(unittest.TestCase):
    def test_every_entry_refused_or_drawn_as_it_says(self):
        binary = os.environ.get("KZCHOOSE")
        if not binary:
            self.skipTest("KZCHOOSE is not set")
        names = entry_names()
        if len(names) < 100:
            self.skipTest("no terminfo database with its rarer entries (ncurses-term)")
        workers = max(2, min(8, (os.cpu_count() or 2) // 2))
        with multiprocessing.get_context("fork").Pool(workers) as pool:
            results = pool.map(_check, [(binary, name) for name in names], chunksize=8)
        faults = [f for r in results for f in r]
        self.assertEqual(faults, [], f"{len(faults)} faults:\n" + "\n".join(faults[:40]))


if __name__ == "__main__":
    unittest.main()
