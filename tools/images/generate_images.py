#!/usr/bin/python3
"""Draws the launcher's two logo images and the application icons.

The monogram is a stitched ring (the "O") pierced by a needle: the needle
passes over the ring at the top right and under it at the bottom left.  In the
animated logo the ring turns about the vertical axis and the needle about the
horizontal one, each drawn as a foreshortened slab with a grey edge, before both
settle into the still pose for the end of the cycle.

Outputs (all committed, so the build never runs this):
  lanceur/logo.png, lanceur/logo-anime.gif,
  shell/icons/32x32.png, shell/icons/128x128.png, shell/icons/128x128@2x.png,
  shell/icons/icon.ico,
  shell/linux/icons/NxN.png for the hicolor theme (16 to 512 px)

Run with Debian's python (it needs python3-pil):  /usr/bin/python3 generate_images.py
The same inputs always give the same bytes: there is no randomness and the PNG,
GIF and ICO containers are written here rather than by PIL, whose encoders add
chunks and choose frame layouts of their own.
"""

import io
import math
import os
import struct
import sys
import zlib

from PIL import Image, ImageChops, ImageDraw

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# ---------------------------------------------------------------------------
# Shape of the monogram, in units where the image spans -1..1 on both axes.

RING_OUTER = 0.70
RING_INNER = 0.48
RING_DEPTH = 0.09
SEAM_DASHES = 24
SEAM_DASH_LENGTH = 0.09
SEAM_DASH_WIDTH = 0.034

NEEDLE_BACK = -1.02      # eye end, along the needle's axis
NEEDLE_TIP = 1.10        # point
NEEDLE_HALF_WIDTH = 0.05
NEEDLE_TAPER = 0.46      # length of the tapered part before the point
NEEDLE_DEPTH = 0.07
EYE_FROM = -0.96
EYE_TO = -0.80
EYE_HALF_WIDTH = 0.019
# The needle leans a little out of the picture plane so that it lies over the
# ring at the point end and under it at the eye end.
NEEDLE_LEAN = math.radians(10.0)

WEAVE_GAP = 0.035
SIDE_GREY = 150           # edge of a slab seen at a slant, in the animated logo

SQRT_HALF = math.sqrt(0.5)


class Style:
    """Line weights adapted to the pixel size, so that small icons stay legible."""

    def __init__(self, px_per_unit):
        self.ring_inner = min(RING_INNER, RING_OUTER - 2.0 / px_per_unit)
        self.needle_half_width = max(NEEDLE_HALF_WIDTH, 0.75 / px_per_unit)
        self.gap = max(WEAVE_GAP, 0.9 / px_per_unit)
        self.seam = px_per_unit >= 45
        self.eye = px_per_unit >= 40


# ---------------------------------------------------------------------------
# Small 3D helpers (x to the right, y downwards, z towards the viewer).

def rot_y(p, angle):
    c, s = math.cos(angle), math.sin(angle)
    x, y, z = p
    return (x * c + z * s, y, -x * s + z * c)


def rot_x(p, angle):
    c, s = math.cos(angle), math.sin(angle)
    x, y, z = p
    return (x, y * c - z * s, y * s + z * c)


def add3(p, q, k=1.0):
    return (p[0] + q[0] * k, p[1] + q[1] * k, p[2] + q[2] * k)


def convex_hull(points):
    pts = sorted(set(points))
    if len(pts) <= 2:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


# ---------------------------------------------------------------------------
# Outlines in each piece's own plane.

def circle_outline(radius, steps=256):
    return [(radius * math.cos(2 * math.pi * i / steps), radius * math.sin(2 * math.pi * i / steps))
            for i in range(steps)]


def arc_dash_outline(radius, a0, a1, width, steps=10):
    """A dash with round ends lying along a circle, from angle a0 to a1."""
    h = width / 2
    pts = []
    for i in range(steps + 1):
        a = a0 + (a1 - a0) * i / steps
        pts.append(((radius + h) * math.cos(a), (radius + h) * math.sin(a)))
    c1 = (radius * math.cos(a1), radius * math.sin(a1))
    r1, t1 = (math.cos(a1), math.sin(a1)), (-math.sin(a1), math.cos(a1))
    for i in range(1, steps):
        b = math.pi * i / steps
        pts.append((c1[0] + h * (math.cos(b) * r1[0] + math.sin(b) * t1[0]),
                    c1[1] + h * (math.cos(b) * r1[1] + math.sin(b) * t1[1])))
    for i in range(steps + 1):
        a = a1 + (a0 - a1) * i / steps
        pts.append(((radius - h) * math.cos(a), (radius - h) * math.sin(a)))
    c0 = (radius * math.cos(a0), radius * math.sin(a0))
    r0, t0 = (math.cos(a0), math.sin(a0)), (-math.sin(a0), math.cos(a0))
    for i in range(1, steps):
        b = math.pi * i / steps
        pts.append((c0[0] - h * (math.cos(b) * r0[0] + math.sin(b) * t0[0]),
                    c0[1] - h * (math.cos(b) * r0[1] + math.sin(b) * t0[1])))
    return pts


