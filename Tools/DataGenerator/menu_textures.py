"""The main menu's textures.

- Stars (256 x 256): the night sky the universe panel shows. Nebula (256 x
  256 RGBA): coloured clouds laid over it.
- Lightning0 to Lightning4 (128 x 128 RGBA): forked bolts, white and blue on
  a transparent ground, one flashing at a time behind the planet.
- Planet (256 x 128): the world's surface, longitude along u (wrapping) and
  latitude along v; PlanetNormal its relief. Atmosphere (128 x 128 RGBA): the
  ring of light round the planet's disc, drawn on the glow's square.
- LogoEagle and LogoTitle (512 x 256 RGBA, transparent ground): the game's
  emblem and its name, written with the built-in font's letters enlarged.
"""

import functools
import math
import random

from canvas import Canvas, Noise, bounds, box, circle, clamp, hex_colour, normal_map, polygon, ramp, segment, smoothstep

import zero_threes_font

C = hex_colour
TITLE = "VELTRANE"


def stars():
    rng = random.Random("tStars")
    size = 256
    haze = Noise(rng, size, size).fbm(4, 4)
    canvas = Canvas.from_function(size, size, lambda x, y: (0.01 + 0.03 * haze[y * size + x],
                                                            0.01 + 0.025 * haze[y * size + x],
                                                            0.03 + 0.05 * haze[y * size + x], 1))
    for _ in range(700):
        x, y = rng.uniform(0, size), rng.uniform(0, size)
        brightness = rng.random() ** 3
        tint = rng.choice([(1, 1, 1), (0.8, 0.9, 1), (1, 0.9, 0.75)])
        radius = 0.35 + 1.1 * brightness
        canvas.paint(circle(x, y, radius), tint + (0.35 + 0.65 * brightness,),
                     (x - 3, y - 3, x + 3, y + 3), softness=1.2)
    return {"Data/Textures/Stars.png": canvas.png(3, palette=True)}


def nebula():
    rng = random.Random("tNebula")
    size = 256
    noise = Noise(rng, size, size)
    shape, colour = noise.fbm(2, 6, 0.6), noise.fbm(3, 3)
    stops = [(0, C("#2a1f6a")), (0.5, C("#7a2f8a")), (1, C("#d86f5a"))]
    alpha = [smoothstep(0.45, 0.9, s) * 0.8 for s in shape]
    return {"Data/Textures/Nebula.png": Canvas.from_values(size, size, colour, stops, alpha).png(4, palette=True)}


def bolt(canvas, rng, start, end, width, depth):
    """A jagged bolt from start to end that forks while depth lasts."""
    points = [start]
    steps = 8
    for k in range(1, steps):
        t = k / steps
        x = start[0] + (end[0] - start[0]) * t + rng.uniform(-6, 6)
        y = start[1] + (end[1] - start[1]) * t + rng.uniform(-3, 3)
        points.append((x, y))
    points.append(end)
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        area = (min(ax, bx) - 8, min(ay, by) - 8, max(ax, bx) + 8, max(ay, by) + 8)
        canvas.paint(segment(ax, ay, bx, by, width * 4), C("#6f8fff", 0.25), area, softness=3)
        canvas.paint(segment(ax, ay, bx, by, width), (1, 1, 1, 1), area)
    if depth > 0:
        for _ in range(2):
            ax, ay = points[rng.randrange(2, steps - 1)]
            bolt(canvas, rng, (ax, ay), (ax + rng.uniform(-40, 40), ay + rng.uniform(20, 45)), width * 0.6, depth - 1)


def lightning(number):
    rng = random.Random("tLightning%d" % number)
    canvas = Canvas(128, 128, (0.8, 0.85, 1, 0))
    bolt(canvas, rng, (rng.uniform(40, 88), 2), (rng.uniform(30, 98), 124), 2.2, 2)
    return {"Data/Textures/Lightning%d.png" % number: canvas.png(4)}


