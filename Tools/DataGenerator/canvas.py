"""Pictures painted in floating point: noise, shapes and their edges, normal maps.

A Canvas holds four channels, each a flat list of floats from 0 to 1, rows
from the top. Shapes are given by signed distances (negative inside, in
pixels), so that their edges are smooth at any size: a pixel is covered by
the shape as far as its centre lies inside, over the width of one pixel.
Everything random draws from a random.Random that the caller seeds, so a
picture repeats exactly.
"""

import math

import png


def clamp(value, low=0.0, high=1.0):
    return low if value < low else high if value > high else value


def smoothstep(edge0, edge1, value):
    t = clamp((value - edge0) / (edge1 - edge0))
    return t * t * (3 - 2 * t)


def lerp(a, b, t):
    return a + (b - a) * t


def mix_colour(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def hex_colour(text, alpha=1.0):
    """'#rrggbb' as (r, g, b, a) floats."""
    return (int(text[1:3], 16) / 255, int(text[3:5], 16) / 255, int(text[5:7], 16) / 255, alpha)


class Noise:
    """Tileable value noise over a width x height image: a lattice of random
    values per octave, blended with smoothstep, repeating at the image's edges."""

    def __init__(self, rng, width, height):
        self.rng = rng
        self.width = width
        self.height = height

    def octave(self, cells_x, cells_y):
        lattice = [[self.rng.random() for _ in range(cells_x)] for _ in range(cells_y)]
        columns = []
        for x in range(self.width):
            position = x * cells_x / self.width
            cell = int(position)
            t = position - cell
            columns.append((cell, (cell + 1) % cells_x, t * t * (3 - 2 * t)))
        out = []
        for y in range(self.height):
            position = y * cells_y / self.height
            cell = int(position)
            u = position - cell
            u = u * u * (3 - 2 * u)
            first, second = lattice[cell], lattice[(cell + 1) % cells_y]
            row = [a + (b - a) * u for a, b in zip(first, second)]
            out.extend(row[i] + (row[j] - row[i]) * t for i, j, t in columns)
        return out

    def fbm(self, cells=4, octaves=5, persistence=0.5, aspect=1):
        """Octaves of doubling detail; the result is stretched to fill 0 to 1."""
        total = [0.0] * (self.width * self.height)
        amplitude = 1.0
        for index in range(octaves):
            cells_x = (cells * aspect) << index
            cells_y = cells << index
            if cells_x > self.width or cells_y > self.height:
                break
            layer = self.octave(cells_x, cells_y)
            total = [t + amplitude * v for t, v in zip(total, layer)]
            amplitude *= persistence
        return normalized(total)

    def cells(self, count, jitter=1.0):
        """Worley noise: distance to the nearest and second-nearest of random
        points, one per cell of a count x count grid, in cell widths."""
        points = [
            [(i + 0.5 + (self.rng.random() - 0.5) * jitter, j + 0.5 + (self.rng.random() - 0.5) * jitter) for i in range(count)]
            for j in range(count)
        ]
        first, second, owner = [], [], []
        for y in range(self.height):
            fy = y * count / self.height
            cy = int(fy)
            for x in range(self.width):
                fx = x * count / self.width
                cx = int(fx)
                best = best2 = 9.0
                best_cell = 0
                for dj in (-1, 0, 1):
                    row = points[(cy + dj) % count]
                    for di in (-1, 0, 1):
                        px, py = row[(cx + di) % count]
                        # The neighbour's point, moved across the edge it wraps over.
                        dx = px + ((cx + di) - (cx + di) % count) - fx
                        dy = py + ((cy + dj) - (cy + dj) % count) - fy
                        distance = math.sqrt(dx * dx + dy * dy)
                        if distance < best:
                            best2, best = best, distance
                            best_cell = ((cy + dj) % count) * count + (cx + di) % count
                        elif distance < best2:
                            best2 = distance
                first.append(best)
                second.append(best2)
                owner.append(best_cell)
        return first, second, owner


def normalized(values):
    low, high = min(values), max(values)
    scale = 1.0 / (high - low) if high > low else 0.0
    return [(v - low) * scale for v in values]


def ramp(value, stops):
    """The colour at value of a gradient given as (position, colour) stops in order."""
    if value <= stops[0][0]:
        return stops[0][1]
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if value <= p1:
            return mix_colour(c0, c1, (value - p0) / (p1 - p0) if p1 > p0 else 0.0)
    return stops[-1][1]


class Canvas:
    def __init__(self, width, height, colour=(0.0, 0.0, 0.0, 0.0)):
        self.width = width
        self.height = height
        count = width * height
        self.channels = [[float(value)] * count for value in colour]

    @classmethod
    def from_function(cls, width, height, colour_at):
        """colour_at(x, y) gives (r, g, b, a) of the pixel whose centre is (x + 0.5, y + 0.5)."""
        canvas = cls(width, height)
        r, g, b, a = canvas.channels
        index = 0
        for y in range(height):
            for x in range(width):
                r[index], g[index], b[index], a[index] = colour_at(x, y)
                index += 1
        return canvas

    @classmethod
    def from_values(cls, width, height, values, stops, alpha=None):
        """Each value coloured by the gradient; alpha, when given, a list of its own."""
        canvas = cls(width, height)
        r, g, b, a = canvas.channels
        for index, value in enumerate(values):
            r[index], g[index], b[index], a[index] = ramp(value, stops)
        if alpha is not None:
            canvas.channels[3] = list(alpha)
        return canvas

    def copy(self):
        other = Canvas(self.width, self.height)
        other.channels = [list(channel) for channel in self.channels]
        return other

    def shade(self, factors):
        """Multiplies the colour (not the alpha) by a factor a pixel."""
        for channel in self.channels[:3]:
            channel[:] = [c * f for c, f in zip(channel, factors)]

    def paint(self, distance, colour, box=None, softness=1.0, mode="over"):
        """Paints the shape whose signed distance (in pixels) distance(x, y)
        gives at pixel centres, inside the box (x0, y0, x1, y1) when given.
        mode "over" lays the colour over, "erase" cuts the shape out of the
        alpha, "add" adds the colour times its alpha."""
        x0, y0, x1, y1 = box if box else (0, 0, self.width, self.height)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.width, int(math.ceil(x1))), min(self.height, int(math.ceil(y1)))
        r, g, b, a = self.channels
        cr, cg, cb, ca = colour
        for y in range(y0, y1):
            py = y + 0.5
            index = y * self.width + x0
            for x in range(x0, x1):
                coverage = 0.5 - distance(x + 0.5, py) / softness
                if coverage > 0:
                    coverage = ca * (1.0 if coverage > 1 else coverage)
                    if mode == "over":
                        keep = 1 - coverage
                        alpha = coverage + a[index] * keep
                        if alpha > 0:
                            w = a[index] * keep
                            r[index] = (cr * coverage + r[index] * w) / alpha
                            g[index] = (cg * coverage + g[index] * w) / alpha
                            b[index] = (cb * coverage + b[index] * w) / alpha
                        a[index] = alpha
                    elif mode == "erase":
                        a[index] *= 1 - coverage
                    else:
                        r[index] = min(1.0, r[index] + cr * coverage)
                        g[index] = min(1.0, g[index] + cg * coverage)
                        b[index] = min(1.0, b[index] + cb * coverage)
                        a[index] = min(1.0, a[index] + coverage)
                index += 1

    def over(self, other, left=0, top=0):
        """Lays another canvas over this one with its top-left corner at (left, top)."""
        r, g, b, a = self.channels
        orr, og, ob, oa = other.channels
        for y in range(other.height):
            ty = top + y
            if not 0 <= ty < self.height:
                continue
            for x in range(other.width):
                tx = left + x
                if not 0 <= tx < self.width:
                    continue
                source = y * other.width + x
                coverage = oa[source]
                if coverage <= 0:
                    continue
                index = ty * self.width + tx
                keep = 1 - coverage
                alpha = coverage + a[index] * keep
                w = a[index] * keep
                r[index] = (orr[source] * coverage + r[index] * w) / alpha
                g[index] = (og[source] * coverage + g[index] * w) / alpha
                b[index] = (ob[source] * coverage + b[index] * w) / alpha
                a[index] = alpha

    def samples(self, channels):
        """Bytes of 1 (grey from red), 2 (grey and alpha), 3 (RGB) or 4 (RGBA) samples a pixel."""
        r, g, b, a = ([int(clamp(v) * 255 + 0.5) for v in channel] for channel in self.channels)
        if channels == 1:
            return bytes(r)
        if channels == 2:
            return bytes(value for pair in zip(r, a) for value in pair)
        if channels == 3:
            return bytes(value for triple in zip(r, g, b) for value in triple)
        return bytes(value for quad in zip(r, g, b, a) for value in quad)

    def png(self, channels=4, palette=False):
        """palette: up to 256 colours (RGB or RGBA), for noisy pictures that
        need not be exact; a third of the size."""
        if palette:
            return png.encode_indexed(self.width, self.height, self.samples(channels), channels)
        return png.encode(self.width, self.height, self.samples(channels), channels)