def stadium_outline(s0, s1, half_width, steps=16):
    """A slot with round ends along the s axis, in (s, t) coordinates."""
    pts = []
    for i in range(steps + 1):
        b = -math.pi / 2 + math.pi * i / steps
        pts.append((s1 - half_width + half_width * math.cos(b), half_width * math.sin(b)))
    for i in range(steps + 1):
        b = math.pi / 2 + math.pi * i / steps
        pts.append((s0 + half_width + half_width * math.cos(b), half_width * math.sin(b)))
    return pts


def needle_outline(half_width):
    """Round eye end, straight shank, and a taper to the point, in (s, t)."""
    cap_centre = NEEDLE_BACK + half_width
    taper_from = NEEDLE_TIP - NEEDLE_TAPER
    pts = []
    for i in range(25):
        b = math.pi / 2 + math.pi * i / 24
        pts.append((cap_centre + half_width * math.cos(b), half_width * math.sin(b)))
    taper = [(taper_from + NEEDLE_TAPER * i / 32, half_width * (1 - (i / 32) ** 1.5)) for i in range(33)]
    pts += [(s, -t) for (s, t) in taper]
    pts += list(reversed(taper[:-1]))
    return pts


# ---------------------------------------------------------------------------
# Posed pieces: each is a flat slab of some depth, placed in 3D and projected.

class Slab:
    """One flat piece after posing: a convex outer outline, holes through it,
    and the offset between its front and back faces."""

    def __init__(self, outer, holes, fine_holes, to3d, normal, depth):
        self.outer = outer
        self.holes = holes
        self.fine_holes = fine_holes  # narrow enough to close up when widened
        self.to3d = to3d
        n = normal
        if n[2] < 0:
            n = (-n[0], -n[1], -n[2])
        self.normal = n
        self.depth = depth

    def face(self, outline, sign):
        out = []
        for p in outline:
            q = add3(self.to3d(p), self.normal, sign * self.depth / 2)
            out.append((q[0], q[1]))
        return out

    def slant(self):
        """How far the slab is turned away from the viewer (0 = facing it)."""
        return math.sqrt(max(0.0, 1.0 - self.normal[2] ** 2))

    def turned(self, rest_slant):
        """The slant beyond the one of the still pose, from 0 to 1."""
        return max(0.0, self.slant() - rest_slant) / (1.0 - rest_slant)


def ring_slab(theta, style):
    def to3d(p):
        return rot_y((p[0], p[1], 0.0), theta)

    seam = []
    if style.seam:
        mid = (RING_OUTER + style.ring_inner) / 2
        period = 2 * math.pi / SEAM_DASHES
        half = SEAM_DASH_LENGTH / mid / 2
        for k in range(SEAM_DASHES):
            centre = period * (k + 0.5)
            seam.append(arc_dash_outline(mid, centre - half, centre + half, SEAM_DASH_WIDTH))
    return Slab(circle_outline(RING_OUTER), [circle_outline(style.ring_inner)], seam, to3d, rot_y((0.0, 0.0, 1.0), theta), RING_DEPTH)


def needle_frame(phi):
    """Axis, across direction and normal of the needle, after its turn by phi."""
    c, s = math.cos(NEEDLE_LEAN), math.sin(NEEDLE_LEAN)
    axis = (c * SQRT_HALF, -c * SQRT_HALF, s)
    across = (SQRT_HALF, SQRT_HALF, 0.0)
    normal = (-s * SQRT_HALF, s * SQRT_HALF, c)
    return rot_x(axis, phi), rot_x(across, phi), rot_x(normal, phi)


