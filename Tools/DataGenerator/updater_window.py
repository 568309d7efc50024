"""The pictures of the client's updater window, built into the program.

The window opens before any data file is read, so its two pictures live in
Veltrane/Source/Veltrane/Client/GUI/UpdaterPictures.cpp as PNG bytes:
- "tUpdater" (512 x 384 RGB): the window's background, a night sky over the
  rim of a planet with the game's name written large in the built-in font's
  letters, and a darker band at the bottom where the status line is drawn.
- "tZeroThrees" (256 x 256 RGBA): the built-in font's glyph sheet, the same
  bytes as Data/Textures/ZeroThrees.png; the font's text is the engine's own
  (Nuvra/Source/Nuvra/Video/ZeroThreesFont.cpp).
"""

import math
import random

from canvas import Canvas, box, circle, clamp, hex_colour, smoothstep

import zero_threes_font

C = hex_colour
SOURCE = "Veltrane/Source/Veltrane/Client/GUI/UpdaterPictures.cpp"
WIDTH, HEIGHT = 512, 384
# The planet's disc, far below the window, so only its rim shows.
PLANET_X, PLANET_Y, PLANET_RADIUS = 256, 700, 440
# The status line's rectangle, as the updater screen places its label.
STATUS_BOX = (10, HEIGHT - 74, WIDTH - 10, HEIGHT - 10)


def sky(x, y):
    t = (y + 0.5) / HEIGHT
    distance = math.hypot(x + 0.5 - PLANET_X, y + 0.5 - PLANET_Y) - PLANET_RADIUS
    # The atmosphere's glow above the rim, the surface darkening inwards below it.
    glow = math.exp(-max(distance, 0) / 26) * 0.8
    if distance < 0:
        depth = smoothstep(0, 90, -distance)
        surface = (0.10 - 0.06 * depth, 0.22 - 0.12 * depth, 0.30 - 0.14 * depth)
        rim = math.exp(distance / 4)
        return (clamp(surface[0] + 0.5 * rim), clamp(surface[1] + 0.7 * rim), clamp(surface[2] + 0.9 * rim), 1)
    return (clamp(0.02 + 0.04 * t + 0.25 * glow), clamp(0.03 + 0.06 * t + 0.45 * glow),
            clamp(0.08 + 0.12 * t + 0.75 * glow), 1)


def background():
    rng = random.Random("tUpdater")
    canvas = Canvas.from_function(WIDTH, HEIGHT, sky)
    for _ in range(140):
        x, y = rng.uniform(0, WIDTH), rng.uniform(0, 250)
        if math.hypot(x - PLANET_X, y - PLANET_Y) < PLANET_RADIUS + 20:
            continue
        brightness = rng.random() ** 2
        canvas.paint(circle(x, y, 0.4 + 0.9 * brightness), (1, 1, 1, 0.3 + 0.7 * brightness),
                     (x - 3, y - 3, x + 3, y + 3), softness=1.2)
    write(canvas, "VELTRANE", 6, 96, C("#f0f0f8"))
    write(canvas, "UPDATER", 2, 150, C("#a8c8f0"))
    x0, y0, x1, y1 = STATUS_BOX
    canvas.paint(box(x0, y0, x1, y1, 6), C("#9cc0ff", 0.35), (x0 - 2, y0 - 2, x1 + 2, y1 + 2))
    canvas.paint(box(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 5), C("#04060c", 0.8), STATUS_BOX)
    return canvas


def write(canvas, text, scale, middle, colour):
    """The text centred across the canvas, its ink's middle row at the height, with a shadow."""
    squares, width, first, last = zero_threes_font.enlarged(text, scale)
    left = (canvas.width - width) / 2
    top = middle - (first + last + 1) * scale / 2
    for offset, shade in ((scale / 2, C("#000000", 0.6)), (0, colour)):
        for x, y in squares:
            px, py = left + x + offset, top + y + offset
            canvas.paint(box(px, py, px + scale, py + scale, scale / 6), shade,
                         (px - 2, py - 2, px + scale + 2, py + scale + 2))


def byte_array(name, data):
    rows = [",".join(str(value) for value in data[start : start + 24]) for start in range(0, len(data), 24)]
    return ("const unsigned char %s[] = {\n" % name + ",\n".join("    " + row for row in rows) + "};\n"
            + "const unsigned int %s_SIZE = sizeof(%s);\n" % (name, name))


def source(updater, glyphs):
    return (
        "// Written by Tools/DataGenerator/generate.py (updater_window.py); change the\n"
        "// script and run it again.\n"
        '#include "Veltrane/Client/GUI/UpdaterPictures.h"\n'
        "\n"
        "namespace veltrane::client::gui {\n"
        "\n" + byte_array("UPDATER_PICTURE", updater) + "\n" + byte_array("GLYPH_SHEET_PICTURE", glyphs) + "\n"
        "}  // namespace veltrane::client::gui\n"
    )


def files():
    updater = background().png(3)
    glyphs = zero_threes_font.sheet_png(zero_threes_font.widths())
    return {SOURCE: source(updater, glyphs).encode("ascii")}
