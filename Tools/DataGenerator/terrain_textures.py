"""The world's ground, water, sky, vegetation and blot textures.

Per climate ("Arctic", "Desert", "Tropical"), 128 x 128 and tileable (the
ground shader repeats them twice a territory):
- Ground0: the base under everything; Ground1 to Ground3: the plains, their
  second kind and the shore (the plains map's three channels); Ground4 to
  Ground6: the mountains, their second kind and the cliffs (the mountain map's).
- Sky: clouds over the sky's colour, which the water reflects, 256 x 256.
- Vegetation: the atlas of every plant and tree of the climate, 256 x 256
  RGBA, in the regions of VEGETATION_REGIONS (the models' texture
  coordinates point into them); cut-out leaves have alpha 0 around them.

For every climate:
- Water0 to Water3 (128 x 128): ripples and waves as normal maps (x, y in
  red and green around 0.5), foam, and the colour of the water from shallow
  (left) to deep (right).
- GroundMask0 to GroundMask2 (64 x 64 grey): the soft blots the ground maps
  are painted with; FogOfWarMask and ShadowMask: the blot of a territory and
  of an actor on the fog-of-war map. All are 0 at the border and white at the
  centre, in the red channel their shaders read.
"""

import functools
import math
import random

from canvas import Canvas, Noise, circle, clamp, ellipse, hex_colour, normal_map, ramp, segment, smoothstep

CLIMATES = ("Arctic", "Desert", "Tropical")
GROUND = 128
SKY = 256
ATLAS = 256
WATER = 64
MASK = 64

# The vegetation atlas, in texels of its 256 x 256 picture (left, top, right, bottom).
VEGETATION_REGIONS = {
    "foliage": (0, 0, 128, 128),
    "bark": (128, 0, 256, 64),
    "needles": (128, 64, 256, 128),
    "frond": (0, 128, 128, 256),
    "tuft": (128, 128, 256, 192),
    "flower": (128, 192, 192, 256),
    "rock": (192, 192, 256, 256),
}


def texture_path(name):
    return "Data/Textures/%s.png" % name


def wrapped(draw, size, x, y, reach):
    """Calls draw(x, y) at the position and at its copies across the edges it reaches over."""
    for dx in (-size, 0, size):
        for dy in (-size, 0, size):
            if -reach <= x + dx <= size + reach and -reach <= y + dy <= size + reach:
                draw(x + dx, y + dy)


def speckle(canvas, rng, count, radius, colours, alpha=(0.3, 0.8)):
    size = canvas.width
    for _ in range(count):
        x, y = rng.uniform(0, size), rng.uniform(0, size)
        r = rng.uniform(*radius)
        colour = list(rng.choice(colours))
        colour[3] = rng.uniform(*alpha)

        def draw(px, py, r=r, colour=tuple(colour)):
            canvas.paint(circle(px, py, r), colour, (px - r - 2, py - r - 2, px + r + 2, py + r + 2))

        wrapped(draw, size, x, y, r + 2)


def blades(canvas, rng, count, length, colours, width=1.0):
    size = canvas.width
    for _ in range(count):
        x, y = rng.uniform(0, size), rng.uniform(0, size)
        angle = rng.uniform(0, 2 * math.pi)
        l = rng.uniform(*length)
        colour = list(rng.choice(colours))
        colour[3] = rng.uniform(0.4, 0.9)

        def draw(px, py, colour=tuple(colour), angle=angle, l=l):
            ex, ey = px + math.cos(angle) * l, py + math.sin(angle) * l
            canvas.paint(segment(px, py, ex, ey, width), colour,
                         (min(px, ex) - 2, min(py, ey) - 2, max(px, ex) + 2, max(py, ey) + 2))

        wrapped(draw, size, x, y, l + 2)


