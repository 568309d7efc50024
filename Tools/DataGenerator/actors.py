"""The actors' models and the poses of their animations.

Units and operations face +x with z up. The scene scales every actor by 1.5
and lifts it by its type's offset above the ground (18 for troopers and
bombers, 9 for tanks; 12, 14 and 15 for the three operations), so a model
stands on the ground where its lowest point lies at minus that offset. The
bomber hovers: it stays wholly above its ground.

Every actor is textured from one 256 x 256 atlas of its own ("t" + type
name), whose regions (ATLAS_REGIONS) hold the same kinds of surface for all:
the owner's colour ("team": white in the colour mask), plain armour, metal,
detail panels, treads and soles, glowing parts and a large area for special
surfaces (dishes, shields, the missile's paint).

A unit's parts turn about their origins (the pivots in its Model), and its
animations give each part a pose a key frame: where its origin moves and how
it turns about it. The trooper's torso is the part "unit0torso" and the
bomber's body "Unit2": their effects follow those parts.
"""

import math

from meshes import Model, Part, Region, normalize, rotate_x, rotate_y, rotate_z, vadd, vscale, vsub

ATLAS_REGIONS = {
    "team": (0, 0, 128, 64),
    "armour": (128, 0, 256, 64),
    "metal": (0, 64, 128, 128),
    "detail": (128, 64, 256, 128),
    "tread": (0, 128, 128, 160),
    "glow": (128, 128, 192, 160),
    "dark": (192, 128, 256, 160),
    "special": (0, 160, 256, 256),
}
REGION = {name: Region(rect) for name, rect in ATLAS_REGIONS.items()}
TEAM, ARMOUR, METAL, DETAIL, TREAD, GLOW, DARK, SPECIAL = (REGION[name] for name in (
    "team", "armour", "metal", "detail", "tread", "glow", "dark", "special"))

OFFSETS = {"Unit0": 18, "Unit1": 9, "Unit2": 18, "Operation0": 12, "Operation1": 14, "Operation2": 15}


def beam(part, start, end, width, height, region, up=(0, 0, 1)):
    """A box from start to end, width across and height along up."""
    axis = vsub(end, start)
    length = math.sqrt(sum(c * c for c in axis))
    forward = normalize(axis)
    side = normalize((up[1] * forward[2] - up[2] * forward[1], up[2] * forward[0] - up[0] * forward[2],
                      up[0] * forward[1] - up[1] * forward[0]))
    lift = normalize((forward[1] * side[2] - forward[2] * side[1], forward[2] * side[0] - forward[0] * side[2],
                      forward[0] * side[1] - forward[1] * side[0]))
    first = len(part.triangles)
    part.box((0, -width / 2, -height / 2), (length, width / 2, height / 2), region)

    def place(p):
        return vadd(start, vadd(vscale(forward, p[0]), vadd(vscale(side, -p[1]), vscale(lift, p[2]))))

    part.transform(place, first)


def moved(part, first, function):
    part.transform(function, first)


# Units.


