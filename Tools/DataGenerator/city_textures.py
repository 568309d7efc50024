"""The settlements' textures.

- City0 (256 x 256): the buildings' atlas of cities.CITY_REGIONS: facades of
  apartments, offices, industry and towers with a window every 4 texels a
  floor, the ground floor on each region's bottom row, and roofs.
- City0Normal: its normal map (windows set in, ledges and roof edges raised).
- City0Streets and MegaCity0Streets (128 x 128 RGBA): the street plan laid
  over the territory's ground, the texture's top row at the territory's +y
  edge: the streets between the plan's blocks and the pavements of the
  blocks, transparent outside the settlement's outline.
- CityNameFrame (128 x 16): the frame a settlement's name stands in.
"""

import functools
import random

from canvas import Canvas, Noise, box, hex_colour, normal_map

import cities

C = hex_colour
ATLAS = cities.CITY_ATLAS
STREETS = 128

FACADES = {
    "apartments": (C("#b8a488"), C("#3a4a5a")),
    "offices": (C("#8a96a4"), C("#2c4a66")),
    "industry": (C("#8c8478"), C("#44423e")),
    "towers": (C("#a8b4c0"), C("#1f3a58")),
}


def city_atlas():
    rng = random.Random("tCity0")
    grain = Noise(rng, ATLAS, ATLAS).fbm(16, 3)
    picture = Canvas(ATLAS, ATLAS, (0, 0, 0, 1))
    heights = [0.6] * (ATLAS * ATLAS)
    floor = int(cities.FLOOR * cities.TEXELS_PER_UNIT)
    for region, (x0, y0, x1, y1) in cities.CITY_REGIONS.items():
        if region == "roofs":
            picture.paint(box(x0, y0, x1, y1), C("#5a5652"), (x0, y0, x1, y1), softness=0.01)
            # Roof plates of 8 texels with their edges raised.
            for y in range(y0, y1):
                for x in range(x0, x1):
                    if (x - x0) % 8 == 0 or (y - y0) % 8 == 0:
                        heights[y * ATLAS + x] = 0.8
            for _ in range(40):
                px, py = rng.randrange(x0, x1 - 4), rng.randrange(y0, y1 - 4)
                picture.paint(box(px, py, px + 3, py + 3), C("#7a7670"), (px, py, px + 3, py + 3), softness=0.01)
            continue
        wall, glass = FACADES[region]
        picture.paint(box(x0, y0, x1, y1), wall, (x0, y0, x1, y1), softness=0.01)
        for y in range(y0, y1, floor):
            for x in range(x0, x1, floor):
                lit = rng.random() < 0.25
                pane = C("#f0d890") if lit else glass
                wide = 3 if region in ("offices", "towers") else 2
                picture.paint(box(x + 1, y + 1, x + 1 + wide, y + 3), pane, (x, y, x + floor, y + floor),
                              softness=0.01)
                for wy in range(y + 1, y + 3):
                    for wx in range(x + 1, x + 1 + wide):
                        heights[wy * ATLAS + wx] = 0.3
        # The ground floor: a door and shop windows on the bottom row.
        picture.paint(box(x0, y1 - floor, x1, y1), C("#4a4440"), (x0, y1 - floor, x1, y1), softness=0.01)
    picture.shade([0.85 + 0.3 * g for g in grain])
    return {
        "Data/Textures/City0.png": picture.png(3, palette=True),
        "Data/Textures/City0Normal.png": normal_map(heights, ATLAS, ATLAS, 3.0, wrap=False).png(3),
    }


def streets(name):
    plan = cities.PLANS[name]()
    # World units around the centre to texels, +y at the top row.
    scale = STREETS / 256

    def texel(x, y):
        return ((x + 128) * scale, (128 - y) * scale)

    picture = Canvas(STREETS, STREETS, (0.3, 0.3, 0.32, 0))
    asphalt = C("#3c3c40", 0.95)
    for x0, y0, x1, y1 in plan.blocks:
        # The streets round each block, then the block's pavement inside them.
        ax0, ay0 = texel(x0 - plan.street / 2, y1 + plan.street / 2)
        ax1, ay1 = texel(x1 + plan.street / 2, y0 - plan.street / 2)
        picture.paint(box(ax0, ay0, ax1, ay1), asphalt, (ax0 - 1, ay0 - 1, ax1 + 1, ay1 + 1), softness=0.8)
    for x0, y0, x1, y1 in plan.blocks:
        bx0, by0 = texel(x0, y1)
        bx1, by1 = texel(x1, y0)
        picture.paint(box(bx0, by0, bx1, by1, 0.8), C("#8a8680"), (bx0 - 1, by0 - 1, bx1 + 1, by1 + 1), softness=0.8)
    return {"Data/Textures/%sStreets.png" % name: picture.png(4, palette=True)}


def name_frame():
    frame = Canvas(128, 16, (0, 0, 0, 0))
    frame.paint(box(0.5, 0.5, 127.5, 15.5, 4), C("#d8c89a", 0.95))
    frame.paint(box(1.5, 1.5, 126.5, 14.5, 3), C("#1c2230", 0.8))
    return {"Data/Textures/CityNameFrame.png": frame.png(4)}


def jobs():
    return [city_atlas, name_frame] + [functools.partial(streets, name) for name in cities.PLANS]
