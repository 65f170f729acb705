#!/usr/bin/env python3
"""Draws the caption strip's pictures and the application icons into src/resources/,
and the scalable application icon that desktop menus show into packaging/.

Standard library only, and deterministic: every run writes the same bytes, so the
generated files can stay under version control and a diff shows a real change.

    python3 scripts/make-pictures.py
"""

import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "src", "resources")
PACKAGING = os.path.join(ROOT, "packaging")

TRANSPARENT = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)
# A faint darkening of whatever lies beneath: the strip's blue inside a glyph.
SHADE = (0, 0, 0, 38)
BACKGROUND = (0x23, 0x81, 0xDE)

GLYPH_W, GLYPH_H = 10, 9
TITLE_LINE_ROW = 2


# --- PNG and ICO ---------------------------------------------------------------


def png(width, height, rows):
    """Encodes rows of (r, g, b, a) tuples as an 8-bit RGBA PNG with no ancillary
    chunks: a gAMA chunk would let decoders adjust the exact values."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    assert len(rows) == height and all(len(r) == width for r in rows)
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter type None: keeps the output independent of any heuristic
        for px in row:
            raw.extend(px)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        + chunk(b"IEND", b"")
    )


def ico(entries):
    """Packs (size, png bytes) pairs into a Windows icon; PNG payloads need Vista or later."""
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for size, data in entries:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in entries:
        out += data
    return out


def write(name, data, folder=OUT):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# --- Caption glyphs ------------------------------------------------------------


def blank(width, height):
    return [[TRANSPARENT] * width for _ in range(height)]


def maximize_glyph():
    rows = blank(GLYPH_W, GLYPH_H)
    for y in range(GLYPH_H):
        for x in range(GLYPH_W):
            edge = x in (0, GLYPH_W - 1) or y in (0, GLYPH_H - 1)
            rows[y][x] = WHITE if edge or y == TITLE_LINE_ROW else SHADE
    return rows


def grey(v):
    return (v, v, v, 255)


# The rear window of the restore picture, drawn in greys so that it reads as lying
# behind. Its outline runs all the way round in light greys; its title bar is its
# top three rows, shaded from light to dark downwards. The top row is shared: the
# title bar's first grey (#B8B8B8) is light enough to count as outline too. Between
# the side edges the title bar's second and third rows are #A4A4A4 and #727272; the
# side edges themselves stay light, so the outline stays one unbroken line, and the
# dark third row closes off the title bar as the white line does in the front glyph.
REAR_TITLE = (0xB8, 0xA4, 0x72)
REAR_EDGE_TOP, REAR_EDGE_BOTTOM = 0xDB, 0xAD


def rear_edge(y):
    """Outline grey below the top row: fades from light to dark like the title bar."""
    span = GLYPH_H - 2
    return REAR_EDGE_TOP - ((REAR_EDGE_TOP - REAR_EDGE_BOTTOM) * (y - 1) * 2 + span) // (2 * span)


def rear_glyph():
    rows = blank(GLYPH_W, GLYPH_H)
    for y in range(GLYPH_H):
        for x in range(GLYPH_W):
            side = x in (0, GLYPH_W - 1)
            if y == 0:
                rows[y][x] = grey(REAR_TITLE[0])
            elif side or y == GLYPH_H - 1:
                rows[y][x] = grey(rear_edge(y))
            elif y <= TITLE_LINE_ROW:
                rows[y][x] = grey(REAR_TITLE[y])
            else:
                rows[y][x] = SHADE
    return rows


def restore_picture():
    width, height = 16, 14
    front_x, front_y = 5, 1
    rear_x, rear_y = front_x - 4, front_y + 3
    rows = blank(width, height)
    # Rear first, then the front glyph replaces it wholesale: the shade is
    # translucent, so blending the two would let the rear window show through.
    for glyph, ox, oy in ((rear_glyph(), rear_x, rear_y), (maximize_glyph(), front_x, front_y)):
        for y in range(GLYPH_H):
            for x in range(GLYPH_W):
                rows[oy + y][ox + x] = glyph[y][x]
    return width, height, rows


# --- The mark ------------------------------------------------------------------

# A kestrel hovering, seen from below: wings spread wide and slightly raised, pointed
# at the tips, a small head and a fanned tail, in a 25 x 25 box. Right half only, as
# cubic segments from the crown down to the tail's middle; the left half mirrors it.
CENTRE = 12.5
HALF_BIRD = [
    (0.0, 5.0),
    ((0.6, 5.3), (1.4, 5.8), (1.4, 6.8)),
    ((1.4, 7.4), (1.3, 7.8), (1.5, 8.3)),
    ((4.0, 7.4), (6.8, 5.4), (9.0, 4.6)),
    ((10.2, 4.2), (11.3, 3.9), (12.3, 3.9)),
    ((11.6, 5.5), (10.4, 7.3), (8.4, 8.8)),
    ((6.4, 10.2), (4.2, 11.6), (2.0, 12.6)),
    ((1.6, 13.4), (1.2, 14.0), (1.2, 14.6)),
    ((1.9, 16.4), (2.6, 18.2), (3.3, 20.0)),
    ((2.2, 20.8), (1.1, 21.0), (0.0, 21.0)),
]


def bird_path():
    """The whole outline as a start point and cubic segments, clockwise."""
    start = HALF_BIRD[0]
    right = [tuple((CENTRE + dx, y) for dx, y in seg) for seg in HALF_BIRD[1:]]
    # Walking the right half backwards, mirrored, closes the outline on the left.
    points = [start] + [p for seg in HALF_BIRD[1:] for p in seg]
    left = []
    for i in range(len(points) - 1, 0, -3):
        c2, c1, p0 = points[i - 1], points[i - 2], points[i - 3]
        left.append(tuple((CENTRE - dx, y) for dx, y in (c2, c1, p0)))
    return (CENTRE + start[0], start[1]), right + left


def flatten(path, steps=24):
    (x, y), segments = path
    poly = [(x, y)]
    for c1, c2, p in segments:
        x0, y0 = poly[-1]
        for i in range(1, steps + 1):
            t = i / steps
            u = 1 - t
            a, b, c, d = u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t
            poly.append(
                (
                    a * x0 + b * c1[0] + c * c2[0] + d * p[0],
                    a * y0 + b * c1[1] + c * c2[1] + d * p[1],
                )
            )
    return poly


def rounded_square(size, radius):
    """A rounded square as a start point and cubic segments (lines as flat cubics)."""
    k = radius * (1 - 0.5522847498)  # control point inset of a quarter circle

    def line(a, b):
        return (a, b, b)

    r, s = radius, size
    segs = [
        line((r, 0), (s - r, 0)),
        ((s - k, 0), (s, k), (s, r)),
        line((s, r), (s, s - r)),
        ((s, s - k), (s - k, s), (s - r, s)),
        line((s - r, s), (r, s)),
        ((k, s), (0, s - k), (0, s - r)),
        line((0, s - r), (0, r)),
        ((0, k), (k, 0), (r, 0)),
    ]
    return (r, 0), segs


def coverage(poly, width, height, scale, dx, dy, sub=16):
    """Fraction of each pixel inside the polygon (non-zero rule): sub scan lines per
    pixel row, each span's horizontal extent counted exactly."""
    pts = [(x * scale + dx, y * scale + dy) for x, y in poly]
    edges = list(zip(pts, pts[1:] + pts[:1]))
    cov = [[0.0] * width for _ in range(height)]
    for py in range(height):
        row = cov[py]
        for s in range(sub):
            sy = py + (s + 0.5) / sub
            hits = []
            for (x0, y0), (x1, y1) in edges:
                if (y0 <= sy < y1) or (y1 <= sy < y0):
                    hits.append((x0 + (sy - y0) * (x1 - x0) / (y1 - y0), 1 if y1 > y0 else -1))
            hits.sort()
            wind = 0
            for x, d in hits:
                before = wind
                wind += d
                if before == 0 and wind != 0:
                    left = x
                elif before != 0 and wind == 0:
                    add_span(row, left, x, 1.0 / sub)
    return cov


