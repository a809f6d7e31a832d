#!/usr/bin/env python3
"""Draws the program's icons.

The tool bar pictures and the program icon go as XPM files (16-colour pictures) into
src/ui/icons/; the program icon also goes into data/icons/hicolor/ as PNG (16, 32 and
256 pixels) and SVG, for the desktop. The tool bar pictures are drawn from the
character maps below; the program icon is a page with lines of text in different
weights and colours. Run it again after changing a picture; the files are committed.
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "src", "ui", "icons")
DESKTOP = os.path.join(HERE, "..", "data", "icons", "hicolor")
ICON_NAME = "org.orvanta.Orvanta"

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


# The program icon on a 32-unit grid: rectangles (left, top, right, bottom, colour), drawn
# in order.
ICON_SHAPES = [
    (4, 1, 26, 31, "."),
    (5, 2, 25, 30, "w"),
    # folded corner
    (20, 1, 26, 7, " "),
    (20, 1, 21, 7, "."),
    (20, 6, 26, 7, "."),
    (21, 2, 22, 6, "l"),
    # a heading, then lines of body text, a coloured and an underlined line
    (7, 5, 18, 9, "b"),
    (7, 12, 23, 14, "."),
    (7, 16, 20, 18, "R"),
    (7, 20, 23, 22, "c"),
    (7, 24, 18, 26, "."),
    (7, 27, 18, 28, "B"),
]


def program_icon(size):
    """A page with lines of text in several weights and colours."""
    s = size / 32.0
    grid = [[" "] * size for _ in range(size)]
    for x0, y0, x1, y1, c in ICON_SHAPES:
        for y in range(int(y0 * s + 0.5), int(y1 * s + 0.5)):
            for x in range(int(x0 * s + 0.5), int(x1 * s + 0.5)):
                if 0 <= x < size and 0 <= y < size:
                    grid[y][x] = c
    return ["".join(row) for row in grid]


def write_png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b""
    for row in rows:
        raw += b"\0"
        for c in row:
            colour = COLOURS[c]
            if colour == "None":
                raw += b"\0\0\0\0"
            else:
                raw += bytes.fromhex(colour[1:]) + b"\xff"
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def write_svg(path):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">']
    # The page with its folded corner cut off, then the shapes drawn on it.
    lines.append('  <path d="M4 1H20V7H26V31H4Z" fill="#000000"/>')
    lines.append('  <path d="M5 2H20V7H25V30H5Z" fill="#FFFFFF"/>')
    for x0, y0, x1, y1, c in ICON_SHAPES[3:]:
        fill = COLOURS[c]
        lines.append('  <rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>' % (x0, y0, x1 - x0, y1 - y0, fill))
    lines.append("</svg>")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def write_xpm(name, rows):
    used = sorted({c for row in rows for c in row}, key=lambda c: (c != " ", c))
    h = len(rows)
    w = len(rows[0])
    assert all(len(r) == w for r in rows), name
    # The program compiles the files in: a C++ name, and data that stays constant.
    ident = name.replace("-", "_") + "_xpm"
    lines = ["/* XPM */", "static const char *const %s[] = {" % ident,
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
    write_png(os.path.join(DESKTOP, "16x16", "apps", ICON_NAME + ".png"), ICON_16)
    write_png(os.path.join(DESKTOP, "32x32", "apps", ICON_NAME + ".png"), program_icon(32))
    write_png(os.path.join(DESKTOP, "256x256", "apps", ICON_NAME + ".png"), program_icon(256))
    write_svg(os.path.join(DESKTOP, "scalable", "apps", ICON_NAME + ".svg"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