def sheet(frames, columns, rows):
    """The frames, equal canvases, laid out row by row from the top left."""
    width, height = frames[0].width, frames[0].height
    out = Canvas(width * columns, height * rows)
    for index, frame in enumerate(frames):
        column, row = index % columns, index // columns
        for channel, source in zip(out.channels, frame.channels):
            for y in range(height):
                start = (row * height + y) * out.width + column * width
                channel[start : start + width] = source[y * width : (y + 1) * width]
    return out


def normal_map(heights, width, height, strength, wrap=True):
    """The tangent-space normals of a height field (0 to 1 a pixel, rows from
    the top) as a canvas: x right in red, y up the picture in green, z in blue."""
    canvas = Canvas(width, height, (0.5, 0.5, 1.0, 1.0))
    r, g, b, _ = canvas.channels

    def at(x, y):
        if wrap:
            return heights[(y % height) * width + x % width]
        return heights[min(height - 1, max(0, y)) * width + min(width - 1, max(0, x))]

    for y in range(height):
        for x in range(width):
            dx = (at(x + 1, y) - at(x - 1, y)) * strength
            # Rows run down the picture, texture y up it.
            dy = (at(x, y - 1) - at(x, y + 1)) * strength
            length = math.sqrt(dx * dx + dy * dy + 1)
            index = y * width + x
            r[index] = 0.5 - 0.5 * dx / length
            g[index] = 0.5 - 0.5 * dy / length
            b[index] = 0.5 + 0.5 / length
    return canvas