def add_span(row, a, b, weight):
    a, b = max(a, 0.0), min(b, float(len(row)))
    if b <= a:
        return
    first, last = int(a), min(int(math.ceil(b)) - 1, len(row) - 1)
    for px in range(first, last + 1):
        row[px] += weight * (min(b, px + 1) - max(a, px))


def channel(v):
    return max(0, min(255, int(v * 255 + 0.5)))


def mark_picture(size, scale, offset):
    cov = coverage(flatten(bird_path()), size, size, scale, offset, offset)
    alpha = [[channel(c) for c in row] for row in cov]
    return [[(255, 255, 255, a) if a else TRANSPARENT for a in row] for row in alpha]


def icon_picture(size):
    radius = size * 0.2
    square = coverage(flatten(rounded_square(size, radius)), size, size, 1.0, 0.0, 0.0)
    # The mark fills about four fifths of the square, so a margin of blue frames it.
    scale = size * 0.82 / 25
    off = (size - 25 * scale) / 2
    mark = coverage(flatten(bird_path()), size, size, scale, off, off)
    rows = []
    for srow, mrow in zip(square, mark):
        row = []
        for sa, ma in zip(srow, mrow):
            sa, ma = min(sa, 1.0), min(ma, 1.0)
            a = ma + sa * (1 - ma)
            if a <= 0:
                row.append(TRANSPARENT)
                continue
            rgb = tuple(channel((ma * 1.0 + sa * (1 - ma) * c / 255) / a) for c in BACKGROUND)
            row.append(rgb + (channel(a),))
        rows.append(row)
    return rows