def stones(canvas, rng, count, radius, colours, shadow=0.35):
    """Pebbles lit from the top left: a dark rim below right, a lighter cap."""
    size = canvas.width
    for _ in range(count):
        x, y = rng.uniform(0, size), rng.uniform(0, size)
        rx, ry = rng.uniform(*radius), rng.uniform(*radius)
        base = rng.choice(colours)

        def draw(px, py, rx=rx, ry=ry, base=base):
            box = (px - rx - 3, py - ry - 3, px + rx + 3, py + ry + 3)
            canvas.paint(ellipse(px + 0.8, py + 0.8, rx, ry), (0, 0, 0, shadow), box)
            canvas.paint(ellipse(px, py, rx, ry), base, box)
            light = tuple(min(1.0, c * 1.25) for c in base[:3]) + (0.6,)
            canvas.paint(ellipse(px - rx * 0.25, py - ry * 0.3, rx * 0.5, ry * 0.45), light, box, softness=2.5)

        wrapped(draw, size, x, y, max(rx, ry) + 3)


def relief(canvas, heights, strength=1.0):
    """Shades the colour by the slope of the heights towards a light at the top left."""
    size = canvas.width
    factors = []
    for y in range(size):
        for x in range(size):
            here = heights[y * size + x]
            before = heights[((y - 1) % size) * size + (x - 1) % size]
            factors.append(clamp(1.0 + (here - before) * strength * 4, 0.55, 1.4))
    canvas.shade(factors)


def layered(rng, size, stops, cells=4, octaves=5, persistence=0.55):
    noise = Noise(rng, size, size)
    values = noise.fbm(cells, octaves, persistence)
    return Canvas.from_values(size, size, values, stops), values


def mottle(canvas, rng, amount, cells=16):
    """A fine grain, so that no area of the picture is flat."""
    grain = Noise(rng, canvas.width, canvas.height).fbm(cells, 2)
    canvas.shade([1 + (g - 0.5) * amount for g in grain])


# The climates' grounds: each a list of seven recipes, Ground0 to Ground6.


def soil(rng, light, dark, pebbles, grain=0.35):
    canvas, heights = layered(rng, GROUND, [(0, dark), (1, light)])
    mottle(canvas, rng, grain)
    stones(canvas, rng, 40, (0.8, 2.0), pebbles, 0.3)
    relief(canvas, heights, 1.5)
    return canvas


def grass(rng, light, dark, blade_colours, flowers=()):
    canvas, heights = layered(rng, GROUND, [(0, dark), (0.6, mix(dark, light, 0.7)), (1, light)], cells=3)
    mottle(canvas, rng, 0.25)
    blades(canvas, rng, 900, (2, 5), blade_colours)
    if flowers:
        speckle(canvas, rng, 60, (0.6, 1.3), flowers, (0.8, 1.0))
    relief(canvas, heights, 1.0)
    return canvas


def snow(rng, light, shade, sparkle=True):
    canvas, heights = layered(rng, GROUND, [(0, shade), (0.5, mix(shade, light, 0.75)), (1, light)], cells=3,
                              persistence=0.45)
    mottle(canvas, rng, 0.08)
    relief(canvas, heights, 2.5)
    if sparkle:
        speckle(canvas, rng, 120, (0.3, 0.6), [(1, 1, 1, 1)], (0.6, 1.0))
    return canvas


def ripples(rng, light, dark, waves=6):
    noise = Noise(rng, GROUND, GROUND)
    warp = noise.fbm(3, 4)
    detail = noise.fbm(8, 3)
    values = []
    for y in range(GROUND):
        for x in range(GROUND):
            phase = (y / GROUND * waves + warp[y * GROUND + x] * 2.0 + x / GROUND) * 2 * math.pi
            values.append(clamp(0.5 + 0.35 * math.sin(phase) + 0.3 * (detail[y * GROUND + x] - 0.5)))
    canvas = Canvas.from_values(GROUND, GROUND, values, [(0, dark), (1, light)])
    mottle(canvas, rng, 0.2)
    return canvas


def cracked(rng, light, dark, crack):
    noise = Noise(rng, GROUND, GROUND)
    first, second, owner = noise.cells(7, 0.9)
    tint = noise.fbm(4, 4)
    shades = [rng.uniform(0.85, 1.1) for _ in range(49)]
    canvas = Canvas.from_values(GROUND, GROUND, tint, [(0, dark), (1, light)])
    r, g, b, _ = canvas.channels
    for index in range(GROUND * GROUND):
        edge = smoothstep(0.02, 0.09, second[index] - first[index])
        factor = shades[owner[index]] * (0.75 + 0.25 * smoothstep(0.0, 0.5, first[index]))
        r[index] = r[index] * factor * edge + crack[0] * (1 - edge)
        g[index] = g[index] * factor * edge + crack[1] * (1 - edge)
        b[index] = b[index] * factor * edge + crack[2] * (1 - edge)
    mottle(canvas, rng, 0.2)
    return canvas