def needle_slab(phi, style):
    axis, across, normal = needle_frame(phi)

    def to3d(p):
        return add3((axis[0] * p[0], axis[1] * p[0], axis[2] * p[0]), across, p[1])

    eye = [stadium_outline(EYE_FROM, EYE_TO, EYE_HALF_WIDTH)] if style.eye else []
    return Slab(needle_outline(style.needle_half_width), [], eye, to3d, normal, NEEDLE_DEPTH)


# ---------------------------------------------------------------------------
# Rasterising into supersampled 8-bit masks.

class Canvas:
    def __init__(self, size, centre, px_per_unit):
        self.size = size
        self.centre = centre
        self.scale = px_per_unit

    def blank(self):
        return Image.new("L", (self.size, self.size), 0)

    def px(self, pts):
        return [(self.centre[0] + x * self.scale, self.centre[1] + y * self.scale) for (x, y) in pts]

    def fill(self, mask, pts, value=255):
        ImageDraw.Draw(mask).polygon(self.px(pts), fill=value)

    def stroke(self, mask, pts, width_units, value=255):
        width = max(1, int(round(width_units * self.scale)))
        p = self.px(pts)
        ImageDraw.Draw(mask).line(p + p[:1], fill=value, width=width, joint="curve")

    def disc(self, centre, radius):
        m = self.blank()
        cx, cy = self.centre[0] + centre[0] * self.scale, self.centre[1] + centre[1] * self.scale
        r = radius * self.scale
        ImageDraw.Draw(m).ellipse((cx - r, cy - r, cx + r, cy + r), fill=255)
        return m


def holes_through(canvas, slab, holes, grow=0.0):
    """Pixels seen through the holes: inside a hole on both faces."""
    front, back = canvas.blank(), canvas.blank()
    for mask, sign in ((front, 1), (back, -1)):
        for hole in holes:
            pts = slab.face(hole, sign)
            canvas.fill(mask, pts)
            if grow > 0:
                canvas.stroke(mask, pts, 2 * grow, 0)
    return ImageChops.darker(front, back)


def render_slab(canvas, slab, grow=0.0):
    """Silhouette and front face of a slab; with grow, the silhouette widened
    by that many units (used to cut the weave gap)."""
    outer_front = slab.face(slab.outer, 1)
    outer_back = slab.face(slab.outer, -1)
    silhouette = canvas.blank()
    hull = convex_hull(outer_front + outer_back)
    canvas.fill(silhouette, hull)
    if grow > 0:
        canvas.stroke(silhouette, hull, 2 * grow)
        if slab.holes:
            silhouette = ImageChops.subtract(silhouette, holes_through(canvas, slab, slab.holes, grow))
        return silhouette, None
    all_holes = slab.holes + slab.fine_holes
    if all_holes:
        silhouette = ImageChops.subtract(silhouette, holes_through(canvas, slab, all_holes))
    face = canvas.blank()
    canvas.fill(face, outer_front)
    for hole in all_holes:
        canvas.fill(face, slab.face(hole, 1), 0)
    face = ImageChops.darker(face, silhouette)
    return silhouette, face


# ---------------------------------------------------------------------------
# Where the needle's axis crosses the ring's middle circle, and which is in front.

def crossings(theta, phi, style):
    axis, _, _ = needle_frame(phi)
    mid = (RING_OUTER + style.ring_inner) / 2
    dx, dy = axis[0], axis[1]
    norm2 = dx * dx + dy * dy

    def ring_point(a):
        return rot_y((mid * math.cos(a), mid * math.sin(a), 0.0), theta)

    def side(a):
        p = ring_point(a)
        return dx * p[1] - dy * p[0]

    steps = 720
    found = []
    prev = side(0.0)
    for i in range(1, steps + 1):
        a1 = 2 * math.pi * i / steps
        cur = side(a1)
        if (prev <= 0 < cur) or (prev > 0 >= cur):
            lo, hi = 2 * math.pi * (i - 1) / steps, a1
            for _ in range(40):
                m = (lo + hi) / 2
                if (side(lo) <= 0) == (side(m) <= 0):
                    lo = m
                else:
                    hi = m
            p = ring_point((lo + hi) / 2)
            s = (p[0] * dx + p[1] * dy) / norm2
            if NEEDLE_BACK <= s <= NEEDLE_TIP:
                found.append({"at": (p[0], p[1]), "ring_z": p[2], "needle_z": s * axis[2]})
        prev = cur
    # Two crossings on the same spot (the ring seen edge-on): the nearest ring
    # part decides.
    merged = []
    for c in found:
        for m in merged:
            if math.dist(c["at"], m["at"]) < 0.12:
                m["ring_z"] = max(m["ring_z"], c["ring_z"])
                break
        else:
            merged.append(dict(c))
    for c in merged:
        others = [math.dist(c["at"], o["at"]) for o in merged if o is not c]
        c["radius"] = min([0.3] + [max(0.12, d / 2) for d in others])
        c["needle_over"] = c["needle_z"] > c["ring_z"]
    return merged


