"""A small top-down picture of a track's shape for the track selection (PNG, RGBA)."""
import math
import struct
import zlib

SIZE = 96


def write_outline_png(path, samples):
    xs, zs = [s.x for s in samples], [s.z for s in samples]
    span = max(max(xs) - min(xs), max(zs) - min(zs)) or 1.0
    cx, cz = (max(xs) + min(xs)) / 2, (max(zs) + min(zs)) / 2
    k = (SIZE - 14) / span
    img = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]

    def plot(px, py, col, r):
        for y in range(int(py - r) - 1, int(py + r) + 2):
            for x in range(int(px - r) - 1, int(px + r) + 2):
                if 0 <= x < SIZE and 0 <= y < SIZE:
                    d = math.hypot(x + 0.5 - px, y + 0.5 - py)
                    a = max(0.0, min(1.0, r + 0.5 - d))
                    if a > 0:
                        old = img[y][x]
                        if a * 255 >= old[3]:
                            img[y][x] = (col[0], col[1], col[2], int(a * 255))
    m = len(samples)
    for i in range(m):
        s = samples[i]
        # Seen from above with +z up the picture and +x to the right.
        plot(SIZE / 2 + (s.x - cx) * k, SIZE / 2 - (s.z - cz) * k, (255, 255, 255), 1.8)
    s = samples[0]
    plot(SIZE / 2 + (s.x - cx) * k, SIZE / 2 - (s.z - cz) * k, (255, 60, 40), 3.2)
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in img)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)