def rock(rng, light, dark, facets=6, strata=0.0, snow_colour=None, moss=None):
    noise = Noise(rng, GROUND, GROUND)
    heights = noise.fbm(4, 6, 0.6)
    first, second, owner = noise.cells(facets, 1.0)
    shades = [rng.uniform(0.75, 1.15) for _ in range(facets * facets)]
    values = []
    for y in range(GROUND):
        for x in range(GROUND):
            index = y * GROUND + x
            value = heights[index] * 0.6 + shades[owner[index]] * 0.4 - 0.2
            if strata:
                value += strata * math.sin((y / GROUND * 10 + heights[index] * 1.5) * 2 * math.pi)
            values.append(value)
    canvas = Canvas.from_values(GROUND, GROUND, [clamp(v) for v in values], [(0, dark), (1, light)])
    r, g, b, _ = canvas.channels
    for index in range(GROUND * GROUND):
        crack = smoothstep(0.0, 0.07, second[index] - first[index])
        factor = 0.55 + 0.45 * crack
        r[index] *= factor
        g[index] *= factor
        b[index] *= factor
    relief(canvas, [v * 0.6 + f * 0.3 for v, f in zip(heights, first)], 2.0)
    if moss:
        cover = Noise(rng, GROUND, GROUND).fbm(5, 4)
        for index in range(GROUND * GROUND):
            t = smoothstep(0.55, 0.75, cover[index])
            r[index], g[index], b[index] = (lerp_channel(r[index], moss[0], t), lerp_channel(g[index], moss[1], t),
                                            lerp_channel(b[index], moss[2], t))
    if snow_colour:
        cover = Noise(rng, GROUND, GROUND).fbm(4, 4)
        for index in range(GROUND * GROUND):
            t = smoothstep(0.5, 0.62, cover[index] * 0.7 + heights[index] * 0.3)
            r[index], g[index], b[index] = (lerp_channel(r[index], snow_colour[0], t),
                                            lerp_channel(g[index], snow_colour[1], t),
                                            lerp_channel(b[index], snow_colour[2], t))
    mottle(canvas, rng, 0.25, 24)
    return canvas


def lerp_channel(a, b, t):
    return a + (b - a) * t


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def shore(rng, sand_light, sand_dark, pebbles, wet):
    canvas, heights = layered(rng, GROUND, [(0, sand_dark), (1, sand_light)], cells=4)
    mottle(canvas, rng, 0.3)
    stones(canvas, rng, 140, (1.0, 2.6), pebbles, 0.4)
    # Darker where the water wets it.
    wetness = Noise(rng, GROUND, GROUND).fbm(3, 3)
    r, g, b, _ = canvas.channels
    for index, w in enumerate(wetness):
        t = smoothstep(0.45, 0.8, w) * 0.6
        r[index] = lerp_channel(r[index], wet[0], t)
        g[index] = lerp_channel(g[index], wet[1], t)
        b[index] = lerp_channel(b[index], wet[2], t)
    relief(canvas, heights, 1.0)
    return canvas


