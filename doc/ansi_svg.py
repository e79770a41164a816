#!/usr/bin/env python3
"""Turns a terminal screen captured with `tmux capture-pane -p -e` into an SVG picture: one
cell per character on a monospace grid, the 16 colours of a PC text screen, box-drawing and
shade glyphs as the terminal showed them.

    tmux capture-pane -p -e -t SESSION | doc/ansi_svg.py --columns 80 --rows 25 > screen.svg
"""

import argparse
import re
import sys
from xml.sax.saxutils import escape

# The 16 colours by ANSI number (0-7 normal, 8-15 bright), in the PC text screen's tones.
PALETTE = ["#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa",
           "#aaaaaa", "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff",
           "#55ffff", "#ffffff"]
DEFAULT_FG = "#aaaaaa"
DEFAULT_BG = "#000000"

# DejaVu Sans Mono at 16.6 px is 10 px wide a character, and its line (ascent and descent,
# 19.3 px) covers a 19 px row, so box and shade glyphs join up from cell to cell.
CELL_WIDTH = 10
CELL_HEIGHT = 19
FONT_SIZE = 16.6
BASELINE = 15  # from a cell's top

SGR = re.compile(r"\x1b\[([0-9;:]*)m")
# Any other sequence is no text: CSI, OSC and the other strings up to BEL or ST, two-byte ones.
OTHER_ESCAPE = re.compile(r"\x1b(\[[0-?]*[ -/]*[@-~]|[\]PX^_][^\x07\x1b]*(\x07|\x1b\\)?|.)")


def colour_256(n):
    """A colour of the 256-colour table as #rrggbb."""
    if n < 16:
        return PALETTE[n]
    if n < 232:
        n -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return "#%02x%02x%02x" % (steps[n // 36], steps[n // 6 % 6], steps[n % 6])
    level = 8 + 10 * (n - 232)
    return "#%02x%02x%02x" % (level, level, level)


class Pen:
    """The drawing state that SGR sequences change."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = None  # None: the terminal's default
        self.bg = None
        self.bold = False
        self.reverse = False

    def apply(self, params):
        codes = [int(c) if c else 0 for c in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                self.reset()
            elif c == 1:
                self.bold = True
            elif c == 22:
                self.bold = False
            elif c == 7:
                self.reverse = True
            elif c == 27:
                self.reverse = False
            elif 30 <= c <= 37:
                self.fg = PALETTE[c - 30]
            elif 90 <= c <= 97:
                self.fg = PALETTE[c - 90 + 8]
            elif c == 39:
                self.fg = None
            elif 40 <= c <= 47:
                self.bg = PALETTE[c - 40]
            elif 100 <= c <= 107:
                self.bg = PALETTE[c - 100 + 8]
            elif c == 49:
                self.bg = None
            elif c in (38, 48) and i + 1 < len(codes):
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    value = colour_256(codes[i + 2] & 255)
                    i += 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    value = "#%02x%02x%02x" % tuple(v & 255 for v in codes[i + 2:i + 5])
                    i += 4
                else:
                    value = None
                if c == 38:
                    self.fg = value
                else:
                    self.bg = value
            i += 1

    def colours(self):
        """(foreground, background) as drawn."""
        fg, bg = self.fg or DEFAULT_FG, self.bg or DEFAULT_BG
        return (bg, fg) if self.reverse else (fg, bg)


def parse(captured, columns, rows):
    """The capture as rows of cells (character, foreground, background, bold)."""
    pen = Pen()
    grid = []
    for line in captured.split("\n")[:rows]:
        cells = []
        i = 0
        while i < len(line):
            if line[i] == "\x1b":
                m = SGR.match(line, i)
                if m:
                    pen.apply(m.group(1))
                    i = m.end()
                    continue
                m = OTHER_ESCAPE.match(line, i)
                i = m.end() if m else i + 1
                continue
            fg, bg = pen.colours()
            ch = line[i] if line[i] >= " " else " "
            cells.append((ch, fg, bg, pen.bold))
            i += 1
        # tmux leaves out the blank cells at a line's end that have the default colours.
        cells = cells[:columns]
        cells += [(" ", DEFAULT_FG, DEFAULT_BG, False)] * (columns - len(cells))
        grid.append(cells)
    while len(grid) < rows:
        grid.append([(" ", DEFAULT_FG, DEFAULT_BG, False)] * columns)
    return grid


def runs(cells, key):
    """Runs of neighbouring cells with the same key, as (start, end, cells)."""
    start = 0
    for i in range(1, len(cells) + 1):
        if i == len(cells) or key(cells[i]) != key(cells[start]):
            yield start, i, cells[start:i]
            start = i


def to_svg(grid, title="terminal"):
    columns, rows = len(grid[0]), len(grid)
    width, height = columns * CELL_WIDTH, rows * CELL_HEIGHT
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}" role="img" aria-label="{escape(title)}">',
           f"<title>{escape(title)}</title>",
           f'<rect width="{width}" height="{height}" fill="{DEFAULT_BG}"/>']
    # Backgrounds first, one rectangle per run of one colour.
    for r, cells in enumerate(grid):
        for start, end, _ in runs(cells, lambda c: c[2]):
            bg = cells[start][2]
            if bg != DEFAULT_BG:
                out.append(f'<rect x="{start * CELL_WIDTH}" y="{r * CELL_HEIGHT}" '
                           f'width="{(end - start) * CELL_WIDTH}" height="{CELL_HEIGHT}" '
                           f'fill="{bg}"/>')
    # Then the text: one element per word of one colour (blanks are the backgrounds' work),
    # each character placed at its column, so the grid holds whatever the font's widths.
    out.append(f'<g font-family="DejaVu Sans Mono, Consolas, Menlo, monospace" '
               f'font-size="{FONT_SIZE}">')
    for r, cells in enumerate(grid):
        for start, end, run in runs(cells, lambda c: (c[0] == " ", c[1], c[3])):
            if run[0][0] == " ":
                continue
            fg, bold = run[0][1], run[0][3]
            weight = ' font-weight="bold"' if bold else ""
            xs = " ".join(str(c * CELL_WIDTH) for c in range(start, end))
            text = "".join(c[0] for c in run)
            out.append(f'<text x="{xs}" y="{r * CELL_HEIGHT + BASELINE}" '
                       f'fill="{fg}"{weight}>{escape(text)}</text>')
    out.append("</g>")
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("capture", nargs="?", help="the capture (default: standard input)")
    parser.add_argument("--columns", type=int, default=80)
    parser.add_argument("--rows", type=int, default=25)
    parser.add_argument("--title", default="terminal")
    args = parser.parse_args()
    if args.capture:
        with open(args.capture, encoding="utf-8", errors="replace") as f:
            captured = f.read()
    else:
        captured = sys.stdin.buffer.read().decode("utf-8", "replace")
    sys.stdout.write(to_svg(parse(captured, args.columns, args.rows), args.title))


if __name__ == "__main__":
    main()