def trooper():
    torso = Part("unit0torso")
    # Hips and belt.
    torso.box((-2.0, -3.0, -6.5), (2.0, 3.0, -3.5), METAL)
    # The chest plate narrows towards the shoulders.
    torso.prism([(-2.2, -3.6), (2.6, -3.4), (3.0, 0.0), (2.6, 3.4), (-2.2, 3.6)], -3.5, 4.5, ARMOUR, TEAM,
                taper=0.92)
    torso.box((-4.2, -2.8, -2.0), (-2.0, 2.8, 4.0), DETAIL)  # backpack
    for side in (-1, 1):
        torso.box((-1.8, side * 3.2 - 1.6, 2.8), (2.0, side * 3.2 + 1.6, 5.4), TEAM)  # shoulder pads
        beam(torso, (0.4, side * 3.9, 3.4), (3.6, side * 2.6, -0.6), 1.8, 1.8, ARMOUR)  # upper arms
        beam(torso, (3.6, side * 2.6, -0.6), (6.6, side * 0.9, 1.0), 1.6, 1.6, METAL)  # forearms
    # The rifle, held across the chest and pointing ahead; a part of its own,
    # so that a falling trooper drops it.
    rifle = Part("unit0rifle")
    beam(rifle, (-1.0, -1.0, 0.6), (12.0, -1.0, 1.6), 1.1, 1.5, DARK)
    beam(rifle, (3.0, -1.0, 0.2), (4.2, -1.0, -2.2), 0.9, 1.0, DARK)  # magazine
    beam(rifle, (8.0, -1.0, 1.9), (10.5, -1.0, 2.1), 0.6, 0.7, METAL)  # sight
    torso.box((-0.8, -1.2, 4.5), (1.0, 1.2, 6.0), METAL)  # neck
    torso.sphere((0.2, 0.0, 8.2), 2.6, 6, 10, TEAM, squash=(1.1, 1.0, 0.95))  # helmet
    torso.box((1.6, -1.9, 6.6), (3.0, 1.9, 8.2), GLOW)  # visor
    legs = []
    for name, side in (("unit0legLeft", 1), ("unit0legRight", -1)):
        leg = Part(name)
        y = side * 1.8
        leg.box((-1.5, y - 1.5, -11.5), (1.7, y + 1.5, -5.5), ARMOUR)  # thigh
        leg.box((-1.3, y - 1.3, -16.2), (1.5, y + 1.3, -11.5), METAL)  # shin
        leg.box((-0.4, y - 1.4, -14.5), (2.1, y + 1.4, -11.0), TEAM)  # knee guard
        leg.box((-1.6, y - 1.5, -18.0), (3.2, y + 1.5, -16.2), TREAD)  # boot
        legs.append(leg)
    origins = {"unit0torso": (0.0, 0.0, -5.5), "unit0rifle": (0.0, 0.0, -5.5), "unit0legLeft": (0.0, 1.8, -5.5),
               "unit0legRight": (0.0, -1.8, -5.5)}
    return Model([torso, rifle] + legs, origins)


def wheel_row(part, side, count, x0, x1, z, radius):
    """Road wheels standing out of the track's outer face."""
    for k in range(count):
        x = x0 + (x1 - x0) * k / (count - 1)
        part.lathe([(0, 0), (radius, 0), (radius, 0.6), (0, 0.6)], 8, METAL, axis="y",
                   centre=(x, 10.0 if side > 0 else -10.6, z), smooth=False)


