"""The interface's skins and symbols, 128 x 128 RGBA each.

The five skins are nine-patches, cut by the interface's surfaces: the outer 14
texels of each side hold the frame, the rest is one even, partly translucent
colour. A surface draws the outer 6 texels beyond its rectangle, so they hold
the frame's shadow (or glow); the frame's rim lies at texel 6, where the
rectangle's edge falls, and its bevel and an inner line follow inwards. The
corners are cut at 45 degrees. The corner pieces are drawn one texel a pixel,
the edges stretch along their length and the centre both ways, so every edge
texel repeats along its edge and the centre is a single colour; the generator
checks both.

- Pane.png ("tPane"): panels and buttons, dark blue-grey under a steel frame
  lit from the top left.
- Surface.png ("tSurface"): the client's panels, as the pane under a bronze
  frame.
- Field.png ("tField"): input fields, title bars and scroll tracks, set into
  the panel: darker, the bevel lit from the bottom right.
- Highlight.png ("tHighlight"): hover and selection, translucent cyan with a
  soft glow outside.
- Bar.png ("tBar"): the filled part of a slider, a brighter blue.

The two symbols are white on transparent white, so that an image's colour
tints them and filtering never darkens their edges:
- Arrow.png ("tArrow"): a triangle pointing up, its corners rounded.
- Cross.png ("tCross"): the cross of a ticked check box.
"""

import math

import png

SIDE = 128
# The frame's part of each side, and the part of it that lies outside the surface.
FRAME = 14
BAND = 6
# The rectangle's edges in texel coordinates, and how much the corners are cut.
LOW = BAND
HIGH = SIDE - BAND
CHAMFER = 4
# Each frame texel is the mean of this many samples a side.
SAMPLES = 4

# Light falls from the top left: the unit vector towards it.
LIGHT = (-math.sqrt(0.5), -math.sqrt(0.5))


class Style:
    """The colours of one skin, (r, g, b, a) in bytes, by depth into the frame."""

    def __init__(self, halo, halo_alpha, rim, lit, shaded, line, glow, centre, light_sign=1):
        # Outside the rectangle: a colour fading out over the band.
        self.halo = halo
        self.halo_alpha = halo_alpha
        # Depth 0 to 1: the rim; 1 to 3: the bevel, lit or shaded by the edge's
        # facing; 3 to 4: a line; 4 to 8: a gradient from glow to the centre.
        self.rim = rim
        self.lit = lit
        self.shaded = shaded
        self.line = line
        self.glow = glow
        self.centre = centre
        # -1 turns the bevel, so that the face looks set in.
        self.light_sign = light_sign


STYLES = {
    "Pane": Style(
        halo=(0, 0, 0),
        halo_alpha=0.55,
        rim=(128, 152, 178, 255),
        lit=(92, 114, 140, 255),
        shaded=(32, 42, 56, 255),
        line=(12, 16, 22, 255),
        glow=(44, 57, 74, 236),
        centre=(27, 35, 47, 222),
    ),
    "Surface": Style(
        halo=(0, 0, 0),
        halo_alpha=0.5,
        rim=(150, 140, 112, 255),
        lit=(110, 104, 86, 255),
        shaded=(38, 36, 30, 255),
        line=(14, 14, 12, 255),
        glow=(46, 48, 52, 236),
        centre=(30, 32, 36, 222),
    ),
    "Field": Style(
        halo=(0, 0, 0),
        halo_alpha=0.35,
        rim=(74, 92, 112, 255),
        lit=(64, 80, 100, 255),
        shaded=(8, 11, 16, 255),
        line=(20, 27, 36, 255),
        glow=(5, 8, 12, 242),
        centre=(13, 18, 25, 214),
        light_sign=-1,
    ),
    "Highlight": Style(
        halo=(90, 200, 255),
        halo_alpha=0.4,
        rim=(160, 228, 255, 255),
        lit=(110, 196, 240, 210),
        shaded=(60, 140, 190, 190),
        line=(70, 160, 210, 130),
        glow=(80, 176, 226, 110),
        centre=(64, 156, 214, 72),
    ),
    "Bar": Style(
        halo=(0, 0, 0),
        halo_alpha=0.4,
        rim=(150, 216, 240, 255),
        lit=(96, 180, 220, 255),
        shaded=(30, 88, 128, 255),
        line=(18, 56, 86, 255),
        glow=(70, 160, 210, 244),
        centre=(44, 122, 178, 232),
    ),
}


