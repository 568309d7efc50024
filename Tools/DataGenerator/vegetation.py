"""The plants and trees of every climate, parts of one model file a climate.

Plants 0 and 1 and trees 0 to 3 grow in the lowlands, plants 2 and 3 and
trees 4 to 7 in the highlands. Each stands on z = 0 around its origin; the
vegetation meshes scatter them over the ground, turned and scaled, a quarter
wider and flatter than here, up to ten in a cell of 32 x 32 units, so trees
are some 24 to 44 units tall and plants a few. Their texture coordinates
point into the climate's vegetation atlas (terrain_textures.VEGETATION_REGIONS).
"""

import math
import random

from meshes import Part, Region, rotate_z, vadd
from terrain_textures import VEGETATION_REGIONS

REGION = {name: Region(rect) for name, rect in VEGETATION_REGIONS.items()}


def conifer(part, rng, height, radius, tiers, trunk=1.0, droop=0.25):
    part.lathe([(trunk, 0.0), (trunk * 0.8, height * 0.3), (0.0, height * 0.32)], 6, REGION["bark"])
    for k in range(tiers):
        t = k / tiers
        base = height * (0.18 + 0.7 * t)
        top = base + height * (0.34 - 0.12 * t)
        r = radius * (1 - 0.72 * t) * rng.uniform(0.9, 1.05)
        part.lathe([(0.0, base - r * droop), (r, base - r * droop * 0.4), (r * 0.55, base + (top - base) * 0.35),
                    (0.0, top)], 8, REGION["foliage"], phase=rng.uniform(0, 1))


def broadleaf(part, rng, height, radius, blobs, trunk=1.3):
    part.lathe([(trunk * 1.4, 0.0), (trunk, height * 0.15), (trunk * 0.7, height * 0.55), (0.0, height * 0.62)], 6,
               REGION["bark"])
    for k in range(blobs):
        angle = 2 * math.pi * k / blobs + rng.uniform(-0.4, 0.4)
        distance = radius * (0.45 if k else 0.0)
        r = radius * rng.uniform(0.55, 0.75) if k else radius * 0.8
        centre = (math.cos(angle) * distance, math.sin(angle) * distance,
                  height * (0.62 + (0.12 if k == 0 else rng.uniform(-0.06, 0.05))))
        part.sphere(centre, r, 4, 7, REGION["foliage"], squash=(1.0, 1.0, 0.75))


def umbrella(part, rng, height, radius):
    """An acacia: a bent trunk under a wide, flat crown."""
    part.lathe([(1.2, 0.0), (0.9, height * 0.5), (0.6, height * 0.8), (0.0, height * 0.85)], 6, REGION["bark"])
    for k in range(3):
        angle = 2 * math.pi * k / 3 + rng.uniform(0, 1)
        centre = (math.cos(angle) * radius * 0.35, math.sin(angle) * radius * 0.35, height * rng.uniform(0.82, 0.9))
        part.sphere(centre, radius * rng.uniform(0.55, 0.7), 3, 8, REGION["foliage"], squash=(1.0, 1.0, 0.35))


def palm(part, rng, height, fronds, lean):
    steps = 5
    points = []
    for k in range(steps + 1):
        t = k / steps
        points.append((lean * t * t * height * 0.25, 0.0, height * t))
    for k in range(steps):
        a, b = points[k], points[k + 1]
        r0, r1 = 1.3 - 0.5 * k / steps, 1.3 - 0.5 * (k + 1) / steps
        first = len(part.triangles)
        part.lathe([(r0, 0.0), (r1, b[2] - a[2])], 6, REGION["bark"], centre=a)
        # The segment leans with the trunk.
        dx = b[0] - a[0]
        part.transform(lambda p, a=a, dx=dx: (p[0] + dx * (p[2] - a[2]) / max(1e-6, b[2] - a[2]), p[1], p[2]), first)
    top = points[-1]
    for k in range(fronds):
        angle = 2 * math.pi * k / fronds + rng.uniform(-0.2, 0.2)
        part.leaf(top, height * rng.uniform(0.42, 0.52), 5.0, angle, height * rng.uniform(0.3, 0.42), REGION["frond"])