def tank():
    tracks = []
    for name, side in (("unit1trackLeft", 1), ("unit1trackRight", -1)):
        track = Part(name)
        y0, y1 = (6.0, 10.0) if side > 0 else (-10.0, -6.0)
        # A track runs round the wheels: flat along the ground, rising to the sprockets.
        outline_x = [(-17.0, -7.5), (-15.0, -9.0), (15.0, -9.0), (17.5, -6.5), (16.0, -4.0), (-16.0, -4.0)]
        first = len(track.triangles)
        track.prism([(x, z) for x, z in outline_x], y0, y1, TREAD, DARK)
        # The prism was built upright over (x, z); lay it on its side.
        moved(track, first, lambda p: (p[0], p[2], p[1]))
        wheel_row(track, side, 5, -12.0, 12.0, -6.5, 2.2)
        tracks.append(track)
    hull = Part("unit1hull")
    hull.prism([(-16.5, -8.0), (13.0, -8.0), (17.5, -5.0), (17.5, 5.0), (13.0, 8.0), (-16.5, 8.0)], -6.0, -1.2,
               ARMOUR, TEAM, taper=0.94)
    hull.box((-16.0, -5.5, -1.2), (-8.0, 5.5, -0.4), DETAIL)  # engine deck
    for side in (-1, 1):
        hull.box((-15.0, side * 8.5 - 1.5, -4.5), (15.0, side * 8.5 + 1.5, -3.6), METAL)  # side skirts
        hull.box((14.0, side * 5.5 - 1.0, -2.2), (15.5, side * 5.5 + 1.0, -1.2), GLOW)  # headlights
    turret = Part("unit1turret")
    turret.prism([(-6.0, -4.5), (3.5, -5.5), (7.0, -2.5), (7.0, 2.5), (3.5, 5.5), (-6.0, 4.5)], -1.2, 3.4,
                 ARMOUR, TEAM, taper=0.82)
    turret.box((-8.0, -3.5, -0.6), (-6.0, 3.5, 2.6), DETAIL)  # bustle
    turret.lathe([(0.0, 0.0), (1.6, 0.0), (1.6, 1.1), (0.0, 1.1)], 10, METAL, centre=(-1.5, 1.5, 3.3))  # hatch
    # The gun, a cylinder along x with a muzzle brake.
    turret.lathe([(1.3, 6.0), (1.0, 8.0), (0.9, 19.0), (1.3, 19.2), (1.3, 21.5), (0.0, 21.6)], 10, METAL,
                 axis="x", centre=(0.0, 0.0, 1.2))
    origins = {"unit1trackLeft": (0.0, 8.0, -6.5), "unit1trackRight": (0.0, -8.0, -6.5),
               "unit1hull": (0.0, 0.0, -4.0), "unit1turret": (0.5, 0.0, -1.2)}
    return Model(tracks + [hull, turret], origins)


def bomber():
    body = Part("Unit2")
    # The fuselage: a lathed, flattened hull from the engines (x -8) to the nose.
    body.lathe([(0.0, -8.0), (2.6, -7.6), (3.4, -2.0), (3.2, 8.0), (2.4, 13.0), (1.1, 17.0), (0.0, 18.5)], 10,
               ARMOUR, axis="x", squash=(1.25, 0.85))
    body.lathe([(0.0, 5.0), (1.7, 6.0), (1.5, 10.0), (0.0, 12.0)], 8, GLOW, axis="x", centre=(0.0, 0.0, 2.0),
               squash=(0.9, 0.6))  # canopy
    for side in (-1, 1):
        # Engine pods beside the fuselage, their nozzles glowing at the back.
        body.lathe([(0.0, -8.3), (1.7, -8.0), (2.0, -6.0), (2.0, 2.0), (1.4, 4.5), (0.0, 5.0)], 8, METAL, axis="x",
                   centre=(0.0, side * 4.6, -1.2))
        body.lathe([(0.0, -8.6), (1.4, -8.3), (0.0, -8.2)], 8, GLOW, axis="x", centre=(0.0, side * 4.6, -1.2))
        body.box((3.0, side * 2.8 - 0.6, -3.6), (9.0, side * 2.8 + 0.6, -2.6), DARK)  # bomb racks
    wings = []
    for name, side in (("unit2wingLeft", 1), ("unit2wingRight", -1)):
        wing = Part(name)
        root_front, root_back, tip_front, tip_back = 7.0, -5.0, -4.0, -8.5
        span = 21.0
        outline = [(root_back, side * 3.0), (tip_back, side * span), (tip_front, side * span), (root_front, side * 3.0)]
        if side < 0:
            outline.reverse()
        wing.prism(outline, -0.5, 0.4, ARMOUR, TEAM)
        # Wing-tip fins.
        wing.box((tip_back - 0.5, side * span - 0.4, -2.5), (tip_front, side * span + 0.4, 2.0), TEAM)
        wings.append(wing)
    tail = Part("unit2tail")
    tail.prism([(-7.5, -0.5), (-2.0, -0.5), (-2.0, 0.5), (-7.5, 0.5)], 2.0, 12.0, TEAM, ARMOUR, taper=0.6)
    tail.box((-8.5, -6.0, 10.0), (-5.0, 6.0, 10.8), ARMOUR)  # tail plane
    origins = {"Unit2": (0.0, 0.0, 0.0), "unit2wingLeft": (0.0, 3.0, 0.0), "unit2wingRight": (0.0, -3.0, 0.0),
               "unit2tail": (-5.0, 0.0, 2.0)}
    return Model([body] + wings + [tail], origins)


