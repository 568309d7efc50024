"""The actors' textures: per unit N (0 to 2) "tUnitN", "tUnitNColor",
"tUnitNNormal", "tUnitNDeath" and "tUnitNDeathColor"; per operation N
"tOperationN", "tOperationNColor" and "tOperationNNormal".

Every actor's atlas has the regions of actors.ATLAS_REGIONS (given for 256
texels; the pictures are 128 x 128, the models' texture coordinates are
fractions of the picture). The colour mask ("...Color") is white in the team
region, which the owner's colour tints, and black elsewhere. The normal map
raises the panels' seams and rivets. The death textures are the same surfaces
burnt and scorched, the wreck's mask a dimmer white: a destroyed unit keeps a
trace of its owner's colour.
"""

import functools
import random

from canvas import Canvas, Noise, box, circle, clamp, hex_colour, normal_map

import actors

C = hex_colour
SIZE = 128
SCALE = SIZE / 256

# The base colours of the regions, per actor: its armour and its special surfaces.
PAINT = {
    "Unit0": (C("#6f7a55"), C("#4a5a3a")),
    "Unit1": (C("#7a7560"), C("#55503a")),
    "Unit2": (C("#8a9098"), C("#5d6670")),
    "Operation0": (C("#9aa0a8"), C("#d8dce0")),
    "Operation1": (C("#7d8470"), C("#c83c2c")),
    "Operation2": (C("#8c8c94"), C("#3c4250")),
}
FIXED = {
    "team": C("#d8d8d8"),
    "metal": C("#8c9096"),
    "detail": C("#5a6066"),
    "tread": C("#2c2c2e"),
    "glow": C("#ffe08a"),
    "dark": C("#202428"),
}


def rects():
    return {name: tuple(v * SCALE for v in rect) for name, rect in actors.ATLAS_REGIONS.items()}


def surfaces(name):
    """The colour picture and the panel heights of one actor's atlas."""
    rng = random.Random("t" + name)
    armour, special = PAINT[name]
    colours = dict(FIXED, armour=armour, special=special)
    grain = Noise(rng, SIZE, SIZE).fbm(8, 4)
    picture = Canvas(SIZE, SIZE, (0, 0, 0, 1))
    heights = [0.5] * (SIZE * SIZE)
    for region, (x0, y0, x1, y1) in rects().items():
        picture.paint(box(x0, y0, x1, y1), colours[region], (x0, y0, x1, y1), softness=0.01)
        # Panels: a grid of plates with seams between them and rivets at their corners.
        step = 16 if region in ("team", "armour", "special") else 8
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                seam = (x - x0) % step in (0, step - 1) or (y - y0) % step in (0, step - 1)
                index = y * SIZE + x
                heights[index] = 0.2 if seam else 0.6 + 0.1 * grain[index]
        if region in ("armour", "metal", "team"):
            for py in range(int(y0) + 3, int(y1), step):
                for px in range(int(x0) + 3, int(x1), step):
                    picture.paint(circle(px, py, 0.8), (0, 0, 0, 0.4), (px - 2, py - 2, px + 2, py + 2))
        if region == "tread":
            for x in range(int(x0), int(x1), 4):
                picture.paint(box(x, y0, x + 2, y1), (0, 0, 0, 0.5), (x, y0, x + 2, y1), softness=0.01)
    picture.shade([0.8 + 0.35 * g for g in grain])
    picture.shade([0.7 if h < 0.3 else 1.0 for h in heights])
    return picture, heights, grain


def mask(brightness):
    team = rects()["team"]
    out = Canvas(SIZE, SIZE, (0, 0, 0, 1))
    out.paint(box(*team), (brightness, brightness, brightness, 1), team, softness=0.01)
    return out.png(1)


def burnt(picture, grain, rng):
    """Soot over everything, darkest in blotches, the glow gone out."""
    wreck = picture.copy()
    scorch = Noise(rng, SIZE, SIZE).fbm(4, 4)
    wreck.shade([clamp(0.25 + 0.35 * s + 0.1 * g, 0.15, 0.6) for s, g in zip(scorch, grain)])
    r, g, b, _ = wreck.channels
    for index in range(SIZE * SIZE):
        # Rust and ash in the lighter spots.
        if scorch[index] > 0.7:
            r[index], g[index], b[index] = r[index] * 1.25 + 0.05, g[index] * 1.0, b[index] * 0.8
    return wreck


def actor_textures(name):
    picture, heights, grain = surfaces(name)
    files = {
        "Data/Textures/%s.png" % name: picture.png(3, palette=True),
        "Data/Textures/%sColor.png" % name: mask(1.0),
        "Data/Textures/%sNormal.png" % name: normal_map(heights, SIZE, SIZE, 2.0, wrap=False).png(3),
    }
    if name.startswith("Unit"):
        files["Data/Textures/%sDeath.png" % name] = burnt(picture, grain, random.Random("t%sDeath" % name)).png(
            3, palette=True)
        files["Data/Textures/%sDeathColor.png" % name] = mask(0.45)
    return files


def jobs():
    return [functools.partial(actor_textures, name) for name in PAINT]