def render_pose(canvas, theta, phi, style, shaded):
    """Supersampled grey and coverage images of the monogram in one pose."""
    ring = ring_slab(theta, style)
    needle = needle_slab(phi, style)
    ring_sil, ring_face = render_slab(canvas, ring)
    needle_sil, needle_face = render_slab(canvas, needle)
    ring_wide = needle_wide = None
    for c in crossings(theta, phi, style):
        disc = canvas.disc(c["at"], c["radius"])
        if c["needle_over"]:
            if needle_wide is None:
                needle_wide, _ = render_slab(canvas, needle, style.gap)
            cut = ImageChops.darker(needle_wide, disc)
            ring_sil = ImageChops.subtract(ring_sil, cut)
            ring_face = ImageChops.subtract(ring_face, cut)
        else:
            if ring_wide is None:
                ring_wide, _ = render_slab(canvas, ring, style.gap)
            cut = ImageChops.darker(ring_wide, disc)
            needle_sil = ImageChops.subtract(needle_sil, cut)
            needle_face = ImageChops.subtract(needle_face, cut)
    coverage = ImageChops.lighter(ring_sil, needle_sil)
    grey = Image.new("L", coverage.size, 255)
    if shaded:
        pieces = ((ring, ring_sil, ring_face, 0.0),
                  (needle, needle_sil, needle_face, math.sin(NEEDLE_LEAN)))
        for slab, sil, face, rest_slant in pieces:
            slant = slab.turned(rest_slant)
            if slant < 1e-6:
                continue
            side_grey = int(round(255 - (255 - SIDE_GREY) * min(1.0, math.sqrt(slant))))
            face_grey = int(round(255 - 70 * slant))
            edge_only = ImageChops.subtract(sil, face)
            grey.paste(side_grey, mask=edge_only)
            grey.paste(face_grey, mask=face)
    return grey, coverage


# ---------------------------------------------------------------------------
# Animation timing: 89 frames; the ring turns first, the needle follows, and
# from frame 63 on (and at frame 0) the monogram is still.

FRAMES = 89
RING_TURN = (0, 50)
NEEDLE_TURN = (12, 63)


def ease_in_out_back(t, overshoot=0.8):
    c2 = overshoot * 1.525
    if t < 0.5:
        return ((2 * t) ** 2 * ((c2 + 1) * 2 * t - c2)) / 2
    return ((2 * t - 2) ** 2 * ((c2 + 1) * (2 * t - 2) + c2) + 2) / 2


def turn(frame, span):
    start, end = span
    if frame <= start or frame >= end:
        return 0.0
    return 2 * math.pi * ease_in_out_back((frame - start) / (end - start))


def pose_of_frame(frame):
    return turn(frame, RING_TURN), turn(frame, NEEDLE_TURN)


# ---------------------------------------------------------------------------
# PNG writer.

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(kind, row, prior, bpp):
    if kind == 0:
        return row
    out = bytearray(len(row))
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prior[i]
        if kind == 1:
            out[i] = (x - a) & 0xFF
        elif kind == 2:
            out[i] = (x - b) & 0xFF
        elif kind == 3:
            out[i] = (x - ((a + b) >> 1)) & 0xFF
        else:
            c = prior[i - bpp] if i >= bpp else 0
            out[i] = (x - paeth(a, b, c)) & 0xFF
    return bytes(out)


def png_idat_payload(image):
    """Filtered, deflated RGBA rows; the smallest of a few filter choices."""
    width, height = image.size
    raw = image.tobytes()
    stride = width * 4
    rows = [raw[y * stride:(y + 1) * stride] for y in range(height)]
    filtered = {k: [] for k in range(5)}
    prior = bytes(stride)
    for row in rows:
        for k in range(5):
            filtered[k].append(filter_row(k, row, prior, 4))
        prior = row

    def cost(data):
        return sum(v if v < 128 else 256 - v for v in data)

    candidates = [b"".join(bytes([k]) + r for r in filtered[k]) for k in range(5)]
    adaptive = []
    for y in range(height):
        best = min(range(5), key=lambda k: cost(filtered[k][y]))
        adaptive.append(bytes([best]) + filtered[best][y])
    candidates.append(b"".join(adaptive))
    return min((zlib.compress(c, 9) for c in candidates), key=len)


