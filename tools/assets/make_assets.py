#!/usr/bin/env python3
"""Draws Paragrid's pictures (program icon, arrows, hand pointer, drag image) with no image library.

Everything is drawn from simple shapes with 4x4 supersampling and written as PNG, or as Windows
CUR/ICO files with 32-bit BMP images, so the output is the same on every machine.
Run: python3 tools/assets/make_assets.py assets
"""
import struct
import sys
import zlib
from pathlib import Path

SS = 4  # supersampling per axis


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[(0, 0, 0, 0) for _ in range(size)] for _ in range(size)]

    def _blend(self, x, y, color, coverage):
        if coverage <= 0:
            return
        r, g, b, a = color
        a = a * coverage
        dr, dg, db, da = self.px[y][x]
        out_a = a + da * (1 - a / 255)
        if out_a == 0:
            return
        mix = lambda s, d: (s * a + d * da * (1 - a / 255)) / out_a
        self.px[y][x] = (mix(r, dr), mix(g, dg), mix(b, db), out_a)

    def fill(self, inside, color):
        """Fills every pixel by the share of its sub-samples for which inside(x, y) holds (unit coords 0..1)."""
        n = self.size
        for y in range(n):
            for x in range(n):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside((x + (sx + 0.5) / SS) / n, (y + (sy + 0.5) / SS) / n):
                            hits += 1
                self._blend(x, y, color, hits / (SS * SS))

    def rect(self, x0, y0, x1, y1, color):
        self.fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, color)

    def polygon(self, points, color):
        def inside(x, y):
            result = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    result = not result
                j = i
            return result
        self.fill(inside, color)

    def ellipse(self, cx, cy, rx, ry, color):
        self.fill(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1, color)

    def rgba_rows(self):
        return [[tuple(int(round(min(255, max(0, c)))) for c in p) for p in row] for row in self.px]


def write_png(canvas, path):
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in canvas.rgba_rows())
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    n = canvas.size
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    Path(path).write_bytes(png)


def write_icon_file(canvas, path, kind, hotspot=(0, 0)):
    """kind 1 = ICO, 2 = CUR; one 32-bit BMP image with an AND mask."""
    n = canvas.size
    rows = canvas.rgba_rows()
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_stride = ((n + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, n, n * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + bytes(mask)
    hx, hy = hotspot if kind == 2 else (1, 32)
    entry = struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, hx, hy, len(image), 6 + 16)
    Path(path).write_bytes(struct.pack("<HHH", 0, kind, 1) + entry + image)


BLUE = (30, 90, 200, 255)
DARK = (20, 40, 90, 255)
WHITE = (255, 255, 255, 255)
GREEN = (40, 150, 80, 255)
GREY = (120, 130, 140, 255)


def program_icon(size):
    c = Canvas(size)
    # A sheet with a grid, and a page with text lines sliding into it.
    c.rect(0.30, 0.22, 0.96, 0.94, GREEN)
    c.rect(0.34, 0.26, 0.92, 0.90, WHITE)
    for i in range(1, 4):
        c.rect(0.34, 0.26 + i * 0.16, 0.92, 0.26 + i * 0.16 + 0.025, GREEN)
    c.rect(0.52, 0.26, 0.545, 0.90, GREEN)
    c.rect(0.72, 0.26, 0.745, 0.90, GREEN)
    c.polygon([(0.04, 0.06), (0.48, 0.06), (0.60, 0.18), (0.60, 0.70), (0.04, 0.70)], BLUE)
    c.rect(0.08, 0.10, 0.56, 0.66, WHITE)
    for i in range(4):
        c.rect(0.13, 0.20 + i * 0.11, 0.50, 0.24 + i * 0.11, DARK)
    return c


def arrow(size, up):
    c = Canvas(size)
    pts = [(0.5, 0.08), (0.92, 0.52), (0.66, 0.52), (0.66, 0.92), (0.34, 0.92), (0.34, 0.52), (0.08, 0.52)]
    if not up:
        pts = [(x, 1 - y) for x, y in pts]
    c.polygon(pts, BLUE)
    return c


def hand(size):
    c = Canvas(size)
    skin = (255, 255, 255, 255)
    outline = (0, 0, 0, 255)
    # Outline first (slightly larger shapes), then the white hand on top.
    for color, grow in ((outline, 0.035), (skin, 0.0)):
        c.rect(0.30 - grow, 0.02 - grow, 0.42 + grow, 0.60, color)           # index finger
        c.rect(0.42 - grow, 0.34 - grow, 0.54 + grow, 0.60, color)           # middle finger
        c.rect(0.54 - grow, 0.38 - grow, 0.66 + grow, 0.60, color)           # ring finger
        c.rect(0.66 - grow, 0.42 - grow, 0.78 + grow, 0.60, color)           # little finger
        c.polygon([(0.30 - grow, 0.60), (0.78 + grow, 0.52), (0.78 + grow, 0.78), (0.68 + grow, 0.96 + grow),
                   (0.36 - grow, 0.96 + grow), (0.12 - grow, 0.66), (0.18 - grow, 0.50 - grow)], color)
    return c


def drag_image(size):
    c = Canvas(size)
    c.rect(0.10, 0.30, 0.90, 0.70, GREY)
    c.rect(0.14, 0.34, 0.86, 0.66, WHITE)
    c.rect(0.20, 0.46, 0.80, 0.54, DARK)
    c.polygon([(0.5, 0.02), (0.70, 0.24), (0.30, 0.24)], BLUE)
    c.polygon([(0.5, 0.98), (0.70, 0.76), (0.30, 0.76)], BLUE)
    return c


def main(out):
    out = Path(out)
    (out / "icons").mkdir(parents=True, exist_ok=True)
    for size in (32, 48, 128, 256):
        write_png(program_icon(size), out / "icons" / f"paragrid-{size}.png")
    write_png(arrow(32, True), out / "icons" / "arrow-up.png")
    write_png(arrow(32, False), out / "icons" / "arrow-down.png")
    write_icon_file(hand(32), out / "HAND-M.CUR", kind=2, hotspot=(11, 1))
    write_icon_file(drag_image(32), out / "drag.ico", kind=1)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets")
