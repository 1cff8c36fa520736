"""PNG pictures written with zlib, and a small canvas to draw them on."""

import math
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(width, height, rgb):
    """8-bit RGB PNG of `rgb` (width * height * 3 bytes, rows top down)."""
    if len(rgb) != width * height * 3:
        raise ValueError("pixel data does not match the size")
    stride = width * 3
    raw = b"".join(b"\0" + bytes(rgb[y * stride:(y + 1) * stride]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (SIGNATURE + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(raw, 9))
            + _chunk(b"IEND", b""))


def undecodable_png(width=16, height=16):
    """A picture that no loader decodes: a sound PNG head over a broken stream."""
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return SIGNATURE + _chunk(b"IHDR", header) + _chunk(b"IDAT", b"\x78\x9c not deflate") \
        + _chunk(b"IEND", b"")


def parse_color(value):
    """"#rrggbb", [r, g, b] or [r, g, b, x] -> (r, g, b, x)."""
    if isinstance(value, str):
        v = value.lstrip("#")
        return (int(v[0:2], 16), int(v[2:4], 16), int(v[4:6], 16), 0)
    c = tuple(int(x) for x in value)
    return c + (0,) * (4 - len(c))


_GLYPHS = {
    "A": ".###.#...##...#######...##...##...#", "B": "####.#...#####.#...##...##...#####.",
    "C": ".#####....#....#....#....#.....####", "D": "####.#...##...##...##...##...#####.",
    "E": "######....####.#....#....#....#####", "F": "######....####.#....#....#....#....",
    "G": ".#####....#....#..###...##...#.###.", "H": "#...##...#######...##...##...##...#",
    "I": "#####..#....#....#....#....#..#####", "J": "..###...#....#....#.#..#.#..#..##..",
    "K": "#...##..#.#.#..##...#.#..#..#.#...#", "L": "#....#....#....#....#....#....#####",
    "M": "#...###.###.#.##...##...##...##...#", "N": "#...###..##.#.##..###...##...##...#",
    "O": ".###.#...##...##...##...##...#.###.", "P": "####.#...##...#####.#....#....#....",
    "Q": ".###.#...##...##...##.#.##..#..##.#", "R": "####.#...##...#####.#.#..#..#.#...#",
    "S": ".#####....#.....###.....#....#####.", "T": "#####..#....#....#....#....#....#..",
    "U": "#...##...##...##...##...##...#.###.", "V": "#...##...##...##...#.#.#..#.#...#..",
    "W": "#...##...##...##.#.##.#.###.###...#", "X": "#...##...#.#.#...#...#.#.#...##...#",
    "Y": "#...##...#.#.#...#....#....#....#..", "Z": "#####....#...#...#...#...#....#####",
    "0": ".###.#...##..###.#.###..##...#.###.", "1": "..#...##....#....#....#....#...###.",
    "2": ".###.#...#....#...#...#...#...#####", "3": "####.....#....#.###.....#....#####.",
    "4": "...#...##..#.#.#..#.#####...#....#.", "5": "######....####.....#....#....#####.",
    "6": ".###.#....#....####.#...##...#.###.", "7": "#####....#...#...#...#....#....#...",
    "8": ".###.#...##...#.###.#...##...#.###.", "9": ".###.#...##...#.####....#....#.###.",
    ".": "..........................##...##..", ",": ".....................##....#...#...",
    "-": "................###................", "!": "..#....#....#....#....#.........#..",
    "?": ".###.#...#....#...#...#.........#..", ":": "......##...##........##...##.......",
    "'": "..#....#...#.......................", "&": ".##..#..#..##...#.#.#..###..#..##.#",
    " ": "",
}


class Canvas:
    """An RGB picture with a few drawing operations for generated artwork."""

    def __init__(self, width, height, colour=(255, 255, 255)):
        self.width = width
        self.height = height
        self.px = bytearray(bytes(colour[:3]) * (width * height))

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            i = (y * self.width + x) * 3
            self.px[i:i + 3] = bytes(colour[:3])

    def rect(self, x, y, w, h, colour):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + w), min(self.height, y + h)
        if x1 <= x0:
            return
        row = bytes(colour[:3]) * (x1 - x0)
        for yy in range(y0, y1):
            i = (yy * self.width + x0) * 3
            self.px[i:i + len(row)] = row

    def vgradient(self, top, bottom, y=0, h=None):
        h = self.height - y if h is None else h
        for k in range(h):
            t = k / max(1, h - 1)
            self.rect(0, y + k, self.width, 1, _mix(top, bottom, t))

    def circle(self, cx, cy, r, colour):
        for yy in range(max(0, cy - r), min(self.height, cy + r + 1)):
            dx = int(math.sqrt(max(0, r * r - (yy - cy) ** 2)))
            self.rect(cx - dx, yy, 2 * dx + 1, 1, colour)

    def ridge(self, base, amplitude, period, phase, colour):
        """Fill below a sine line: hills, dunes, waves."""
        for x in range(self.width):
            top = int(base + amplitude * math.sin(2 * math.pi * (x / period) + phase))
            for yy in range(max(0, top), self.height):
                i = (yy * self.width + x) * 3
                self.px[i:i + 3] = bytes(colour[:3])

    def text(self, x, y, text, colour, scale=2):
        """Capitals from a 5 by 7 cell font; returns the width drawn."""
        cx = x
        for ch in text.upper():
            rows = _GLYPHS.get(ch, _GLYPHS["?"])
            for k, bit in enumerate(rows):
                if bit == "#":
                    self.rect(cx + (k % 5) * scale, y + (k // 5) * scale, scale, scale, colour)
            cx += 6 * scale
        return cx - x

    @staticmethod
    def text_width(text, scale=2):
        return len(text) * 6 * scale

    def png(self):
        return encode_png(self.width, self.height, self.px)


def _mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))