C = hex_colour
GROUNDS = {
    "Arctic": [
        lambda rng: snow(rng, C("#e6edf2"), C("#a9bccd")),
        lambda rng: snow(rng, C("#f4f8fb"), C("#bccbd9")),
        lambda rng: grass(rng, C("#8f9a84"), C("#5d6b5e"), [C("#c8cfc0"), C("#4e5a4c"), C("#e9eef0")]),
        lambda rng: shore(rng, C("#b8c6cf"), C("#7d8e99"), [C("#6f7a82"), C("#9aa6ad"), C("#d9e4ea")],
                          C("#53626d")),
        lambda rng: rock(rng, C("#8c939a"), C("#3f464e"), snow_colour=C("#eef3f7")),
        lambda rng: rock(rng, C("#6f7780"), C("#2c3238"), facets=8, snow_colour=C("#dfe8ef")),
        lambda rng: rock(rng, C("#7c848c"), C("#2a2f35"), facets=5, strata=0.12),
    ],
    "Desert": [
        lambda rng: soil(rng, C("#d9b77e"), C("#b08a55"), [C("#9c7a4c"), C("#c9a878")], 0.25),
        lambda rng: ripples(rng, C("#e8c98f"), C("#c09a5e")),
        lambda rng: cracked(rng, C("#c89a66"), C("#9c7246"), C("#5a3f25")),
        lambda rng: shore(rng, C("#d7c09a"), C("#a89066"), [C("#8d7658"), C("#b9a07a"), C("#e3d2b0")],
                          C("#7e6a4f")),
        lambda rng: rock(rng, C("#c98f5a"), C("#6e4428"), strata=0.08),
        lambda rng: rock(rng, C("#b0704a"), C("#5a321e"), facets=8),
        lambda rng: rock(rng, C("#c4895a"), C("#5b3520"), facets=5, strata=0.18),
    ],
    "Tropical": [
        lambda rng: soil(rng, C("#7a6a3c"), C("#4f4425"), [C("#5e5232"), C("#8a7a4e")], 0.3),
        lambda rng: grass(rng, C("#6fae3c"), C("#2f6a1e"), [C("#8ccc4a"), C("#2a5a18"), C("#4f8f2c")]),
        lambda rng: grass(rng, C("#4f9a34"), C("#225418"), [C("#3c7c24"), C("#1c4412"), C("#6aa83c")],
                          [C("#e8d04a"), C("#d94a5a"), C("#f2f2e6")]),
        lambda rng: shore(rng, C("#e8d9a8"), C("#c2ad78"), [C("#a49470"), C("#d8c8a0"), C("#f3ead0")],
                          C("#9a8660")),
        lambda rng: rock(rng, C("#8a8a7a"), C("#3e3e34"), moss=C("#4f7a2e")),
        lambda rng: rock(rng, C("#6e705e"), C("#2c2e24"), facets=8, moss=C("#3d6a24")),
        lambda rng: rock(rng, C("#7e7b6c"), C("#33322a"), facets=5, strata=0.14),
    ],
}


def ground_texture(climate, number):
    name = "t%sGround%d" % (climate, number)
    canvas = GROUNDS[climate][number](random.Random(name))
    return {texture_path("%sGround%d" % (climate, number)): canvas.png(3, palette=True)}


# Skies: a gradient from the horizon to the top with clouds; the water shows it scrolled.
SKIES = {
    "Arctic": (C("#c7d6e6"), C("#6f8fb4"), C("#ffffff"), 0.55),
    "Desert": (C("#f0d9b0"), C("#4f86c6"), C("#fff6e8"), 0.35),
    "Tropical": (C("#bfe3f2"), C("#2f7fc8"), C("#ffffff"), 0.5),
}


def sky_texture(climate):
    name = "t%sSky" % climate
    rng = random.Random(name)
    low, high, cloud, cover = SKIES[climate]
    noise = Noise(rng, SKY, SKY)
    clouds = noise.fbm(4, 6, 0.55)
    shade = noise.fbm(8, 3)
    canvas = Canvas(SKY, SKY, (0, 0, 0, 1))
    r, g, b, _ = canvas.channels
    for y in range(SKY):
        # Tileable both ways: the gradient runs up and down again.
        t = 0.5 - 0.5 * math.cos(2 * math.pi * y / SKY)
        base = mix(low, high, t)
        for x in range(SKY):
            index = y * SKY + x
            amount = smoothstep(1 - cover, 1 - cover + 0.3, clouds[index])
            lit = mix(cloud, mix(cloud, base, 0.45), shade[index] * 0.8)
            r[index], g[index], b[index] = mix(base, lit, amount)[:3]
    return {texture_path("%sSky" % climate): canvas.png(3, palette=True)}


