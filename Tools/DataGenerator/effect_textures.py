"""The weather's, the particles' and the explosions' textures.

Particle pictures are white or lightly tinted on a transparent ground (the
particles tint them by their vertex colours), every frame of a flip-book a
cell of its sheet, row by row from the top left:
- Snow and Rain (1 frame): a flake and a streak. Dust (2 x 2): drifting
  grains. SnowChunks, GrassChunks, DirtChunks, MudChunks and Blood (2 x 2):
  clumps thrown up by battles. Plasma (1 frame): a glowing bolt.
- GenericExplosion (4 x 4), ClusterExplosion0 to 2 (8 x 4) and
  NuclearExplosion (8 x 8): a fireball that swells, darkens into smoke and
  fades, each frame a step further.
- Smoke: a soft puff. MovementLine: the arrowed dash a planned move is drawn
  with, repeated along its length.
"""

import functools
import math
import random

from canvas import Canvas, Noise, circle, clamp, ellipse, hex_colour, polygon, segment, sheet, smoothstep

C = hex_colour


def texture_path(name):
    return "Data/Textures/%s.png" % name


def soft_spot(size, colour, falloff=1.0, noise=None, squash=(1.0, 1.0)):
    """A round spot fading from the centre to nothing at the border."""
    centre = size / 2

    def at(x, y):
        dx, dy = (x + 0.5 - centre) / (centre * squash[0]), (y + 0.5 - centre) / (centre * squash[1])
        distance = math.hypot(dx, dy)
        alpha = smoothstep(1.0, 0.0, distance) ** falloff
        if noise is not None:
            alpha *= 0.6 + 0.4 * noise[y * size + x]
        return colour[:3] + (colour[3] * alpha,)

    return Canvas.from_function(size, size, at)


def flake():
    canvas = soft_spot(16, (1, 1, 1, 0.5), 1.5)
    for angle in range(3):
        a = angle * math.pi / 3
        dx, dy = math.cos(a) * 6, math.sin(a) * 6
        canvas.paint(segment(8 - dx, 8 - dy, 8 + dx, 8 + dy, 1.2), (1, 1, 1, 0.95))
    return canvas.png(4)


def streak():
    # Rain is drawn 16 times as long as wide: a thin streak down the middle.
    canvas = Canvas.from_function(
        8, 64, lambda x, y: (0.85, 0.9, 1.0, 0.7 * smoothstep(3.5, 0.5, abs(x + 0.5 - 4)) * math.sin(math.pi * (y + 0.5) / 64)))
    return canvas.png(4)


def weather():
    return {texture_path("Snow"): flake(), texture_path("Rain"): streak()}


def clumps(name, colours, cell=32, count=(5, 9), radius=(2.0, 5.0), splash=False):
    """Four frames of a few clumps of the colours, for 2 x 2 sheets."""
    rng = random.Random(name)
    frames = []
    for _ in range(4):
        frame = Canvas(cell, cell, colours[0][:3] + (0.0,))
        for _ in range(rng.randint(*count)):
            angle = rng.uniform(0, 2 * math.pi)
            reach = rng.uniform(0, cell * 0.3)
            x, y = cell / 2 + math.cos(angle) * reach, cell / 2 + math.sin(angle) * reach
            rx, ry = rng.uniform(*radius), rng.uniform(*radius)
            colour = rng.choice(colours)
            corners = [(x + math.cos(a) * rx * rng.uniform(0.6, 1.0), y + math.sin(a) * ry * rng.uniform(0.6, 1.0))
                       for a in (k * 2 * math.pi / 7 for k in range(7))]
            frame.paint(polygon(corners), (0, 0, 0, 0.35), (x - rx - 3, y - ry - 3, x + rx + 4, y + ry + 4))
            frame.paint(polygon([(cx - 0.8, cy - 0.8) for cx, cy in corners]), colour,
                        (x - rx - 3, y - ry - 3, x + rx + 3, y + ry + 3))
            if splash:
                for _ in range(3):
                    a = rng.uniform(0, 2 * math.pi)
                    length = rng.uniform(3, 7)
                    frame.paint(segment(x, y, x + math.cos(a) * length, y + math.sin(a) * length, 1.2), colour)
        frames.append(frame)
    return {texture_path(name[1:]): sheet(frames, 2, 2).png(4)}


def dust():
    rng = random.Random("tDust")
    frames = []
    for _ in range(4):
        noise = Noise(rng, 32, 32).fbm(4, 3)
        frame = soft_spot(32, (1, 1, 1, 0.6), 1.2, noise)
        for _ in range(6):
            x, y = rng.uniform(8, 24), rng.uniform(8, 24)
            frame.paint(circle(x, y, rng.uniform(0.6, 1.4)), (1, 1, 1, 0.8))
        frames.append(frame)
    return {texture_path("Dust"): sheet(frames, 2, 2).png(4)}