def planet():
    rng = random.Random("tPlanet")
    width, height = 256, 128
    land = Noise(rng, width, height).fbm(4, 6, 0.55, aspect=2)
    wet = Noise(rng, width, height).fbm(2, 3, aspect=2)
    sea = 0.52

    def at(x, y):
        index = y * width + x
        latitude = abs((y + 0.5) / height - 0.5) * 2
        h = land[index]
        if latitude > 0.86 - 0.05 * wet[index]:
            return C("#eef4fa")
        if h < sea:
            return ramp(h / sea, [(0, C("#0c2a5a")), (0.8, C("#1c4f8a")), (1, C("#3f7fa8"))])
        up = (h - sea) / (1 - sea)
        dry = clamp(wet[index] * 0.6 + (1 - abs(latitude - 0.3) * 2) * 0.4)
        ground = ramp(dry, [(0, C("#3f6f2f")), (0.6, C("#7f8f4a")), (1, C("#c8a86a"))])
        return ramp(up, [(0, ground), (0.7, C("#7a6a55")), (1, C("#d8d8d8"))])

    surface = Canvas.from_function(width, height, at)
    relief = [max(h, sea) for h in land]
    return {
        "Data/Textures/Planet.png": surface.png(3, palette=True),
        "Data/Textures/PlanetNormal.png": normal_map(relief, width, height, 6.0).png(3, palette=True),
    }


def atmosphere():
    size = 128
    centre = size / 2

    def at(x, y):
        distance = math.hypot(x + 0.5 - centre, y + 0.5 - centre) / centre
        # Brightest just outside the disc (radius 0.72), nothing at the square's border.
        glow = math.exp(-((distance - 0.72) / 0.1) ** 2) if distance > 0.72 else (distance / 0.72) ** 6
        return (0.55, 0.75, 1.0, clamp(glow) * smoothstep(1.0, 0.9, distance))

    return {"Data/Textures/Atmosphere.png": Canvas.from_function(size, size, at).png(4)}


def eagle():
    canvas = Canvas(512, 256, (0.85, 0.7, 0.3, 0))
    gold, shade = C("#e0b050"), C("#8a5a20")
    wing = [(256, 120), (236, 96), (190, 70), (120, 40), (60, 36), (100, 60), (70, 66), (120, 84), (90, 94),
            (150, 110), (120, 122), (190, 136), (230, 150)]
    for side in (1, -1):
        points = [(256 + (x - 256) * side, y) for x, y in wing]
        canvas.paint(polygon([(x + 3, y + 4) for x, y in points]), C("#000000", 0.45), bounds(points, 8))
        canvas.paint(polygon(points), gold, bounds(points))
        for k in range(4):
            # Feather lines across the wing.
            fx = 256 + (200 - 30 * k - 256) * side
            canvas.paint(segment(fx, 80 + 8 * k, 256 + (fx - 256) * 0.75, 130 + 4 * k, 2), shade)
    body = [(256, 82), (272, 96), (276, 150), (264, 196), (256, 214), (248, 196), (236, 150), (240, 96)]
    canvas.paint(polygon(body), gold, bounds(body))
    canvas.paint(circle(256, 76, 16), gold)
    canvas.paint(polygon([(264, 70), (284, 78), (268, 88)]), shade)
    canvas.paint(circle(260, 72, 2.5), C("#201810"))
    tail = [(244, 200), (256, 236), (268, 200)]
    canvas.paint(polygon(tail), shade, bounds(tail))
    return {"Data/Textures/LogoEagle.png": canvas.png(4)}


def title():
    canvas = Canvas(512, 256, (0.9, 0.9, 0.95, 0))
    scale = 7
    squares, width, first, last = zero_threes_font.enlarged(TITLE, scale)
    left = (512 - width) / 2
    top = (256 - (last - first + 1) * scale) / 2 - first * scale
    for offset, colour in ((3, C("#000000", 0.5)), (0, C("#f0f0f8"))):
        for x, y in squares:
            px, py = left + x + offset, top + y + offset
            canvas.paint(box(px, py, px + scale, py + scale, 1.2), colour, (px - 2, py - 2, px + scale + 2,
                                                                          py + scale + 2))
    return {"Data/Textures/LogoTitle.png": canvas.png(4)}


def jobs():
    return [stars, nebula, planet, atmosphere, eagle, title] + [functools.partial(lightning, n) for n in range(5)]