# Vegetation atlases.
VEGETATION = {
    "Arctic": dict(foliage=(C("#2f4a3a"), C("#1a2d24"), C("#e4ecef")), bark=(C("#5b4a3c"), C("#33281f")),
                   needles=(C("#3a5a48"), C("#e8eef2")), frond=(C("#6b5a46"), C("#3f3328")),
                   tuft=(C("#b9b48e"), C("#7d7a5c")), flower=(C("#8fa37c"), C("#c7cbb4")),
                   rock=(C("#8d949b"), C("#e9eef2"))),
    "Desert": dict(foliage=(C("#7d8a3e"), C("#4a5424"), None), bark=(C("#7a5a3a"), C("#4a3420")),
                   needles=(C("#6f9a4a"), C("#3c5e2a")), frond=(C("#8aa040"), C("#4e6422")),
                   tuft=(C("#d8c07a"), C("#9a8248")), flower=(C("#a59a5a"), C("#6c6236")),
                   rock=(C("#c48a5a"), C("#7a4e30"))),
    "Tropical": dict(foliage=(C("#3f8f2e"), C("#1c4a16"), None), bark=(C("#6a5236"), C("#3a2c1c")),
                     needles=(C("#2f6e2a"), C("#184216")), frond=(C("#4fa83a"), C("#1f5a1a")),
                     tuft=(C("#6ab83e"), C("#2e6a1c")), flower=(C("#e0405a"), C("#f2c23a")),
                     rock=(C("#7d7d6c"), C("#4f7a2e"))),
}


def region_canvas(width, height, rng, light, dark, cells=4):
    values = Noise(rng, width, height).fbm(cells, 5)
    return Canvas.from_values(width, height, values, [(0, dark), (1, light)]), values


def leaves(rng, width, height, light, dark, snow_colour):
    canvas, _ = region_canvas(width, height, rng, mix(light, dark, 0.3), dark, 4)
    for _ in range(420):
        x, y = rng.uniform(0, width), rng.uniform(0, height)
        rx, ry = rng.uniform(2, 4.5), rng.uniform(1.2, 2.2)
        shade = rng.uniform(0, 1)
        colour = mix(dark, light, shade)
        canvas.paint(ellipse(x, y, rx, ry), colour, (x - 6, y - 6, x + 6, y + 6))
        canvas.paint(ellipse(x - rx * 0.3, y - ry * 0.4, rx * 0.4, ry * 0.4),
                     mix(colour, (1, 1, 1, 1), 0.25)[:3] + (0.5,), (x - 6, y - 6, x + 6, y + 6), softness=2)
    if snow_colour:
        cover = Noise(rng, width, height).fbm(6, 3)
        r, g, b, _ = canvas.channels
        for index, c in enumerate(cover):
            t = smoothstep(0.45, 0.65, c)
            r[index] = lerp_channel(r[index], snow_colour[0], t)
            g[index] = lerp_channel(g[index], snow_colour[1], t)
            b[index] = lerp_channel(b[index], snow_colour[2], t)
    return canvas


def bark(rng, width, height, light, dark):
    noise = Noise(rng, width, height)
    streaks = noise.fbm(2, 5, 0.6, aspect=4)
    values = []
    for y in range(height):
        for x in range(width):
            # Fibres run along the texture's x, which the trunks map to their height.
            values.append(clamp(0.5 + 0.5 * math.sin(y / height * 24 * math.pi + streaks[y * width + x] * 6)))
    canvas = Canvas.from_values(width, height, values, [(0, dark), (1, light)])
    mottle(canvas, rng, 0.3)
    return canvas


def needles(rng, width, height, light, dark):
    canvas, _ = region_canvas(width, height, rng, light, dark, 4)
    for _ in range(700):
        x, y = rng.uniform(0, width), rng.uniform(0, height)
        angle = rng.uniform(-0.6, 0.6) + (math.pi if rng.random() < 0.5 else 0)
        length = rng.uniform(3, 6)
        colour = mix(dark, light, rng.uniform(0, 1))
        canvas.paint(segment(x, y, x + math.cos(angle) * length, y + math.sin(angle) * length, 1.0), colour,
                     (x - 8, y - 8, x + 8, y + 8))
    return canvas


