"""The client shell's and the world screen's pictures.

- Black (8 x 8): the curtain the client fades through. NuvraStudiosLogo
  (256 x 128): the engine's splash. Loading (16 x 16, 2 x 2 frames of a
  turning quarter) and LoadingDot (8 x 8): the loading indicators.
- CursorBody and CursorTip (32 x 32): the pointer, its body in its own
  colours, its tip white for the colour it is tinted with.
- Point (16 x 16), Empire (64 x 16) and Rank0 to Rank4 (16 x 16): the lobby's
  ready point, empire swatch (white, tinted by the empire's colour) and the
  ranks' chevrons.
- Avatar0 to Avatar4 (128 x 128), Commander and Ambassador (128 x 256): the
  profile's and the introduction's portraits; War, Victory and Defeat
  (256 x 256): the statistics panel's pictures.
- Event icons (32 x 32): BattleDetected, BattleWon, BattleLost, BattleDraw,
  BomberCrashed, DropPodLanded, ExplosionDetected, PlayerDefeated,
  PlayerVictorious, SatelliteDeployed, Unit0Icon to Unit2Icon and
  Operation0Icon to Operation2Icon; Shadow (128 x 128) the soft shade under
  an actor's icon and ActorSizeFrame (32 x 16) the frame of its size figure;
  Glow (128 x 32) the light along the world screen's top and bottom edges.
"""

import functools
import math
import random

from canvas import Canvas, bounds, box, circle, clamp, hex_colour, polygon, segment, sheet, smoothstep

C = hex_colour
GOLD, STEEL, RED, GREEN, WHITE = C("#e0b050"), C("#a8b0bc"), C("#c83c2c"), C("#4cae4c"), C("#ffffff")


def path(name):
    return "Data/Textures/%s.png" % name


def shape(canvas, points, colour, shadow=True):
    if shadow:
        canvas.paint(polygon([(x + 1, y + 1) for x, y in points]), C("#000000", 0.5), bounds(points))
    canvas.paint(polygon(points), colour, bounds(points))


def splash():
    canvas = Canvas(256, 128, (0, 0, 0, 1))
    canvas.paint(circle(64, 64, 36), C("#3f7fd8"))
    canvas.paint(circle(64, 64, 26), (0, 0, 0, 1))
    shape(canvas, [(50, 84), (50, 44), (58, 44), (72, 70), (72, 44), (80, 44), (80, 84), (72, 84), (58, 58),
                   (58, 84)], WHITE, shadow=False)
    for k in range(5):
        # Bars growing to the right, a studio's mark.
        x = 120 + k * 24
        height = 16 + 10 * k
        canvas.paint(box(x, 84 - height, x + 16, 84, 2), C("#3f7fd8") if k % 2 else WHITE)
    return {path("NuvraStudiosLogo"): canvas.png(3)}


def loading():
    frames = []
    for step in range(4):
        frame = Canvas(8, 8, (1, 1, 1, 0))
        frame.paint(circle(4, 4, 3.2), (1, 1, 1, 0.3))
        angle = step * math.pi / 2
        corners = [(4, 4)] + [(4 + 4 * math.cos(angle + a * math.pi / 8), 4 + 4 * math.sin(angle + a * math.pi / 8))
                              for a in range(5)]
        frame.paint(polygon(corners), (1, 1, 1, 1))
        frames.append(frame)
    dot = Canvas(8, 8, (1, 1, 1, 0))
    dot.paint(circle(4, 4, 2.5), (1, 1, 1, 1))
    black = Canvas(8, 8, (0, 0, 0, 1))
    return {path("Loading"): sheet(frames, 2, 2).png(4), path("LoadingDot"): dot.png(4), path("Black"): black.png(3)}


def cursor():
    arrow = [(2, 2), (2, 24), (8, 18), (12, 28), (16, 26), (12, 17), (20, 17)]
    body = Canvas(32, 32, (0, 0, 0, 0))
    body.paint(polygon([(x + 1.5, y + 1.5) for x, y in arrow]), C("#000000", 0.4), bounds(arrow, 4))
    body.paint(polygon(arrow), C("#202020"), bounds(arrow))
    inner = [(3.5, 5.5), (3.5, 20.5), (8.5, 15.5), (12.8, 25.5), (14.2, 24.8), (10.2, 15.6), (16.8, 15.6)]
    body.paint(polygon(inner), C("#d8d8d8"), bounds(inner))
    tip = Canvas(32, 32, (1, 1, 1, 0))
    point = [(3.5, 5.5), (3.5, 12), (8, 9.5)]
    tip.paint(polygon(point), WHITE, bounds(point))
    return {path("CursorBody"): body.png(4), path("CursorTip"): tip.png(4)}


