#!/usr/bin/env python3
"""Draws the program's icons as XPM files (16-colour pictures) into src/ui/icons/.

The tool bar pictures are drawn from the character maps below; the program icon is a
page with lines of text in different weights and colours. Run it again after changing
a picture; the XPM files are committed.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "src", "ui", "icons")

COLOURS = {
    " ": "None",
    ".": "#000000",
    "w": "#FFFFFF",
    "g": "#808080",
    "l": "#C0C0C0",
    "y": "#FFFF00",
    "o": "#808000",
    "b": "#000080",
    "B": "#0000FF",
    "r": "#800000",
    "R": "#FF0000",
    "c": "#008080",
}

NEW = [
    "                ",
    "   .......      ",
    "   .wwwww..     ",
    "   .wwwww.w.    ",
    "   .wwwww.ww.   ",
    "   .wwwww....   ",
    "   .wwwwwwww.   ",
    "   .wwwwwwww.   ",
    "   .wwwwwwww.   ",
    "   .wwwwwwww.   ",
    "   .wwwwwwww.   ",
    "   .wwwwwwww.   ",
    "   .wwwwwwww.   ",
    "   .wwwwwwww.   ",
    "   ..........   ",
    "                ",
]

OPEN = [
    "                ",
    "          ...   ",
    "         .   . .",
    "              ..",
    " ...         ...",
    ".ywy.......     ",
    ".wywywywyw.     ",
    ".ywywywywy.     ",
    ".wywy...........",
    ".ywy.ooooooooo. ",
    ".wy.ooooooooo.  ",
    ".y.ooooooooo.   ",
    "..ooooooooo.    ",
    "...........     ",
    "                ",
    "                ",
]

SAVE = [
    "                ",
    " .............. ",
    " .g.wwwwwwww.g. ",
    " .g.wwwwwwww.g. ",
    " .g.wwwwwwww.g. ",
    " .g.wwwwwwww.g. ",
    " .g.wwwwwwww.g. ",
    " .gg........gg. ",
    " .gggggggggggg. ",
    " .ggg.......gg. ",
    " .ggg.ll..l.gg. ",
    " .ggg.ll..l.gg. ",
    " .ggg.ll..l.gg. ",
    "  ............. ",
    "                ",
    "                ",
]

WRITE = [
    "                ",
    "           ..   ",
    "          .RR.  ",
    "         .wRRR. ",
    "        .ywwR.  ",
    "       .yyyw.   ",
    "      .yyyy.    ",
    "     .yyyy.     ",
    "    .yyyy.      ",
    "   .yyyy.       ",
    "  .lyyy.        ",
    "  .llly.        ",
    "  ..ll.         ",
    "  ....          ",
    "                ",
    "                ",
]


ICON_16 = [
    "  .........     ",
    "  .wwwwwww..    ",
    "  .wbbbbbw.w.   ",
    "  .wbbbbbw....  ",
    "  .wwwwwwwwww.  ",
    "  .w........w.  ",
    "  .wwwwwwwwww.  ",
    "  .wRRRRRRwww.  ",
    "  .wwwwwwwwww.  ",
    "  .wccccccccw.  ",
    "  .wwwwwwwwww.  ",
    "  .w.....wwww.  ",
    "  .wBBBBBwwww.  ",
    "  .wwwwwwwwww.  ",
    "  ............  ",
    "                ",
]


def program_icon(size):
    """A page with lines of text in several weights and colours."""
    s = size / 32.0
    grid = [[" "] * size for _ in range(size)]

    def fill(x0, y0, x1, y1, c):
        for y in range(int(y0 * s + 0.5), int(y1 * s + 0.5)):
            for x in range(int(x0 * s + 0.5), int(x1 * s + 0.5)):
                if 0 <= x < size and 0 <= y < size:
                    grid[y][x] = c

    fill(4, 1, 26, 31, ".")
    fill(5, 2, 25, 30, "w")
    # folded corner
    fill(20, 1, 26, 7, " ")
    fill(20, 1, 21, 7, ".")
    fill(20, 6, 26, 7, ".")
    fill(21, 2, 22, 6, "l")
    # a heading, then lines of body text, a coloured and an underlined line
    fill(7, 5, 18, 9, "b")
    fill(7, 12, 23, 14, ".")
    fill(7, 16, 20, 18, "R")
    fill(7, 20, 23, 22, "c")
    fill(7, 24, 18, 26, ".")
    fill(7, 27, 18, 28, "B")
    return ["".join(row) for row in grid]


def write_xpm(name, rows):
    used = sorted({c for row in rows for c in row}, key=lambda c: (c != " ", c))
    h = len(rows)
    w = len(rows[0])
    assert all(len(r) == w for r in rows), name
    ident = name.replace("-", "_")
    lines = ["/* XPM */", "static const char *%s[] = {" % ident,
             '"%d %d %d 1",' % (w, h, len(used))]
    lines += ['"%s c %s",' % (c, COLOURS[c]) for c in used]
    lines += ['"%s",' % r for r in rows[:-1]] + ['"%s"' % rows[-1], "};", ""]
    with open(os.path.join(OUT, name + ".xpm"), "w") as f:
        f.write("\n".join(lines))


def main():
    os.makedirs(OUT, exist_ok=True)
    write_xpm("new", NEW)
    write_xpm("open", OPEN)
    write_xpm("save", SAVE)
    write_xpm("write", WRITE)
    write_xpm("orvanta-32", program_icon(32))
    write_xpm("orvanta-16", ICON_16)
    return 0


if __name__ == "__main__":
    sys.exit(main())