def cactus(part, rng, height, arms):
    part.lathe([(1.8, 0.0), (1.9, height * 0.8), (1.3, height * 0.97), (0.0, height)], 8, REGION["needles"])
    for k in range(arms):
        angle = 2 * math.pi * k / arms + rng.uniform(-0.5, 0.5)
        base = height * rng.uniform(0.35, 0.55)
        out = (math.cos(angle) * 4.0, math.sin(angle) * 4.0)
        first = len(part.triangles)
        # An elbow out from the trunk, then up.
        part.lathe([(1.0, 0.0), (1.0, 3.5)], 6, REGION["needles"], axis="x")
        part.transform(lambda p, a=angle, z=base: vadd(rotate_z(p, a), (0.0, 0.0, z)), first)
        part.lathe([(1.1, base - 1.0), (1.1, base + height * 0.3), (0.7, base + height * 0.36), (0.0, base + height * 0.38)],
                   6, REGION["needles"], centre=(out[0], out[1], 0.0))


def dead_tree(part, rng, height):
    part.lathe([(1.3, 0.0), (0.9, height * 0.6), (0.3, height), (0.0, height * 1.02)], 6, REGION["bark"])
    for k in range(4):
        angle = 2 * math.pi * k / 4 + rng.uniform(-0.4, 0.4)
        z = height * rng.uniform(0.4, 0.75)
        first = len(part.triangles)
        part.lathe([(0.45, 0.0), (0.2, height * 0.35), (0.0, height * 0.37)], 5, REGION["bark"])
        part.transform(lambda p, a=angle, z=z: vadd(rotate_z((p[0] + p[2] * 0.7, p[1], p[2] * 0.7), a), (0, 0, z)), first)


def tuft(part, rng, height, width, count, region="tuft"):
    for k in range(count):
        angle = math.pi * k / count + rng.uniform(-0.2, 0.2)
        part.card((0.0, 0.0, 0.0), width, height * rng.uniform(0.8, 1.1), angle, REGION[region],
                  tilt=rng.uniform(-0.15, 0.15))


def fern(part, rng, length, count):
    for k in range(count):
        angle = 2 * math.pi * k / count + rng.uniform(-0.2, 0.2)
        part.leaf((0.0, 0.0, 0.3), length * rng.uniform(0.85, 1.1), 2.6, angle, length * 0.5, REGION["frond"])


def boulder(part, rng, radius, count=1, flat=0.6):
    for k in range(count):
        angle = rng.uniform(0, 2 * math.pi)
        distance = 0.0 if k == 0 else radius * rng.uniform(0.8, 1.3)
        r = radius * (1.0 if k == 0 else rng.uniform(0.4, 0.6))
        centre = (math.cos(angle) * distance, math.sin(angle) * distance, r * flat * 0.55)
        first = len(part.triangles)
        part.sphere(centre, r, 3, 6, REGION["rock"], squash=(1.0, rng.uniform(0.7, 1.0), flat))
        # Irregular: each corner pushed in or out a little.
        bumps = {}

        def jitter(p):
            key = (round(p[0], 2), round(p[1], 2), round(p[2], 2))
            if key not in bumps:
                bumps[key] = rng.uniform(0.85, 1.1)
            s = bumps[key]
            return (centre[0] + (p[0] - centre[0]) * s, centre[1] + (p[1] - centre[1]) * s,
                    max(0.0, centre[2] + (p[2] - centre[2]) * s))

        part.transform(jitter, first)