# Operations: static models of one part each.


def satellite_uplink():
    part = Part("Operation0")
    octagon = [(math.cos(k * math.pi / 4 + math.pi / 8) * 9.5, math.sin(k * math.pi / 4 + math.pi / 8) * 9.5)
               for k in range(8)]
    part.prism(octagon, -12.0, -10.0, METAL, DETAIL)
    part.prism([(x * 0.55, y * 0.55) for x, y in octagon], -10.0, -8.5, TEAM, TEAM)
    part.lathe([(1.6, -8.5), (1.2, -2.0), (0.8, 0.0)], 8, METAL)  # mast
    first = len(part.triangles)
    # The dish: a shallow bowl opening upwards, then tilted towards +x.
    part.lathe([(0.0, 0.0), (3.0, 0.4), (6.0, 1.6), (8.5, 3.4), (8.9, 3.9)], 16, SPECIAL.sub(0, 0, 0.5, 1))
    part.lathe([(8.9, 3.9), (8.3, 3.6), (5.6, 2.1), (2.8, 1.0), (0.0, 0.7)], 16, METAL)
    part.lathe([(0.4, 0.7), (0.35, 6.5), (0.9, 6.8), (0.0, 7.6)], 6, GLOW)  # feed horn
    moved(part, first, lambda p: vadd(rotate_y(p, math.radians(35)), (0.6, 0.0, 0.8)))
    for side in (-1, 1):
        # Solar panels on struts.
        part.box((-7.5, side * 5.5 - 2.5, -8.4), (-2.5, side * 5.5 + 2.5, -8.0), SPECIAL.sub(0.5, 0, 1, 0.5))
    return Model([part])


def missile_launcher():
    part = Part("Operation1")
    part.box((-12.0, -6.5, -14.0), (12.0, 6.5, -11.5), METAL, DETAIL)  # pad
    for sx in (-1, 1):
        for sy in (-1, 1):
            part.box((sx * 9.0 - 1.2, sy * 5.0 - 1.2, -11.5), (sx * 9.0 + 1.2, sy * 5.0 + 1.2, -9.5), DARK)
    first = len(part.triangles)
    # The missile, tilted up from the back of the pad: body, warhead, fins.
    part.lathe([(0.0, 0.0), (2.2, 0.0), (2.2, 17.0), (1.8, 20.0), (0.9, 22.5), (0.0, 23.5)], 12,
               SPECIAL.sub(0, 0, 1, 0.7), axis="x")
    part.lathe([(0.0, -1.4), (1.5, -1.2), (1.8, 0.0), (0.0, 0.0)], 10, GLOW, axis="x")  # nozzle
    for k in range(4):
        angle = k * math.pi / 2 + math.pi / 4
        fin_first = len(part.triangles)
        part.prism([(0.0, 2.0), (4.5, 2.0), (2.5, 5.0), (0.0, 5.0)], -0.25, 0.25, TEAM, TEAM)
        # Built over (x, y) as (along, out); turned to stand out from the body.
        moved(part, fin_first, lambda p, a=angle: (p[0], math.cos(a) * p[1] - math.sin(a) * p[2],
                                                    math.sin(a) * p[1] + math.cos(a) * p[2]))
    moved(part, first, lambda p: vadd(rotate_y(p, math.radians(-28)), (-9.0, 0.0, -8.0)))
    # The cradle the missile lies on.
    beam(part, (-8.0, 0.0, -11.5), (-4.0, 0.0, -4.5), 2.5, 1.2, DETAIL)
    beam(part, (4.0, 0.0, -11.5), (4.0, 0.0, 0.5), 2.5, 1.2, DETAIL)
    return Model([part])