def frond(rng, width, height, light, dark):
    """One leaf on transparent ground: a midrib from the bottom centre to the top,
    leaflets to both sides."""
    canvas = Canvas(width, height, light[:3] + (0.0,))
    cx = width / 2
    for step in range(28):
        t = step / 27
        y = height - 4 - t * (height - 10)
        length = (width * 0.46) * math.sin(math.pi * min(1.0, t * 1.1 + 0.05)) * (1 - 0.3 * t)
        for side in (-1, 1):
            droop = length * 0.35
            colour = mix(dark, light, 0.4 + 0.6 * rng.uniform(0.6, 1.0) * (1 - 0.3 * t))
            canvas.paint(segment(cx, y, cx + side * length, y + droop, 3.2 - 1.8 * t), colour,
                         (cx - length - 4, y - 4, cx + length + 4, y + droop + 4))
    canvas.paint(segment(cx, height - 2, cx, 6, 2.4), mix(dark, light, 0.3), (cx - 3, 0, cx + 3, height))
    return canvas


def tuft(rng, width, height, light, dark):
    canvas = Canvas(width, height, light[:3] + (0.0,))
    for _ in range(70):
        base = rng.uniform(width * 0.2, width * 0.8)
        top_x = base + rng.uniform(-width * 0.25, width * 0.25)
        top_y = rng.uniform(2, height * 0.5)
        colour = mix(dark, light, rng.uniform(0.2, 1.0))
        steps = 6
        for k in range(steps):
            t0, t1 = k / steps, (k + 1) / steps
            x0 = base + (top_x - base) * t0 * t0
            x1 = base + (top_x - base) * t1 * t1
            y0 = height - 1 - (height - 1 - top_y) * t0
            y1 = height - 1 - (height - 1 - top_y) * t1
            canvas.paint(segment(x0, y0, x1, y1, 2.2 * (1 - t0 * 0.7)), colour,
                         (min(x0, x1) - 3, min(y0, y1) - 3, max(x0, x1) + 3, max(y0, y1) + 3))
    return canvas


def flower_bush(rng, width, height, light, dark):
    canvas = Canvas(width, height, dark[:3] + (0.0,))
    green = C("#3f6a2a") if light[0] > light[1] else mix(dark, (0, 0, 0, 1), 0.3)
    for _ in range(90):
        x, y = rng.gauss(width / 2, width / 6), rng.gauss(height * 0.55, height / 6)
        r = rng.uniform(2, 4)
        canvas.paint(circle(x, y, r), mix(green, light, rng.uniform(0, 0.3)), (x - 6, y - 6, x + 6, y + 6))
    for _ in range(40):
        x, y = rng.gauss(width / 2, width / 5), rng.gauss(height * 0.5, height / 5)
        r = rng.uniform(1.2, 2.4)
        canvas.paint(circle(x, y, r), mix(light, dark, rng.uniform(0, 0.4)), (x - 4, y - 4, x + 4, y + 4))
    return canvas


def rock_swatch(rng, width, height, light, accent):
    canvas, values = region_canvas(width, height, rng, light, mix(light, (0, 0, 0, 1), 0.55), 3)
    r, g, b, _ = canvas.channels
    cover = Noise(rng, width, height).fbm(4, 3)
    for index, c in enumerate(cover):
        t = smoothstep(0.55, 0.7, c)
        r[index] = lerp_channel(r[index], accent[0], t)
        g[index] = lerp_channel(g[index], accent[1], t)
        b[index] = lerp_channel(b[index], accent[2], t)
    return canvas


def vegetation_texture(climate):
    name = "t%sVegetation" % climate
    rng = random.Random(name)
    colours = VEGETATION[climate]
    atlas = Canvas(ATLAS, ATLAS, (0, 0, 0, 0))
    makers = {
        "foliage": lambda w, h: leaves(rng, w, h, *colours["foliage"]),
        "bark": lambda w, h: bark(rng, w, h, *colours["bark"]),
        "needles": lambda w, h: needles(rng, w, h, *colours["needles"]),
        "frond": lambda w, h: frond(rng, w, h, *colours["frond"]),
        "tuft": lambda w, h: tuft(rng, w, h, *colours["tuft"]),
        "flower": lambda w, h: flower_bush(rng, w, h, *colours["flower"]),
        "rock": lambda w, h: rock_swatch(rng, w, h, *colours["rock"]),
    }
    for region, (left, top, right, bottom) in VEGETATION_REGIONS.items():
        piece = makers[region](right - left, bottom - top)
        for channel, source in zip(atlas.channels, piece.channels):
            width = right - left
            for y in range(bottom - top):
                start = (top + y) * ATLAS + left
                channel[start : start + width] = source[y * width : (y + 1) * width]
    return {texture_path("%sVegetation" % climate): atlas.png(4, palette=True)}