def bush(part, rng, radius):
    for k in range(3):
        angle = 2 * math.pi * k / 3 + rng.uniform(0, 1)
        centre = (math.cos(angle) * radius * 0.4, math.sin(angle) * radius * 0.4, radius * 0.45)
        part.sphere(centre, radius * rng.uniform(0.5, 0.65), 3, 6, REGION["foliage"], squash=(1, 1, 0.8))
    tuft(part, rng, radius * 1.2, radius * 1.6, 2, "flower")


def lay_on_ground(part):
    """Moves the part so that its lowest point lies on z = 0."""
    low = part.lowest()
    part.transform(lambda p: (p[0], p[1], p[2] - low))


# Per climate: plants 0 to 3, trees 0 to 7, each a function of the part and its random sequence.
CLIMATE_PLANTS = {
    "Arctic": [
        lambda p, r: tuft(p, r, 4.5, 6.0, 3),
        lambda p, r: (bush(p, r, 3.0)),
        lambda p, r: boulder(p, r, 3.2, 2),
        lambda p, r: boulder(p, r, 2.0, 3, 0.5),
    ],
    "Desert": [
        lambda p, r: tuft(p, r, 4.0, 6.5, 3),
        lambda p, r: tuft(p, r, 5.0, 6.0, 3, "flower"),
        lambda p, r: cactus(p, r, 6.0, 0),
        lambda p, r: boulder(p, r, 3.0, 3),
    ],
    "Tropical": [
        lambda p, r: tuft(p, r, 5.0, 6.5, 4),
        lambda p, r: fern(p, r, 7.0, 7),
        lambda p, r: bush(p, r, 3.4),
        lambda p, r: boulder(p, r, 3.0, 2),
    ],
}
CLIMATE_TREES = {
    "Arctic": [
        lambda p, r: conifer(p, r, 40.0, 9.0, 4),
        lambda p, r: conifer(p, r, 34.0, 8.0, 3),
        lambda p, r: conifer(p, r, 44.0, 7.5, 5, droop=0.35),
        lambda p, r: dead_tree(p, r, 26.0),
        lambda p, r: conifer(p, r, 26.0, 6.0, 3),
        lambda p, r: conifer(p, r, 22.0, 5.5, 3, droop=0.4),
        lambda p, r: conifer(p, r, 30.0, 6.5, 4),
        lambda p, r: dead_tree(p, r, 20.0),
    ],
    "Desert": [
        lambda p, r: palm(p, r, 34.0, 7, 1.0),
        lambda p, r: palm(p, r, 28.0, 6, -0.8),
        lambda p, r: umbrella(p, r, 24.0, 13.0),
        lambda p, r: cactus(p, r, 22.0, 2),
        lambda p, r: dead_tree(p, r, 22.0),
        lambda p, r: cactus(p, r, 16.0, 1),
        lambda p, r: umbrella(p, r, 18.0, 10.0),
        lambda p, r: dead_tree(p, r, 16.0),
    ],
    "Tropical": [
        lambda p, r: palm(p, r, 38.0, 8, 1.2),
        lambda p, r: palm(p, r, 32.0, 7, -1.0),
        lambda p, r: broadleaf(p, r, 36.0, 11.0, 4),
        lambda p, r: broadleaf(p, r, 30.0, 9.0, 3),
        lambda p, r: broadleaf(p, r, 26.0, 8.0, 3),
        lambda p, r: conifer(p, r, 30.0, 7.0, 4),
        lambda p, r: umbrella(p, r, 22.0, 10.0),
        lambda p, r: conifer(p, r, 24.0, 6.0, 3),
    ],
}


def vegetation_parts(climate):
    parts = []
    for kind, recipes in (("Plant", CLIMATE_PLANTS[climate]), ("Tree", CLIMATE_TREES[climate])):
        for number, recipe in enumerate(recipes):
            name = "%s%s%d" % (climate, kind, number)
            part = Part(name)
            recipe(part, random.Random("msh" + name))
            lay_on_ground(part)
            parts.append(part)
    return parts