def encode_png(image, with_colour_info):
    if image.mode != "RGBA":
        raise ValueError("RGBA image expected")
    width, height = image.size
    out = [b"\x89PNG\r\n\x1a\n",
           png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))]
    if with_colour_info:
        out.append(png_chunk(b"sRGB", b"\x00"))                       # perceptual
        out.append(png_chunk(b"pHYs", struct.pack(">IIB", 3780, 3780, 1)))  # 96 dpi
    out.append(png_chunk(b"IDAT", png_idat_payload(image)))
    out.append(png_chunk(b"IEND", b""))
    return b"".join(out)


# ---------------------------------------------------------------------------
# GIF writer with its own LZW coder.

def lzw_encode(pixels, min_code_size=8):
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    acc = 0
    nbits = 0
    code_size = min_code_size + 1

    def emit(code):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += code_size
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    table = {}
    next_code = end + 1
    emit(clear)
    prefix = pixels[0]
    for c in pixels[1:]:
        key = (prefix << 8) | c
        code = table.get(key)
        if code is not None:
            prefix = code
            continue
        emit(prefix)
        if next_code < 4096:
            table[key] = next_code
            next_code += 1
            if next_code - 1 == (1 << code_size) and code_size < 12:
                code_size += 1
        else:
            emit(clear)
            table = {}
            next_code = end + 1
            code_size = min_code_size + 1
        prefix = c
    emit(prefix)
    emit(end)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def gif_sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        part = data[i:i + 255]
        out.append(len(part))
        out += part
    out.append(0)
    return bytes(out)


def encode_gif(frames, size, palette, transparent, delay):
    out = bytearray(b"GIF89a")
    # Global colour table of 256 entries, 8-bit colour resolution, not sorted.
    out += struct.pack("<HHBBB", size, size, 0xF7, 0, 0)
    out += bytes(palette)
    out += b"\x21\xff\x0bNETSCAPE2.0" + b"\x03\x01" + struct.pack("<H", 0) + b"\x00"
    cache = {}
    for indices in frames:
        # Disposal 2 (restore to background), no user input, transparent colour set.
        out += b"\x21\xf9\x04" + struct.pack("<BHB", (2 << 2) | 1, delay, transparent) + b"\x00"
        out += b"\x2c" + struct.pack("<HHHHB", 0, 0, size, size, 0)
        data = cache.get(indices)
        if data is None:
            data = bytes([8]) + gif_sub_blocks(lzw_encode(indices))
            cache[indices] = data
        out += data
    out += b"\x3b"
    return bytes(out)


# ---------------------------------------------------------------------------
# ICO writer: PNG images in an icon directory.

def encode_ico(pngs):
    out = bytearray(struct.pack("<HHH", 0, 1, len(pngs)))
    offset = 6 + 16 * len(pngs)
    for size, data in pngs:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in pngs:
        out += data
    return bytes(out)


# ---------------------------------------------------------------------------
# The pictures.

def still_logo(size=512, supersample=4):
    big = size * supersample
    scale = big / 2
    style = Style(size / 2)
    canvas = Canvas(big, (big / 2, big / 2), scale)
    _, coverage = render_pose(canvas, 0.0, 0.0, style, shaded=False)
    alpha = coverage.reduce(supersample)
    white = Image.new("RGB", (size, size), (255, 255, 255))
    white.putalpha(alpha)
    return white


# Ordered dither of the coverage at the edge only: fully covered pixels stay,
# faint ones go, the rest alternate in a fixed 4x4 pattern.
BAYER4 = [0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5]


