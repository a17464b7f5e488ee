#!/usr/bin/env python3
"""Draws the application icon (a disc with a lighter ring and a white tick) as an SVG and as
PNGs for the hicolor theme. The same shape as the window icon drawn at run time."""
import math
import os
import struct
import sys
import zlib

RING = (0x9A, 0xB8, 0xFF)
DISC = (0x4F, 0x6B, 0xED)
TICK = (0xFF, 0xFF, 0xFF)
# In a 32-unit square: outer radius, inner radius, the tick's polyline and half its width.
OUTER, INNER = 15.5, 12.0
TICK_POINTS = [(9.5, 16.5), (14.0, 21.0), (22.5, 11.5)]
TICK_HALF = 1.6
SIZES = [16, 24, 32, 48, 64, 128, 256, 512]


def segment_distance(p, a, b):
    ax, ay = a
    bx, by = b
    px, py = p
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def coverage(edge_distance, pixel):
    """How much of a pixel lies inside a shape whose edge is `edge_distance` units away."""
    return max(0.0, min(1.0, 0.5 + edge_distance / pixel))


def pixel_colour(x, y, n):
    pixel = 32.0 / n
    u, v = (x + 0.5) * pixel, (y + 0.5) * pixel
    r = math.hypot(u - 16.0, v - 16.0)
    alpha = coverage(OUTER - r, pixel)
    if alpha == 0.0:
        return (0, 0, 0, 0)
    inner = coverage(INNER - r, pixel)
    colour = [RING[i] * (1 - inner) + DISC[i] * inner for i in range(3)]
    d = min(segment_distance((u, v), TICK_POINTS[i], TICK_POINTS[i + 1]) for i in range(len(TICK_POINTS) - 1))
    tick = coverage(TICK_HALF - d, pixel)
    colour = [colour[i] * (1 - tick) + TICK[i] * tick for i in range(3)]
    return tuple(int(round(c)) for c in colour) + (int(round(alpha * 255)),)


def png(n):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel_colour(x, y, n)) for x in range(n)) for y in range(n))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def svg():
    hexc = lambda c: "#%02x%02x%02x" % c
    points = " ".join("%g,%g" % p for p in TICK_POINTS)
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">\n'
        f'  <circle cx="16" cy="16" r="{OUTER}" fill="{hexc(RING)}"/>\n'
        f'  <circle cx="16" cy="16" r="{INNER}" fill="{hexc(DISC)}"/>\n'
        f'  <polyline points="{points}" fill="none" stroke="{hexc(TICK)}" stroke-width="{TICK_HALF * 2}"'
        ' stroke-linecap="round" stroke-linejoin="round"/>\n'
        "</svg>\n"
    )


def main(out_dir):
    name = "com.quillmere.desktop"
    for n in SIZES:
        folder = os.path.join(out_dir, f"{n}x{n}", "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(png(n))
    folder = os.path.join(out_dir, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".svg"), "w") as f:
        f.write(svg())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "icons", "hicolor"))