# Signed distances of shapes, in pixels.


def circle(cx, cy, radius):
    return lambda x, y: math.hypot(x - cx, y - cy) - radius


def ellipse(cx, cy, rx, ry):
    # Scaled to the smaller radius, which is near enough for soft edges.
    scale = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * scale


def box(x0, y0, x1, y1, radius=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def distance(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - radius

    return distance


def segment(ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy or 1e-9

    def distance(x, y):
        t = clamp(((x - ax) * dx + (y - ay) * dy) / length2)
        return math.hypot(x - ax - dx * t, y - ay - dy * t) - width / 2

    return distance


def polygon(points):
    """A closed polygon of (x, y) corners."""
    edges = list(zip(points, points[1:] + points[:1]))

    def distance(x, y):
        nearest = 1e9
        inside = False
        for (ax, ay), (bx, by) in edges:
            dx, dy = bx - ax, by - ay
            length2 = dx * dx + dy * dy or 1e-9
            t = clamp(((x - ax) * dx + (y - ay) * dy) / length2)
            nearest = min(nearest, math.hypot(x - ax - dx * t, y - ay - dy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * dx / (by - ay):
                inside = not inside
        return -nearest if inside else nearest

    return distance


def bounds(points, margin=2):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs) - margin, min(ys) - margin, max(xs) + margin, max(ys) + margin)