def plasma():
    canvas = soft_spot(32, C("#9ffff0", 0.7), 1.5, squash=(0.45, 0.95))
    canvas.paint(ellipse(16, 16, 3.5, 11), (1, 1, 1, 0.9), softness=3)
    return {texture_path("Plasma"): canvas.png(4)}


def smoke():
    rng = random.Random("tSmoke")
    noise = Noise(rng, 64, 64).fbm(4, 4)
    return {texture_path("Smoke"): soft_spot(64, (0.75, 0.75, 0.75, 0.85), 1.3, noise).png(4)}


def movement_line():
    """A chevron pointing along +u (to the right), repeated along the line."""
    canvas = Canvas(32, 16, (1, 1, 1, 0))
    canvas.paint(polygon([(4, 2), (16, 2), (28, 8), (16, 14), (4, 14), (16, 8)]), (1, 1, 1, 1))
    return {texture_path("MovementLine"): canvas.png(4)}


# Explosions.

FIRE = [(0.0, (1.0, 1.0, 0.85)), (0.25, (1.0, 0.85, 0.35)), (0.55, (0.95, 0.45, 0.1)), (0.8, (0.45, 0.15, 0.05)),
        (1.0, (0.15, 0.12, 0.1))]


def fire_colour(heat):
    """Hot white through orange to dark smoke, for heat from 1 down to 0."""
    t = 1 - clamp(heat)
    for (p0, c0), (p1, c1) in zip(FIRE, FIRE[1:]):
        if t <= p1:
            f = (t - p0) / (p1 - p0)
            return tuple(a + (b - a) * f for a, b in zip(c0, c1))
    return FIRE[-1][1]


def explosion(name, columns, rows, cell, column_of_smoke=False):
    """A sheet of frames: a fireball growing with time and cooling into smoke.
    column_of_smoke: the cloud rises as it cools (the taller cluster
    explosions and the mushroom of the nuclear one)."""
    rng = random.Random(name)
    count = columns * rows
    noise = Noise(rng, cell, cell)
    texture = [noise.fbm(4, 4) for _ in range(3)]
    frames = []
    for index in range(count):
        t = (index + 0.5) / count
        radius = 0.25 + 0.7 * (1 - (1 - t) ** 2.5)
        heat = 1 - t
        rise = 0.35 * t if column_of_smoke else 0.0
        grain = texture[index % 3]
        centre = cell / 2

        def at(x, y, radius=radius, heat=heat, rise=rise, grain=grain, t=t):
            dx = (x + 0.5 - centre) / centre
            dy = (y + 0.5 - centre) / centre + rise
            distance = math.hypot(dx, dy * (1.0 if not rise else 1.3))
            g = grain[y * cell + x]
            edge = radius * (0.75 + 0.3 * g)
            alpha = smoothstep(edge, edge * 0.7, distance) * (1 - t ** 3)
            inner = clamp(heat * 1.4 - distance / max(edge, 1e-3) * 0.6 + (g - 0.5) * 0.4)
            return fire_colour(inner) + (alpha,)

        frames.append(Canvas.from_function(cell, cell, at))
    return {texture_path(name[1:]): sheet(frames, columns, rows).png(4)}


def jobs():
    out = [
        weather,
        dust,
        plasma,
        smoke,
        movement_line,
        functools.partial(clumps, "tSnowChunks", [C("#f4f8ff"), C("#dfe8f5"), C("#c8d4e6")]),
        functools.partial(clumps, "tGrassChunks", [C("#4f8a2f"), C("#6a9f3a"), C("#5b4a2f")]),
        functools.partial(clumps, "tDirtChunks", [C("#6b4f33"), C("#8a6a48"), C("#55402b")]),
        functools.partial(clumps, "tMudChunks", [C("#4a3a28"), C("#5c4a34"), C("#3a2e22")], radius=(2.5, 6.0)),
        functools.partial(clumps, "tBlood", [C("#8a0e0e"), C("#6f0a0a"), C("#a31515")], radius=(1.5, 4.0),
                          splash=True),
        functools.partial(explosion, "tGenericExplosion", 4, 4, 32),
        functools.partial(explosion, "tNuclearExplosion", 8, 8, 32, True),
    ]
    out += [functools.partial(explosion, "tClusterExplosion%d" % n, 8, 4, 32, n > 0) for n in range(3)]
    return out
