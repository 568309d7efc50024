"""The two settlements: their street plans and the buildings on them.

A settlement covers the 256 x 256 world units around its territory's centre.
Its streets are a picture laid over the territory's ground (the texture
coordinates of the ground give its top row to the territory's +y edge), its
buildings a model "mshCity0" or "mshMegaCity0" standing on z = 0 within
+-128 of the centre; the scene flattens the model to 0.6 of its height. Both
come from one plan: a grid of blocks inside a rounded, hexagon-like outline,
avenues along the grid every few blocks, and on every block the lots its
buildings stand on, the tallest near the centre.

The buildings are textured from "tCity0" (CITY_REGIONS): facades of three
kinds and roofs, at one texel a world unit, so windows keep their size on
every building.
"""

import math
import random

from meshes import Part, Region

CITY_ATLAS = 256
CITY_REGIONS = {
    "apartments": (0, 0, 128, 128),
    "offices": (128, 0, 192, 128),
    "industry": (192, 0, 256, 128),
    "roofs": (0, 128, 128, 256),
    "towers": (128, 128, 256, 256),
}
# Texels of the facades a world unit of wall.
TEXELS_PER_UNIT = 1.0
FLOOR = 4.0


def inside_hexagon(x, y, scale):
    """Inside the territory's outline (256 wide, its corners 176 up and down) shrunk by scale."""
    return abs(x) <= 128 * scale and abs(y) <= 176 * scale - 0.75 * abs(x)


class Plan:
    """Square blocks on a grid, those whose corners lie inside the shrunk
    outline kept; each block cut into lots, one building a lot."""

    def __init__(self, name, scale, block, street, tallest, lots_per_block):
        self.name = name
        self.street = street
        rng = random.Random(name)
        pitch = block + street
        count = int(256 / pitch)
        start = -count * pitch / 2
        self.blocks = []  # (x0, y0, x1, y1) in world units around the centre
        for j in range(count):
            for i in range(count):
                x0 = start + i * pitch + street / 2
                y0 = start + j * pitch + street / 2
                x1, y1 = x0 + block, y0 + block
                if all(inside_hexagon(x, y, scale) for x in (x0, x1) for y in (y0, y1)):
                    self.blocks.append((x0, y0, x1, y1))
        reach = max(math.hypot((x0 + x1) / 2, (y0 + y1) / 2) for x0, y0, x1, y1 in self.blocks)
        self.buildings = []  # (x0, y0, x1, y1, height, kind)
        for x0, y0, x1, y1 in self.blocks:
            centre = math.hypot((x0 + x1) / 2, (y0 + y1) / 2) / (reach + pitch)
            lots = [(x0, y0, x1, y1)]
            for _ in range(rng.choice(lots_per_block)):
                lx0, ly0, lx1, ly1 = lots.pop(rng.randrange(len(lots)))
                if lx1 - lx0 > ly1 - ly0:
                    cut = lx0 + (lx1 - lx0) * rng.uniform(0.4, 0.6)
                    lots += [(lx0, ly0, cut - 1, ly1), (cut + 1, ly0, lx1, ly1)]
                else:
                    cut = ly0 + (ly1 - ly0) * rng.uniform(0.4, 0.6)
                    lots += [(lx0, ly0, lx1, cut - 1), (lx0, cut + 1, lx1, ly1)]
            for lx0, ly0, lx1, ly1 in lots:
                inset = rng.uniform(0.8, 1.6)
                height = tallest * (1 - centre) ** 1.8 * rng.uniform(0.5, 1.0) + rng.uniform(4, 10)
                height = max(FLOOR, round(height / FLOOR) * FLOOR)
                kind = "towers" if height > 44 else ("offices" if height > 22 else
                                                     rng.choice(("apartments", "apartments", "industry")))
                self.buildings.append((lx0 + inset, ly0 + inset, lx1 - inset, ly1 - inset, height, kind))


PLANS = {
    "City0": lambda: Plan("mshCity0", 0.62, 20, 9, 36, (0, 1, 1, 2)),
    "MegaCity0": lambda: Plan("mshMegaCity0", 0.86, 19, 8, 120, (1, 2, 2, 3)),
}


def facade_region(kind, width, height, rng):
    """A piece of the facade kind as large as the wall, at a random place of it."""
    left, top, right, bottom = CITY_REGIONS[kind]
    w = min(right - left, width * TEXELS_PER_UNIT)
    h = min(bottom - top, height * TEXELS_PER_UNIT)
    # On whole windows, which also lets walls share their coordinates.
    x = left + int(rng.uniform(0, right - left - w) / FLOOR) * FLOOR
    # Walls stand on the region's bottom row, where the ground floor is drawn.
    y = bottom - h
    return Region((x, y, x + w, y + h), (CITY_ATLAS, CITY_ATLAS))


def building(part, rng, x0, y0, x1, y1, height, kind):
    floors = [(x0, y0, x1, y1, 0.0, height)]
    # Tall buildings step back as they rise.
    if height > 24 and rng.random() < 0.7:
        cut = round(height * rng.uniform(0.45, 0.7) / FLOOR) * FLOOR
        inset = min(x1 - x0, y1 - y0) * rng.uniform(0.12, 0.22)
        floors = [(x0, y0, x1, y1, 0.0, cut), (x0 + inset, y0 + inset, x1 - inset, y1 - inset, cut, height)]
    for fx0, fy0, fx1, fy1, z0, z1 in floors:
        roof = Region(CITY_REGIONS["roofs"], (CITY_ATLAS, CITY_ATLAS))
        left, top, right, bottom = CITY_REGIONS["roofs"]
        rw, rh = min(right - left, (fx1 - fx0) * 2), min(bottom - top, (fy1 - fy0) * 2)
        rx = left + int(rng.uniform(0, right - left - rw) / 8) * 8
        ry = top + int(rng.uniform(0, bottom - top - rh) / 8) * 8
        roof = Region((rx, ry, rx + rw, ry + rh), (CITY_ATLAS, CITY_ATLAS))
        sides = {
            "front": (fy1 - fy0), "back": (fy1 - fy0), "left": (fx1 - fx0), "right": (fx1 - fx0),
        }
        for side, width in sides.items():
            region = facade_region(kind, width, z1 - z0, rng)
            others = [name for name in ("front", "back", "left", "right", "top", "bottom") if name != side]
            part.box((fx0, fy0, z0), (fx1, fy1, z1), region, skip=others)
        part.box((fx0, fy0, z0), (fx1, fy1, z1), roof, skip=("front", "back", "left", "right", "bottom"))
    if kind == "towers" and rng.random() < 0.6:
        # An antenna on the top.
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        roof = Region(CITY_REGIONS["roofs"], (CITY_ATLAS, CITY_ATLAS)).sub(0, 0, 0.1, 0.1)
        part.box((cx - 0.5, cy - 0.5, height), (cx + 0.5, cy + 0.5, height + 10), roof, skip=("bottom",))


def city_part(name):
    plan = PLANS[name]()
    rng = random.Random(plan.name + " buildings")
    part = Part(name)
    for x0, y0, x1, y1, height, kind in plan.buildings:
        building(part, rng, x0, y0, x1, y1, height, kind)
    return part
