"""The README's pictures: doc/ansi_svg.py on small captures, and doc/make_pictures.sh on fresh
runs of the real binary in tmux, so that neither can rot."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

import harness

DOC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "doc")
sys.path.insert(0, DOC)
import ansi_svg  # noqa: E402

SVG = "{http://www.w3.org/2000/svg}"
BLUE, GREY, WHITE, BLACK = "#0000aa", "#aaaaaa", "#ffffff", "#000000"


def texts(root):
    """(row, column, text, fill) of every text element."""
    found = []
    for t in root.iter(SVG + "text"):
        column = int(t.get("x").split()[0]) // ansi_svg.CELL_WIDTH
        row = (int(t.get("y")) - ansi_svg.BASELINE) // ansi_svg.CELL_HEIGHT
        found.append((row, column, t.text, t.get("fill")))
    return found


def backgrounds(root):
    """(row, first column, last column, fill) of every background rectangle but the canvas."""
    return [(int(r.get("y")) // ansi_svg.CELL_HEIGHT, int(r.get("x")) // ansi_svg.CELL_WIDTH,
             (int(r.get("x")) + int(r.get("width"))) // ansi_svg.CELL_WIDTH - 1, r.get("fill"))
            for r in root.iter(SVG + "rect") if r.get("x") is not None]


class Converter(unittest.TestCase):
    def test_cells_and_colours(self):
        capture = ("\x1b[97m\x1b[44m╔══╗ A\x1b[0m x\n"
                   "\x1b[38;5;196m\x1b[48;5;21mR\x1b[7mv\x1b[27m\x1b[39m\x1b[49m d\x1b]0;t\x07e")
        grid = ansi_svg.parse(capture, 8, 3)
        self.assertEqual(["".join(c[0] for c in row) for row in grid],
                         ["╔══╗ A x", "Rv de   ", "        "])
        self.assertEqual(grid[0][0][1:3], (WHITE, BLUE))
        self.assertEqual(grid[0][7][1:3], (GREY, BLACK), "after the reset: the defaults")
        self.assertEqual(grid[1][0][1:3], ("#ff0000", "#0000ff"), "the 256-colour table")
        self.assertEqual(grid[1][1][1:3], ("#0000ff", "#ff0000"), "reverse video")
        self.assertEqual(grid[1][3][1:3], (GREY, BLACK), "an OSC string is no text")

    def test_attributes_carry_over_lines(self):
        grid = ansi_svg.parse("\x1b[34m\x1b[47mab\ncd", 2, 2)
        self.assertEqual(grid[1][0][1:3], (BLUE, GREY))

    def test_svg_grid(self):
        grid = ansi_svg.parse("\x1b[97m\x1b[44m A <b> \x1b[0m  &", 10, 2)
        root = ET.fromstring(ansi_svg.to_svg(grid, "a <title>"))
        self.assertEqual((root.get("width"), root.get("height")),
                         (str(10 * ansi_svg.CELL_WIDTH), str(2 * ansi_svg.CELL_HEIGHT)))
        self.assertEqual(root.find(SVG + "title").text, "a <title>")
        self.assertEqual(texts(root), [(0, 1, "A", WHITE), (0, 3, "<b>", WHITE),
                                       (0, 9, "&", GREY)])
        self.assertEqual(backgrounds(root), [(0, 0, 6, BLUE)])
        # Each character of a word at its own column.
        word = [t for t in root.iter(SVG + "text") if t.text == "<b>"][0]
        self.assertEqual(word.get("x"), " ".join(str(c * ansi_svg.CELL_WIDTH) for c in (3, 4, 5)))


class MakePictures(unittest.TestCase):
    def test_fresh_pictures(self):
        out = tempfile.mkdtemp(prefix="kz_pictures_")
        self.addCleanup(shutil.rmtree, out, True)
        subprocess.run([os.path.join(DOC, "make_pictures.sh"), out], check=True, timeout=60,
                       capture_output=True, env={**os.environ, "KZCHOOSE": harness.BINARY})
        self.assertEqual(sorted(os.listdir(out)), ["ask.svg", "info.svg", "menu.svg"])
        pictures = {name: ET.parse(os.path.join(out, name + ".svg")).getroot()
                    for name in ("ask", "info", "menu")}

        menu = pictures["menu"]
        self.assertEqual(menu.get("width"), str(80 * ansi_svg.CELL_WIDTH))
        self.assertEqual(menu.get("height"), str(25 * ansi_svg.CELL_HEIGHT))
        shown = texts(menu)
        self.assertIn((0, 0, "╔" + "═" * 78 + "╗", WHITE), shown)
        self.assertIn((1, 33, "KZ", WHITE), shown)
        self.assertIn((4, 0, "║" + "▒" * 78 + "║", WHITE), shown)
        self.assertTrue(any(row == 24 and text.endswith("M") for row, _, text, _ in shown),
                        "the clock")
        # The frame in bright white on blue; the bar in blue on light grey.
        self.assertIn((0, 0, 79, BLUE), backgrounds(menu))
        bar = [(r, c, t) for r, c, t, fill in shown if t == "Edit" and fill == BLUE]
        self.assertEqual(len(bar), 1)
        self.assertTrue(any(r == bar[0][0] and fill == GREY for r, _, _, fill in backgrounds(menu)))

        self.assertIn((1, 30, "KZCHOOSE", WHITE), texts(pictures["info"]))
        ask = texts(pictures["ask"])
        self.assertEqual(pictures["ask"].get("height"), str(6 * ansi_svg.CELL_HEIGHT))
        self.assertIn((4, 0, "Deploy", GREY), ask)
        self.assertTrue(any(text in ("(8)", "(7)") for _, _, text, _ in ask), ask)


if __name__ == "__main__":
    harness.main()