def polygon(low, high, chamfer):
    """The corners of the rectangle from low to high with its corners cut, clockwise from the top left."""
    return [
        (low + chamfer, low),
        (high - chamfer, low),
        (high, low + chamfer),
        (high, high - chamfer),
        (high - chamfer, high),
        (low + chamfer, high),
        (low, high - chamfer),
        (low, low + chamfer),
    ]


def edges(corners):
    """Each edge of a clockwise convex polygon with its outward unit normal."""
    result = []
    for index, start in enumerate(corners):
        end = corners[(index + 1) % len(corners)]
        dx, dy = end[0] - start[0], end[1] - start[1]
        length = math.hypot(dx, dy)
        result.append((start, end, (dy / length, -dx / length)))
    return result


def segment_distance(point, start, end):
    dx, dy = end[0] - start[0], end[1] - start[1]
    t = ((point[0] - start[0]) * dx + (point[1] - start[1]) * dy) / (dx * dx + dy * dy)
    t = min(1.0, max(0.0, t))
    return math.hypot(point[0] - start[0] - t * dx, point[1] - start[1] - t * dy)


def depth(point, polygon_edges):
    """How far the point lies inside the polygon (negative outside), and the nearest edge's normal."""
    inside = [
        (-((point[0] - start[0]) * normal[0] + (point[1] - start[1]) * normal[1]), normal)
        for start, _, normal in polygon_edges
    ]
    nearest = min(inside, key=lambda entry: entry[0])
    if nearest[0] >= 0:
        return nearest
    return -min(segment_distance(point, start, end) for start, end, _ in polygon_edges), nearest[1]


def mix(first, second, weight):
    return tuple(a + (b - a) * weight for a, b in zip(first, second))


def shade(style, depth_in, normal):
    """The colour of one sample as (r, g, b, a), 0 to 255."""
    if depth_in < 0:
        fade = max(0.0, 1 + depth_in / BAND)
        return style.halo + (255 * style.halo_alpha * fade * fade,)
    if depth_in < 1:
        return style.rim
    if depth_in < 3:
        facing = style.light_sign * (normal[0] * LIGHT[0] + normal[1] * LIGHT[1])
        return mix(style.shaded, style.lit, (facing + 1) / 2)
    if depth_in < 4:
        return style.line
    if depth_in < FRAME - BAND:
        return mix(style.glow, style.centre, (depth_in - 4) / (FRAME - BAND - 4))
    return style.centre


def skin(style, geometry):
    """The skin's texels, from the samples' depths and normals of each texel."""

    def texel(x, y):
        samples = [shade(style, d, normal) for d, normal in geometry(x, y)]
        alpha = sum(sample[3] for sample in samples)
        if alpha == 0:
            colour = style.halo
        else:
            colour = tuple(sum(sample[c] * sample[3] for sample in samples) / alpha for c in range(3))
        return bytes(round(value) for value in colour) + bytes([round(alpha / len(samples))])

    # The middle of each edge repeats one texel along it, the centre is one texel.
    middle = SIDE // 2
    outer = list(range(FRAME)) + list(range(SIDE - FRAME, SIDE))
    texels = {}
    for y in outer:
        for x in outer:
            texels[x, y] = texel(x, y)
    for across in outer:
        along_x = texel(middle, across)
        along_y = texel(across, middle)
        for along in range(FRAME, SIDE - FRAME):
            texels[along, across] = along_x
            texels[across, along] = along_y
    centre = texel(middle, middle)
    return b"".join(texels.get((x, y), centre) for y in range(SIDE) for x in range(SIDE))