def drop_pod():
    part = Part("Operation2")
    # A capsule on its heat shield, windows glowing, landing legs out.
    part.lathe([(0.0, -15.0), (6.5, -15.0), (7.5, -13.5), (7.2, -12.5)], 14, SPECIAL.sub(0, 0.7, 1, 1))
    part.lathe([(7.2, -12.5), (6.6, -4.0), (4.8, 2.5), (2.6, 6.0), (0.0, 6.8)], 14, TEAM)
    part.lathe([(2.3, 6.0), (2.3, 7.6), (1.2, 8.6), (0.0, 8.8)], 8, METAL)
    for k in range(3):
        angle = k * 2 * math.pi / 3 + math.pi / 6
        window_first = len(part.triangles)
        part.box((6.3, -1.3, -8.0), (6.9, 1.3, -5.0), GLOW)
        moved(part, window_first, lambda p, a=angle: rotate_z(p, a))
    for k in range(4):
        angle = k * math.pi / 2
        leg_first = len(part.triangles)
        beam(part, (5.5, 0.0, -9.0), (10.5, 0.0, -14.4), 1.3, 1.3, METAL)
        part.box((9.5, -1.6, -15.0), (12.0, 1.6, -14.4), DARK)
        moved(part, leg_first, lambda p, a=angle: rotate_z(p, a))
    return Model([part])


MODELS = {
    "Unit0": trooper,
    "Unit1": tank,
    "Unit2": bomber,
    "Operation0": satellite_uplink,
    "Operation1": missile_launcher,
    "Operation2": drop_pod,
}


# Poses: for each part, where its origin goes and how it turns about it, as a
# quaternion (x, y, z, w). Rotations are built from an axis and an angle.


def quaternion(axis, angle):
    x, y, z = normalize(axis)
    s = math.sin(angle / 2)
    return (x * s, y * s, z * s, math.cos(angle / 2))