# Water.


def water_normals(name, cells, octaves, strength):
    rng = random.Random(name)
    heights = Noise(rng, WATER, WATER).fbm(cells, octaves, 0.5)
    return normal_map(heights, WATER, WATER, strength)


def water_textures():
    files = {
        texture_path("Water0"): water_normals("tWater0", 8, 4, 5.0).png(3),
        texture_path("Water1"): water_normals("tWater1", 3, 5, 9.0).png(3),
    }
    # Foam: bright streaks where the noise crosses a narrow band.
    rng = random.Random("tWater2")
    noise = Noise(rng, WATER, WATER)
    a, b = noise.fbm(4, 5), noise.fbm(6, 3)
    foam = [smoothstep(0.08, 0.0, abs(x - 0.5)) * 0.8 + smoothstep(0.75, 0.95, y) * 0.5 for x, y in zip(a, b)]
    files[texture_path("Water2")] = Canvas.from_values(WATER, WATER, [clamp(f) for f in foam],
                                                       [(0, (0, 0, 0, 1)), (1, (1, 1, 1, 1))]).png(1)
    # The water's colour by depth, shallow on the left, in every row.
    stops = [(0, C("#7fd1c8")), (0.25, C("#2f9fb0")), (0.6, C("#1f5f8a")), (1, C("#0f2f52"))]
    files[texture_path("Water3")] = Canvas.from_function(
        WATER, WATER, lambda x, y: ramp((x + 0.5) / WATER, stops)).png(3)
    return files


# Blots.


def blot(name, roughness, lobes, reach=0.78, solid=0.35):
    """A soft round blot, white out to solid x its edge and 0 beyond the edge,
    which lies at reach (of half the side) and wavers by roughness."""
    rng = random.Random(name)
    phases = [rng.uniform(0, 2 * math.pi) for _ in lobes]
    centre = (MASK - 1) / 2

    def value(x, y):
        dx, dy = (x - centre) / centre, (y - centre) / centre
        distance = math.hypot(dx, dy)
        angle = math.atan2(dy, dx)
        edge = reach + roughness * sum(math.sin(k * angle + p) / k for k, p in zip(lobes, phases))
        grey = smoothstep(edge, edge * solid, distance)
        return (grey, grey, grey, 1.0)

    canvas = Canvas.from_function(MASK, MASK, value)
    # The border is exactly 0, whatever the lobes reach.
    r = canvas.channels[0]
    for index in range(MASK * MASK):
        x, y = index % MASK, index // MASK
        if x in (0, MASK - 1) or y in (0, MASK - 1):
            r[index] = 0.0
    return canvas.png(1)


def mask_textures():
    return {
        texture_path("GroundMask0"): blot("tGroundMask0", 0.12, (2, 3, 5)),
        texture_path("GroundMask1"): blot("tGroundMask1", 0.15, (3, 4, 7)),
        texture_path("GroundMask2"): blot("tGroundMask2", 0.1, (2, 5, 6)),
        # A territory's blot spans twice its cell: white out to the farthest
        # corner of its cell (0.63 of half the blot), so that seen territories
        # side by side are clear all over, and faded out at its neighbours'
        # centres.
        texture_path("FogOfWarMask"): blot("tFogOfWarMask", 0.03, (6,), reach=0.97, solid=0.68),
        texture_path("ShadowMask"): blot("tShadowMask", 0.0, (1,)),
    }


def jobs():
    out = [functools.partial(ground_texture, c, n) for c in CLIMATES for n in range(7)]
    out += [functools.partial(sky_texture, c) for c in CLIMATES]
    out += [functools.partial(vegetation_texture, c) for c in CLIMATES]
    out += [water_textures, mask_textures]
    return out