def dither_threshold(size):
    tile = Image.new("L", (4, 4))
    tile.putdata([64 + (v * 128 + 64) // 16 for v in BAYER4])
    full = Image.new("L", (size, size))
    for y in range(0, size, 4):
        for x in range(0, size, 4):
            full.paste(tile, (x, y))
    return full


def animated_frames(size=400, supersample=4):
    big = size * supersample
    style = Style(size / 2)
    canvas = Canvas(big, (big / 2, big / 2), big / 2)
    threshold = dither_threshold(size)
    frames = []
    rendered = {}
    for f in range(FRAMES):
        pose = pose_of_frame(f)
        if pose not in rendered:
            grey, coverage = render_pose(canvas, pose[0], pose[1], style, shaded=True)
            la = Image.merge("LA", (grey, coverage)).reduce(supersample)
            grey_small, alpha = la.split()
            opaque = ImageChops.subtract(alpha, threshold).point(lambda v: 255 if v > 0 else 0)
            grey_small = grey_small.point(lambda v: max(1, v))
            indices = Image.composite(grey_small, Image.new("L", (size, size), 0), opaque)
            rendered[pose] = indices.tobytes()
        frames.append(rendered[pose])
    return frames


ACCENT_TOP = (0x33, 0x8a, 0xc4)
ACCENT_BOTTOM = (0x1f, 0x6b, 0x9f)


# The sizes a Linux desktop looks for in the hicolor icon theme; the Windows
# and window icons are taken from the same drawings.
HICOLOR_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def icon_image(size):
    supersample = max(4, min(32, 2048 // size))
    big = size * supersample
    inset = size * 0.04 * supersample
    monogram_scale = 0.80 if size > 24 else 0.86
    px_per_unit = size / 2 * monogram_scale
    style = Style(px_per_unit)
    canvas = Canvas(big, (big / 2, big / 2), big / 2 * monogram_scale)

    plate = Image.new("L", (big, big), 0)
    ImageDraw.Draw(plate).rounded_rectangle(
        (inset, inset, big - inset - 1, big - inset - 1), radius=big * 0.2, fill=255)
    gradient = Image.new("RGB", (1, big))
    for y in range(big):
        t = y / (big - 1)
        gradient.putpixel((0, y), tuple(int(round(a + (b - a) * t)) for a, b in zip(ACCENT_TOP, ACCENT_BOTTOM)))
    colour = gradient.resize((big, big), Image.NEAREST)

    _, monogram = render_pose(canvas, 0.0, 0.0, style, shaded=False)
    colour.paste((255, 255, 255), mask=monogram)
    colour.putalpha(ImageChops.lighter(plate, monogram))
    return colour.reduce(supersample)


# ---------------------------------------------------------------------------
# Checks on what was written: decode the files again and compare.

def gif_palette():
    pal = [0, 0, 0]
    for i in range(1, 256):
        pal += [i, i, i]
    return pal


def verify_png(data, expected):
    im = Image.open(io.BytesIO(data))
    im.load()
    if im.mode != "RGBA" or im.size != expected.size or im.tobytes() != expected.tobytes():
        raise SystemExit("PNG does not decode to the drawn image")


def verify_gif(data, frames, size):
    im = Image.open(io.BytesIO(data))
    if im.n_frames != len(frames):
        raise SystemExit("GIF frame count %d != %d" % (im.n_frames, len(frames)))
    clear = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    for n, indices in enumerate(frames):
        im.seek(n)
        grey = Image.frombytes("L", (size, size), indices)
        alpha = grey.point(lambda v: 255 if v else 0)
        expected = Image.merge("RGBA", (grey, grey, grey, alpha))
        got = im.convert("RGBA")
        # The colour under a transparent pixel does not matter.
        got = Image.composite(got, clear, got.getchannel("A"))
        if got.tobytes() != expected.tobytes():
            raise SystemExit("GIF frame %d does not decode to the drawn frame" % n)


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)
    print("%-28s %8d bytes" % (path, len(data)))


def main():
    logo = still_logo()
    logo_png = encode_png(logo, with_colour_info=True)
    verify_png(logo_png, logo)
    write("lanceur/logo.png", logo_png)

    frames = animated_frames()
    gif = encode_gif(frames, 400, gif_palette(), transparent=0, delay=3)
    verify_gif(gif, frames, 400)
    write("lanceur/logo-anime.gif", gif)

    icons = {}
    for size in HICOLOR_SIZES:
        image = icon_image(size)
        data = encode_png(image, with_colour_info=False)
        verify_png(data, image)
        icons[size] = data
    write("shell/icons/32x32.png", icons[32])
    write("shell/icons/128x128.png", icons[128])
    write("shell/icons/128x128@2x.png", icons[256])
    write("shell/icons/icon.ico", encode_ico([(s, icons[s]) for s in (16, 24, 32, 48, 64, 256)]))
    for size in HICOLOR_SIZES:
        write("shell/linux/icons/%dx%d.png" % (size, size), icons[size])
    return 0


if __name__ == "__main__":
    sys.exit(main())