def frame_geometry():
    """The samples' depths and normals for a texel, computed once for every skin."""
    polygon_edges = edges(polygon(LOW, HIGH, CHAMFER))
    cache = {}

    def geometry(x, y):
        if (x, y) not in cache:
            offsets = [(index + 0.5) / SAMPLES for index in range(SAMPLES)]
            cache[x, y] = [depth((x + dx, y + dy), polygon_edges) for dy in offsets for dx in offsets]
        return cache[x, y]

    return geometry


def check_nine_patch(name, rgba):
    """Refuses a skin whose edges or centre would change where a surface stretches them."""

    def at(x, y):
        offset = (y * SIDE + x) * 4
        return rgba[offset : offset + 4]

    stretched = range(FRAME, SIDE - FRAME)
    for across in list(range(FRAME)) + list(range(SIDE - FRAME, SIDE)):
        if len({at(x, across) for x in stretched}) != 1 or len({at(across, y) for y in stretched}) != 1:
            raise SystemExit("%s: the edge texels %d in from the side are not even" % (name, across))
    centre = {at(x, y) for y in stretched for x in stretched}
    if len(centre) != 1:
        raise SystemExit("%s: the centre is not even" % name)
    if not 0 < next(iter(centre))[3] < 255:
        raise SystemExit("%s: the centre is not partly translucent" % name)


def coverage(distance):
    """The share of a texel that a shape covers whose edge lies at the signed distance (positive outside)."""
    return min(1.0, max(0.0, 0.5 - distance))


def symbol(distance):
    """White texels whose alpha is the coverage of the shape given by its signed distance."""
    texels = bytearray()
    for y in range(SIDE):
        for x in range(SIDE):
            texels += bytes([255, 255, 255, round(255 * coverage(distance((x + 0.5, y + 0.5))))])
    return bytes(texels)


def rounded_triangle(corners, radius):
    """The signed distance to the triangle with its corners rounded by the radius, positive outside."""
    lengths = [math.dist(corners[(index + 1) % 3], corners[(index + 2) % 3]) for index in range(3)]
    perimeter = sum(lengths)
    centre = tuple(
        sum(length * corner[axis] for length, corner in zip(lengths, corners)) / perimeter for axis in range(2)
    )
    area = abs(
        (corners[1][0] - corners[0][0]) * (corners[2][1] - corners[0][1])
        - (corners[2][0] - corners[0][0]) * (corners[1][1] - corners[0][1])
    ) / 2
    # Moving every edge in by the radius shrinks the triangle about its incentre.
    scale = 1 - radius / (2 * area / perimeter)
    inner = edges([tuple(middle + (corner[axis] - middle) * scale for axis, middle in enumerate(centre))
                   for corner in corners])
    return lambda point: -depth(point, inner)[0] - radius


# Pointing up, clockwise from the tip, a little wider than high.
arrow_distance = rounded_triangle([(64, 30), (106, 98), (22, 98)], 5)


def cross_distance(point):
    # Two bars with round ends, corner to corner.
    half_width = 11
    bars = [((36, 36), (92, 92)), ((92, 36), (36, 92))]
    return min(segment_distance(point, start, end) for start, end in bars) - half_width


def files():
    """Every file of the family by its path from the repository's root."""
    geometry = frame_geometry()
    result = {}
    for name, style in STYLES.items():
        rgba = skin(style, geometry)
        check_nine_patch(name, rgba)
        result["Data/Textures/%s.png" % name] = png.encode(SIDE, SIDE, rgba)
    result["Data/Textures/Arrow.png"] = png.encode(SIDE, SIDE, symbol(arrow_distance))
    result["Data/Textures/Cross.png"] = png.encode(SIDE, SIDE, symbol(cross_distance))
    return result
