"""The ground's height tiles, Data/Heightfields/Ground0.hfd to Ground9.hfd.

A tile is 16 x 16 heights, one byte each, row by row (height = byte / 255).
The ground stamps one tile on every plains (at half height) and mountain
territory by the territory's variant: the tile covers the territory's 8 x 8
samples and reaches 4 samples into its neighbours, where the higher of two
tiles wins. So every tile is a group of smooth hills that rises from nearly 0
at its border, and the ten differ in how many hills they hold and how these
lie: single peaks, twin peaks, ridges and a crater-like ring.
"""

import math
import random

SIDE = 16
COUNT = 10


def hill(x, y, cx, cy, radius_x, radius_y, angle, height):
    dx, dy = x - cx, y - cy
    u = dx * math.cos(angle) + dy * math.sin(angle)
    v = -dx * math.sin(angle) + dy * math.cos(angle)
    return height * math.exp(-((u / radius_x) ** 2 + (v / radius_y) ** 2))


def tile(number):
    rng = random.Random("hfdGround%d" % number)
    centre = (SIDE - 1) / 2
    hills = []
    kind = number % 5
    if kind == 0:  # one broad peak
        hills.append((centre + rng.uniform(-1, 1), centre + rng.uniform(-1, 1), 3.6, 3.2, 0, 1.0))
    elif kind == 1:  # twin peaks
        angle = rng.uniform(0, math.pi)
        for sign in (-1, 1):
            hills.append((centre + sign * 2.6 * math.cos(angle), centre + sign * 2.6 * math.sin(angle), 2.4, 2.4, 0,
                          rng.uniform(0.8, 1.0)))
    elif kind == 2:  # a ridge
        hills.append((centre, centre, 5.0, 1.9, rng.uniform(0, math.pi), 1.0))
    elif kind == 3:  # a main peak with shoulders
        hills.append((centre, centre, 2.6, 2.6, 0, 1.0))
        for _ in range(3):
            angle = rng.uniform(0, 2 * math.pi)
            hills.append((centre + 3.2 * math.cos(angle), centre + 3.2 * math.sin(angle), 1.8, 1.8, 0,
                          rng.uniform(0.45, 0.7)))
    else:  # a ring of hills round a hollow
        for step in range(5):
            angle = step * 2 * math.pi / 5 + rng.uniform(-0.3, 0.3)
            hills.append((centre + 3.3 * math.cos(angle), centre + 3.3 * math.sin(angle), 1.9, 1.9, 0,
                          rng.uniform(0.7, 1.0)))
    # Small bumps, so that no two tiles of a kind are alike.
    for _ in range(4):
        hills.append((rng.uniform(4, 11), rng.uniform(4, 11), 1.3, 1.3, 0, rng.uniform(0.1, 0.25)))
    heights = []
    for y in range(SIDE):
        for x in range(SIDE):
            value = max(hill(x, y, *shape) for shape in hills) + 0.3 * sum(hill(x, y, *shape) for shape in hills[:-4])
            # Down to nothing at the border, which lies 4 samples inside the neighbours.
            edge = min(x, y, SIDE - 1 - x, SIDE - 1 - y) / 3.5
            heights.append(value * min(1.0, edge) ** 1.5)
    peak = max(heights)
    top = rng.uniform(0.85, 1.0)
    return bytes(int(round(255 * top * h / peak)) for h in heights)


def files():
    return {"Data/Heightfields/Ground%d.hfd" % n: tile(n) for n in range(COUNT)}