def multiply(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def rotate(q, p):
    x, y, z, w = q
    # The rotation matrix of the quaternion applied to p.
    return ((1 - 2 * (y * y + z * z)) * p[0] + 2 * (x * y - w * z) * p[1] + 2 * (x * z + w * y) * p[2],
            2 * (x * y + w * z) * p[0] + (1 - 2 * (x * x + z * z)) * p[1] + 2 * (y * z - w * x) * p[2],
            2 * (x * z - w * y) * p[0] + 2 * (y * z + w * x) * p[1] + (1 - 2 * (x * x + y * y)) * p[2])


IDENTITY = (0.0, 0.0, 0.0, 1.0)


class Pose:
    """Every part at rest unless moved: the pose maps part name to (origin, quaternion)."""

    def __init__(self, model):
        self.model = model
        self.parts = {part.name: (model.origins.get(part.name, (0, 0, 0)), IDENTITY) for part in model.parts}

    def turn(self, name, axis, angle, lift=(0.0, 0.0, 0.0)):
        """Turns one part about its own origin and moves the origin by lift."""
        origin, q = self.parts[name]
        self.parts[name] = (vadd(origin, lift), multiply(quaternion(axis, angle), q))
        return self

    def move(self, name, offset):
        origin, q = self.parts[name]
        self.parts[name] = (vadd(origin, offset), q)
        return self

    def swing(self, names, pivot, axis, angle, offset=(0.0, 0.0, 0.0)):
        """Turns the parts together about a point of the model, then moves them."""
        r = quaternion(axis, angle)
        for name in names:
            origin, q = self.parts[name]
            self.parts[name] = (vadd(vadd(pivot, rotate(r, vsub(origin, pivot))), offset), multiply(r, q))
        return self

    def apply(self, part, point):
        """Where the pose puts a point of the part: turned about the part's rest origin, moved with it."""
        origin, q = self.parts[part.name]
        rest = self.model.origins.get(part.name, (0, 0, 0))
        return vadd(origin, rotate(q, vsub(point, rest)))

    def extent(self):
        """The lowest and highest z of the whole model in this pose."""
        heights = [self.apply(part, p)[2] for part in self.model.parts for p in part.points()]
        return min(heights), max(heights)


def rest(model):
    return Pose(model)


def settled(model, motion, groups, ground):
    """A death whose pieces come to lie on the ground: each group of parts is
    lifted or lowered, more the further the death has run, so that its lowest
    point ends half a unit below the ground."""

    def death(kind, t):
        end = motion(kind, 1.0)
        pose = motion(kind, t)
        ease = t * t * (3 - 2 * t)
        for names in groups:
            lowest = min(end.apply(part, p)[2] for part in model.parts if part.name in names for p in part.points())
            for name in names:
                pose.move(name, (0, 0, (ground - 0.5 - lowest) * ease))
        return pose

    return death


def trooper_animations(model):
    torso, rifle, left, right = "unit0torso", "unit0rifle", "unit0legLeft", "unit0legRight"
    upper = [torso, rifle]
    side, up, ahead = (0, 1, 0), (0, 0, 1), (1, 0, 0)

    def bend(pose, axis, angle):
        """Turns the torso and the rifle it holds about the hips."""
        return pose.swing(upper, pose.parts[torso][0], axis, angle)

    def walk(phase):
        stride = math.radians(32) * math.sin(phase)
        bob = (0, 0, 0.6 * abs(math.sin(phase)) - 0.3)
        pose = rest(model).turn(left, side, stride).turn(right, side, -stride)
        for name in (torso, rifle, left, right):
            pose.move(name, bob)
        return bend(pose, up, math.radians(6) * math.sin(phase))

    def idle(kind, t):
        # t from 0 to 1; every idle rises from rest and returns to it.
        ease = math.sin(math.pi * t) ** 2
        pose = rest(model)
        if kind == 0:  # looks left, then right
            return bend(pose, up, math.radians(35) * math.sin(2 * math.pi * t) * math.sin(math.pi * t))
        if kind == 1:  # checks the rifle
            bend(pose, side, math.radians(18) * ease)
            return pose.turn(rifle, up, math.radians(-25) * ease)
        bend(pose, side, math.radians(-12) * ease)  # stretches
        pose.turn(left, side, math.radians(-14) * ease)
        return bend(pose, ahead, math.radians(8) * math.sin(4 * math.pi * t) * ease)

    def death(kind, t):
        ease = t * t * (3 - 2 * t)
        body = [torso, left, right]
        pose = rest(model)
        # The rifle drops to the ground beside the trooper.
        pose.swing([rifle], (0, 0, -5.5), ahead, math.radians(-80) * ease, (2.0 * ease, -5.0 * ease, 0))
        if kind == 0:  # falls backwards
            pose.turn(left, side, math.radians(12) * ease)
            return pose.swing(body, (-3.0, 0.0, -18.0), side, -math.radians(90) * ease)
        if kind == 1:  # falls forwards
            pose.turn(right, side, math.radians(-10) * ease)
            return pose.swing(body, (3.5, 0.0, -18.0), side, math.radians(88) * ease)
        # crumples to the knees, then onto his side
        knees = min(1.0, t * 2)
        over = max(0.0, t * 2 - 1)
        over = over * over * (3 - 2 * over)
        for name in body:
            pose.move(name, (0, 0, -4.0 * knees))
        for leg in (left, right):
            pose.turn(leg, side, math.radians(-50) * knees)
        return pose.swing(body, (0.0, -4.0, -18.0), ahead, -math.radians(85) * over)

    return walk, idle, settled(model, death, [[torso, left, right], [rifle]], -18.0)


def tank_animations(model):
    hull, turret = "unit1hull", "unit1turret"
    tracks = ["unit1trackLeft", "unit1trackRight"]

    def walk(phase):
        return (rest(model).move(hull, (0, 0, 0.25 * math.sin(2 * phase)))
                .move(turret, (0, 0, 0.25 * math.sin(2 * phase)))
                .swing([hull, turret], (0, 0, -4.0), (0, 1, 0), math.radians(1.5) * math.sin(phase)))

    def idle(kind, t):
        ease = math.sin(math.pi * t) ** 2
        pose = rest(model)
        if kind == 0:
            return pose.turn(turret, (0, 0, 1), math.radians(50) * ease)
        if kind == 1:
            return pose.turn(turret, (0, 0, 1), math.radians(-50) * ease)
        # fires: the turret kicks back, the hull rocks
        kick = math.exp(-8 * t) * math.sin(math.pi * min(1.0, t * 6)) if t < 1 else 0.0
        kick *= math.sin(math.pi * t)
        return pose.move(turret, (-1.2 * kick, 0, 0)).swing([hull, turret], (0, 0, -9), (0, 1, 0),
                                                               -math.radians(3) * kick)

    def death(kind, t):
        ease = t * t * (3 - 2 * t)
        fly = math.sin(math.pi * min(1.0, t * 1.3))
        direction = (1, -1, 1)[kind]
        pose = rest(model)
        # The tracks fall over outwards, the hull drops between them, the turret is thrown off.
        pose.swing([tracks[0]], (0, 10.0, -9.0), (1, 0, 0), math.radians(-90) * ease, (0, 1.0 * ease, 0))
        pose.swing([tracks[1]], (0, -10.0, -9.0), (1, 0, 0), math.radians(90) * ease, (0, -1.0 * ease, 0))
        spin = (math.radians(140), math.radians(-160), math.radians(200))[kind]
        pose.turn(turret, (0, 0, 1), spin * ease)
        pose.move(turret, (-9.0 * ease * (1 if kind != 2 else -0.5), direction * 16.0 * ease, 12.0 * fly))
        return pose

    return walk, idle, settled(model, death, [[hull], [turret], [tracks[0]], [tracks[1]]], -9.0)


def bomber_animations(model):
    body, tail = "Unit2", "unit2tail"
    wings = ["unit2wingLeft", "unit2wingRight"]
    everything = [body, tail] + wings
    centre = (0.0, 0.0, 0.0)

    def walk(phase):
        return rest(model).swing(everything, centre, (1, 0, 0), math.radians(6) * math.sin(phase),
                                 (0, 0, 0.8 * math.sin(2 * phase)))

    def idle(kind, t):
        ease = math.sin(math.pi * t) ** 2
        pose = rest(model)
        if kind == 0:  # bobs
            return pose.swing(everything, centre, (0, 1, 0), 0.0, (0, 0, 1.5 * math.sin(2 * math.pi * t)))
        if kind == 1:  # rolls
            return pose.swing(everything, centre, (1, 0, 0), math.radians(10) * math.sin(2 * math.pi * t) * ease)
        return pose.swing(everything, centre, (0, 0, 1), math.radians(8) * math.sin(2 * math.pi * t))  # yaws

    def death(kind, t):
        ease = t * t
        direction = (1, -1, 1)[kind]
        pose = rest(model)
        # It drops to the ground, rocking; the wings break off and the fin falls over backwards.
        rock = math.radians(3 * direction) * math.sin(math.pi * t)
        pose.swing([body], centre, (1, 0, 0), rock)
        pose.swing([wings[0]], (0, 3.0, 0), (1, 0, 0), rock, (0, 2.5 * ease, 0))
        pose.swing([wings[1]], (0, -3.0, 0), (1, 0, 0), rock, (0, -2.5 * ease, 0))
        pose.swing([tail], (-5.0, 0, 2.0), (0, 1, 0), -math.radians(95) * ease, (-3.0 * ease, 0, 0))
        return pose

    return walk, idle, settled(model, death, [[body], [wings[0]], [wings[1]], [tail]], -18.0)


ANIMATIONS = {"Unit0": trooper_animations, "Unit1": tank_animations, "Unit2": bomber_animations}