def lobby_pieces():
    point = Canvas(16, 16, (1, 1, 1, 0))
    point.paint(circle(8, 8, 6), WHITE)
    empire = Canvas(64, 16, (1, 1, 1, 0))
    empire.paint(box(1, 1, 63, 15, 3), WHITE)
    empire.paint(box(1, 9, 63, 15, 3), C("#c0c0c0"), (0, 9, 64, 16))
    files = {path("Point"): point.png(4), path("Empire"): empire.png(4)}
    for rank in range(5):
        canvas = Canvas(16, 16, (0, 0, 0, 0))
        colour = (STEEL, STEEL, GOLD, GOLD, C("#f0e0a0"))[rank]
        for k in range(rank % 2 + 1 if rank < 4 else 3):
            y = 12 - 4 * k
            shape(canvas, [(2, y - 1), (8, y - 5), (14, y - 1), (14, y + 2), (8, y - 2), (2, y + 2)], colour)
        if rank >= 2:
            canvas.paint(circle(8, 3, 2), colour)
        files[path("Rank%d" % rank)] = canvas.png(4)
    return files


def portrait(name, width, height, uniform, skin, seed):
    """A figure from the chest up: a head, shoulders in the uniform's colour, a cap."""
    rng = random.Random(seed)
    canvas = Canvas.from_function(width, height, lambda x, y: (0.15 + 0.1 * y / height, 0.2 + 0.1 * y / height,
                                                               0.3 + 0.15 * y / height, 1))
    cx = width / 2
    head = height * 0.3
    radius = width * 0.2
    shoulders = [(cx - width * 0.45, height), (cx - width * 0.4, head + radius * 2.2), (cx, head + radius * 1.6),
                 (cx + width * 0.4, head + radius * 2.2), (cx + width * 0.45, height)]
    shape(canvas, shoulders, uniform)
    canvas.paint(box(cx - radius * 0.45, head + radius * 0.6, cx + radius * 0.45, head + radius * 1.9), skin)
    canvas.paint(circle(cx, head, radius), skin)
    cap = [(cx - radius * 1.1, head - radius * 0.3), (cx - radius * 0.9, head - radius * 1.1),
           (cx + radius * 0.9, head - radius * 1.1), (cx + radius * 1.1, head - radius * 0.3)]
    shape(canvas, cap, uniform)
    for side in (-1, 1):
        canvas.paint(circle(cx + side * radius * 0.4, head, radius * 0.09), C("#202020"))
    for k in range(rng.randint(1, 4)):
        # Medals.
        x, y = cx - width * 0.25 + k * width * 0.08, head + radius * 2.6
        canvas.paint(box(x, y, x + width * 0.05, y + width * 0.08), rng.choice((GOLD, RED, STEEL)))
    return {path(name): canvas.png(3, palette=True)}


def scene(name, sky, ground, flags):
    """A landscape with the flags of a war's sides planted on it."""
    size = 256
    canvas = Canvas.from_function(size, size, lambda x, y: (sky[0] * (1 - y / size) + 0.1, sky[1] * (1 - y / size) + 0.1,
                                                            sky[2] * (1 - y / size) + 0.1, 1))
    rng = random.Random("t" + name)
    hills = [(0, size)] + [(x, 150 + 30 * math.sin(x / 40 + rng.uniform(0, 1))) for x in range(0, size + 16, 16)] + [
        (size, size)]
    canvas.paint(polygon(hills), ground, (0, 100, size, size))
    for k, colour in enumerate(flags):
        x = 60 + k * 120 + rng.uniform(-10, 10)
        y = 150 + rng.uniform(-6, 6)
        canvas.paint(box(x, y - 80, x + 4, y + 10), C("#3a3028"))
        canvas.paint(polygon([(x + 4, y - 80), (x + 60, y - 70), (x + 4, y - 50)]), colour, (x, y - 85, x + 65, y - 45))
    return {path(name): canvas.png(3, palette=True)}


def icon(name, draw):
    canvas = Canvas(32, 32, (0, 0, 0, 0))
    canvas.paint(circle(16, 16, 15), C("#10141c", 0.85))
    canvas.paint(circle(16, 16, 15), C("#8090a8"), softness=1)
    canvas.paint(circle(16, 16, 13.5), C("#10141c"), softness=1)
    draw(canvas)
    return {path(name): canvas.png(4)}


def swords(colour):
    def draw(canvas):
        canvas.paint(segment(9, 23, 23, 9, 2.5), colour)
        canvas.paint(segment(9, 9, 23, 23, 2.5), colour)
    return draw


