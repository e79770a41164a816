"""The bytes sent for a menu, replayed in another terminal emulator: a terminal's entry is a claim,
not a proof. The menu runs in tmux with TERM=xterm-256color, whose entry names REP, while the
bytes are recorded; pyte, an emulator that ignores REP as mosh and GNU screen do, is fed them,
and its screen must match tmux's cell by cell: every glyph, and every colour that can be seen
(on a blank only the background)."""

import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest

import harness
from harness import TerminalTest, kz

# Debian's python3-pyte belongs to the system's Python, not to the one that runs the tests.
SYSTEM_PYTHON = "/usr/bin/python3"

# Feeds the recorded bytes to a pyte screen of the given size and prints its cells as JSON rows
# of [glyph, foreground, background], the colours as pyte names them.
REPLAY = r"""
import json, sys
import pyte
from pyte import graphics
# pyte names a bright colour (SGR 90-97) as the plain one and sets bold, which the next plain
# colour leaves set: named apart here, the colours are the terminal's, as the program sent them.
for table in (graphics.FG_AIXTERM, graphics.BG_AIXTERM):
    for code in table:
        table[code] = "bright" + table[code]
rows, columns, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
screen = pyte.Screen(columns, rows)
# pyte keeps only the cells written so far, and its erase of the display blanks only those: every
# cell is made to exist first, so that the erase fills them all in the colour set, as xterm does.
for r in range(rows):
    for c in range(columns):
        screen.buffer[r][c] = screen.default_char
stream = pyte.ByteStream(screen)
with open(path, "rb") as f:
    stream.feed(f.read())
print(json.dumps([[[screen.buffer[r][c].data, screen.buffer[r][c].fg, screen.buffer[r][c].bg]
                   for c in range(columns)] for r in range(rows)]))
"""

NAMES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]


def pc_colour(name):
    """A pyte colour name as the PC colour number harness.Cell uses; None for the default."""
    bright = name.startswith("bright")
    base = name[len("bright"):] if bright else name
    if base not in NAMES:
        return None
    return harness.ANSI[30 + NAMES.index(base)] | (8 if bright else 0)


def pyte_available():
    if not os.access(SYSTEM_PYTHON, os.X_OK):
        return False
    return subprocess.run([SYSTEM_PYTHON, "-c", "import pyte"], capture_output=True).returncode == 0


@unittest.skipUnless(pyte_available(), "python3-pyte is not installed")
class ReplayWithoutRepeat(TerminalTest):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kz_replay_")
        self.addCleanup(shutil.rmtree, self.work, True)

    def replayed(self, record, rows, columns):
        out = subprocess.run([SYSTEM_PYTHON, "-c", REPLAY, str(rows), str(columns), record],
                             capture_output=True, text=True, timeout=30, check=True)
        return json.loads(out.stdout)

    def differences(self, term, record):
        """The cells where pyte's replay and tmux's screen differ, as readable lines. Around
        the screen (above it and right of it in a larger window) only the glyphs are compared:
        tmux's capture gives no colours for cells that an erase blanked and nothing wrote."""
        shown = term.cells()
        replay = self.replayed(record, term.height, term.width)
        found = []
        for r in range(term.height):
            for c in range(term.width):
                ch, fg, bg = replay[r][c]
                cell = shown[r][c]
                on_screen = r >= term.height - 25 and c < 80
                same = ch == cell.ch and (not on_screen or pc_colour(bg) == cell.bg)
                if same and on_screen and ch != " ":
                    same = pc_colour(fg) == cell.fg
                if not same:
                    found.append(f"row {r} column {c}: pyte {ch!r} {fg}/{bg}, tmux {cell.ch!r} "
                                 f"{cell.fg}/{cell.bg}")
        return found

    def assert_same_screen(self, term, record, what):
        # The recording reaches its file through a pipe: compare until it has caught up.
        deadline = time.monotonic() + 10
        while True:
            found = self.differences(term, record)
            if not found:
                return
            if time.monotonic() > deadline:
                self.fail(f"{what}: {len(found)} cells differ, the first:\n" +
                          "\n".join(found[:12]) + "\ntmux's screen:\n" + "\n".join(term.rows()))
            time.sleep(0.1)

    def test_menu_replayed_in_a_terminal_without_repeat(self):
        cases = [
            ("80 x 25", 80, 25, {}),
            ("a wider, taller window", 100, 30, {}),
            ("a narrower window", 60, 25, {}),
            ("the monochrome colours", 80, 25, {"KZCLR": "MONO"}),
        ]
        for name, width, height, env in cases:
            with self.subTest(name):
                go = os.path.join(self.work, "go")
                record = os.path.join(self.work, f"sent-{width}x{height}-{len(env)}")
                if os.path.exists(go):
                    os.remove(go)
                term = self.terminal(
                    kz("MENU", "T:Tools", "Editor", "Paint Shop", "Compiler"),
                    env={"TERM": "xterm-256color", **env}, width=width, height=height,
                    before=f"cd {self.work}; until [ -e go ]; do sleep 0.02; done;")
                term.record_output(record)
                open(go, "w").close()
                term.wait_text("A. Editor")
                self.assert_same_screen(term, record, "the first paint")
                bar = self.attr_of(term, "A. Editor")
                term.keys("Down")
                term.wait_for(lambda: self.attr_of(term, "A. Editor") != bar,
                              what="the bar to leave A")
                self.assert_same_screen(term, record, "after Down")
                term.keys("Enter")
                self.assertEqual(term.exit_status(), 2)
                self.assert_same_screen(term, record, "after the choice")

    @staticmethod
    def attr_of(term, text):
        """The colours of the first cell of the text on the screen."""
        for r, row in enumerate(term.rows()):
            at = row.find(text)
            if at >= 0:
                return term.cells()[r][at].attr()
        return None

if __name__ == "__main__":
    harness.main()