def svg_number(v):
    return ("%.4f" % v).rstrip("0").rstrip(".")


def bird_path_data():
    """The mark's outline as the d attribute of an SVG path, in its 25 x 25 box."""
    (x, y), segs = bird_path()
    d = ["M%s %s" % (svg_number(x), svg_number(y))]
    for seg in segs:
        d.append("C" + " ".join("%s %s" % (svg_number(px), svg_number(py)) for px, py in seg))
    d.append("Z")
    return "".join(d)


def mark_svg():
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="25" height="25" viewBox="0 0 25 25">\n'
        "  <title>Kestrune</title>\n"
        '  <path fill="#ffffff" d="%s"/>\n'
        "</svg>\n" % bird_path_data()
    ).encode("ascii")


# The scalable icon is drawn on a 100-unit square so that the bitmap icons'
# proportions (corner radius a fifth of the side, mark scaled to 0.82 of it and
# centred) come out as short exact numbers.
ICON_UNITS = 100


def icon_svg():
    """The application icon as vector art: the bitmap icons' blue rounded square
    with the white mark, for menus that scale icons to any size. The mark
    alone (logo.svg) is white on transparent and vanishes on light themes."""
    size = ICON_UNITS
    scale = size * 0.82 / 25
    off = (size - 25 * scale) / 2
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
        "  <title>Kestrune</title>\n"
        '  <rect width="%d" height="%d" rx="%s" fill="#%02x%02x%02x"/>\n'
        '  <path fill="#ffffff" transform="translate(%s %s) scale(%s)" d="%s"/>\n'
        "</svg>\n"
        % (
            (size, size, size, size, size, size, svg_number(size * 0.2))
            + BACKGROUND
            + (svg_number(off), svg_number(off), svg_number(scale), bird_path_data())
        )
    ).encode("ascii")


def main():
    os.makedirs(OUT, exist_ok=True)
    write("maximize.png", png(GLYPH_W, GLYPH_H, maximize_glyph()))
    write("restore.png", png(*restore_picture()))
    write("logo.png", png(25, 25, mark_picture(25, 1.0, 0.0)))
    write("logo.svg", mark_svg())
    icons = []
    for size in (16, 32, 48, 72):
        data = png(size, size, icon_picture(size))
        write("icon-%d.png" % size, data)
        icons.append((size, data))
    write("kestrune.ico", ico(icons))
    os.makedirs(PACKAGING, exist_ok=True)
    write("kestrune.svg", icon_svg(), PACKAGING)


if __name__ == "__main__":
    main()