def star_burst(colour, points=8):
    def draw(canvas):
        corners = [(16 + (11 if k % 2 == 0 else 5) * math.cos(k * math.pi / points),
                    16 + (11 if k % 2 == 0 else 5) * math.sin(k * math.pi / points)) for k in range(2 * points)]
        shape(canvas, corners, colour)
    return draw


def figure(colour, crossed=False):
    def draw(canvas):
        canvas.paint(circle(16, 10, 4), colour)
        shape(canvas, [(9, 26), (11, 16), (21, 16), (23, 26)], colour)
        if crossed:
            canvas.paint(segment(8, 8, 24, 24, 3), RED)
    return draw


def unit_shape(number, colour):
    def draw(canvas):
        if number == 0:
            figure(colour)(canvas)
        elif number == 1:
            canvas.paint(box(7, 16, 25, 23, 2), colour)
            canvas.paint(box(12, 11, 20, 16, 1), colour)
            canvas.paint(segment(19, 13, 27, 11, 2), colour)
        else:
            shape(canvas, [(4, 16), (14, 13), (16, 6), (18, 13), (28, 16), (18, 19), (17, 25), (15, 25), (14, 19)],
                  colour)
    return draw


def operation_shape(number, colour):
    def draw(canvas):
        if number == 0:
            canvas.paint(circle(16, 18, 7), colour)
            canvas.paint(segment(16, 18, 24, 8, 2), colour)
            canvas.paint(circle(24, 8, 2.5), colour)
        elif number == 1:
            shape(canvas, [(16, 4), (20, 12), (20, 26), (12, 26), (12, 12)], colour)
        else:
            shape(canvas, [(10, 8), (22, 8), (24, 20), (16, 27), (8, 20)], colour)
    return draw


def icons():
    drawings = {
        "BattleDetected": swords(GOLD),
        "BattleWon": swords(GREEN),
        "BattleLost": swords(RED),
        "BattleDraw": swords(STEEL),
        "BomberCrashed": unit_shape(2, RED),
        "DropPodLanded": operation_shape(2, GOLD),
        "ExplosionDetected": star_burst(C("#ff9a30")),
        "PlayerDefeated": figure(STEEL, crossed=True),
        "PlayerVictorious": figure(GOLD),
        "SatelliteDeployed": operation_shape(0, C("#7fd8ff")),
    }
    drawings.update({"Unit%dIcon" % n: unit_shape(n, WHITE) for n in range(3)})
    drawings.update({"Operation%dIcon" % n: operation_shape(n, WHITE) for n in range(3)})
    files = {}
    for name, draw in drawings.items():
        files.update(icon(name, draw))
    return files


def actor_marks():
    shadow = Canvas.from_function(128, 128, lambda x, y: (0, 0, 0, 0.6 * smoothstep(
        1.0, 0.2, math.hypot((x + 0.5 - 64) / 40, (y + 0.5 - 64) / 20))))
    frame = Canvas(32, 16, (0, 0, 0, 0))
    frame.paint(box(0.5, 0.5, 31.5, 15.5, 3), C("#8090a8"))
    frame.paint(box(1.5, 1.5, 30.5, 14.5, 2), C("#10141c", 0.9))
    glow = Canvas.from_function(128, 32, lambda x, y: (0.6, 0.8, 1.0, clamp(0.7 * (1 - (y + 0.5) / 32) ** 2)))
    return {path("Shadow"): shadow.png(4), path("ActorSizeFrame"): frame.png(4), path("Glow"): glow.png(4)}


def jobs():
    out = [splash, loading, cursor, lobby_pieces, icons, actor_marks]
    skins = (C("#e8c0a0"), C("#c89878"), C("#a07050"), C("#f0d0b8"), C("#8a5a3a"))
    out += [functools.partial(portrait, "Avatar%d" % n, 128, 128, (STEEL, C("#4a5a3a"), C("#3a4a6a"),
                                                                   C("#6a3a3a"), C("#202020"))[n], skins[n],
                              "tAvatar%d" % n) for n in range(5)]
    out.append(functools.partial(portrait, "Commander", 128, 256, C("#4a5a3a"), skins[1], "tCommander"))
    out.append(functools.partial(portrait, "Ambassador", 128, 256, C("#2a2a3a"), skins[3], "tAmbassador"))
    out.append(functools.partial(scene, "War", (0.5, 0.3, 0.2), C("#3a3a2a"), (RED, C("#3f7fd8"))))
    out.append(functools.partial(scene, "Victory", (0.3, 0.5, 0.8), C("#3a6a2a"), (GOLD,)))
    out.append(functools.partial(scene, "Defeat", (0.25, 0.25, 0.3), C("#2a2a2a"), (C("#505050"),)))
    return out
