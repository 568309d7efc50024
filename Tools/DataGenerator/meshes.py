"""Triangle meshes built from simple solids and written as model files.

A Part collects triangles with a texture coordinate and a normal at every
corner; solids (boxes, prisms, lathed profiles, spheres, flat cards) map their
faces into a rectangle of the texture atlas they are drawn with. A Model is a
list of parts with their origins (the pivots animations turn them about) and
is written in the model file format: an "Origins" section, then one section
per part with Vertex, TextureCoordinate, Normal and Face entries. Texture
coordinates are given in texels from the atlas's top left and written with v
counted from the bottom, as the format wants. Every face corner is written
p/t/n, never with an empty field (the reader cuts lines at "//").
"""

import math


def vsub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def vadd(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def vscale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def normalize(a):
    length = math.sqrt(dot(a, a))
    return (a[0] / length, a[1] / length, a[2] / length) if length > 1e-12 else (0.0, 0.0, 1.0)


def rotate_z(point, angle):
    c, s = math.cos(angle), math.sin(angle)
    return (point[0] * c - point[1] * s, point[0] * s + point[1] * c, point[2])


def rotate_y(point, angle):
    c, s = math.cos(angle), math.sin(angle)
    return (point[0] * c + point[2] * s, point[1], -point[0] * s + point[2] * c)


def rotate_x(point, angle):
    c, s = math.cos(angle), math.sin(angle)
    return (point[0], point[1] * c - point[2] * s, point[1] * s + point[2] * c)


def number(value, decimals=3):
    text = "%.*f" % (decimals, value)
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class Region:
    """A rectangle of an atlas, in texels: (left, top, right, bottom)."""

    def __init__(self, rect, atlas=(256, 256)):
        self.rect = rect
        self.atlas = atlas

    def at(self, s, t):
        """The texture coordinate (u, v from the top) of the point s, t (0 to 1) of the rectangle."""
        left, top, right, bottom = self.rect
        return ((left + (right - left) * s) / self.atlas[0], (top + (bottom - top) * t) / self.atlas[1])

    def sub(self, s0, t0, s1, t1):
        left, top, right, bottom = self.rect
        w, h = right - left, bottom - top
        return Region((left + w * s0, top + h * t0, left + w * s1, top + h * t1), self.atlas)


class Part:
    def __init__(self, name):
        self.name = name
        self.triangles = []  # ((position, uv, normal) x 3)

    def triangle(self, corners, normals=None):
        """corners: three (position, uv) pairs, counter-clockwise seen from outside."""
        (a, ua), (b, ub), (c, uc) = corners
        if normals is None:
            flat = normalize(cross(vsub(b, a), vsub(c, a)))
            normals = (flat, flat, flat)
        self.triangles.append(((a, ua, normals[0]), (b, ub, normals[1]), (c, uc, normals[2])))

    def quad(self, positions, region, normals=None, uvs=None):
        """Four corners counter-clockwise from outside; the region's corners in
        the order bottom-left, bottom-right, top-right, top-left of the picture."""
        if uvs is None:
            uvs = [region.at(0, 1), region.at(1, 1), region.at(1, 0), region.at(0, 0)]
        n = normals or [None] * 4
        if normals is None:
            self.triangle([(positions[0], uvs[0]), (positions[1], uvs[1]), (positions[2], uvs[2])])
            self.triangle([(positions[0], uvs[0]), (positions[2], uvs[2]), (positions[3], uvs[3])])
        else:
            self.triangle([(positions[0], uvs[0]), (positions[1], uvs[1]), (positions[2], uvs[2])], (n[0], n[1], n[2]))
            self.triangle([(positions[0], uvs[0]), (positions[2], uvs[2]), (positions[3], uvs[3])], (n[0], n[2], n[3]))

    def box(self, low, high, region, top_region=None, skip=()):
        """An axis-aligned box; each side fills the region (the top its own when given).
        skip: sides to leave out ("bottom", "top", "front", "back", "left", "right")."""
        x0, y0, z0 = low
        x1, y1, z1 = high
        sides = {
            "front": [(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)],
            "back": [(x0, y1, z0), (x0, y0, z0), (x0, y0, z1), (x0, y1, z1)],
            "left": [(x1, y1, z0), (x0, y1, z0), (x0, y1, z1), (x1, y1, z1)],
            "right": [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)],
            "top": [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)],
            "bottom": [(x0, y1, z0), (x1, y1, z0), (x1, y0, z0), (x0, y0, z0)],
        }
        for side, corners in sides.items():
            if side not in skip:
                self.quad(corners, top_region if side == "top" and top_region else region)

    def prism(self, outline, z0, z1, side_region, cap_region, bottom=True, taper=1.0):
        """An upright prism over a convex outline of (x, y) points, counter-clockwise
        seen from above; the top may be scaled towards the centre by taper."""
        cx = sum(p[0] for p in outline) / len(outline)
        cy = sum(p[1] for p in outline) / len(outline)
        top = [(cx + (x - cx) * taper, cy + (y - cy) * taper) for x, y in outline]
        count = len(outline)
        for i in range(count):
            j = (i + 1) % count
            self.quad([(outline[i][0], outline[i][1], z0), (outline[j][0], outline[j][1], z0),
                       (top[j][0], top[j][1], z1), (top[i][0], top[i][1], z1)], side_region)
        xs = [p[0] for p in outline]
        ys = [p[1] for p in outline]
        span_x = max(xs) - min(xs) or 1
        span_y = max(ys) - min(ys) or 1

        def cap_uv(x, y):
            return cap_region.at((x - min(xs)) / span_x, (max(ys) - y) / span_y)

        for i in range(1, count - 1):
            a, b, c = top[0], top[i], top[i + 1]
            self.triangle([((a[0], a[1], z1), cap_uv(*a)), ((b[0], b[1], z1), cap_uv(*b)),
                           ((c[0], c[1], z1), cap_uv(*c))])
            if bottom:
                a, b, c = outline[0], outline[i + 1], outline[i]
                self.triangle([((a[0], a[1], z0), cap_uv(*a)), ((b[0], b[1], z0), cap_uv(*b)),
                               ((c[0], c[1], z0), cap_uv(*c))])

    def lathe(self, profile, segments, region, axis="z", centre=(0, 0, 0), smooth=True, phase=0.0,
              squash=(1.0, 1.0)):
        """A solid of revolution: profile is (radius, height) pairs from the
        bottom up, turned about the axis; the region's width runs round it,
        its height up the profile. squash scales the two cross axes."""
        heights = [h for _, h in profile]
        span = (max(heights) - min(heights)) or 1

        def place(radius, height, angle):
            a = math.cos(angle) * radius * squash[0]
            b = math.sin(angle) * radius * squash[1]
            if axis == "z":
                local = (a, b, height)
            elif axis == "x":
                local = (height, a, b)
            else:
                local = (b, height, a)
            return vadd(local, centre)

        def profile_normal(index, angle):
            # The profile's own slope, turned with the surface.
            previous = profile[max(0, index - 1)]
            following = profile[min(len(profile) - 1, index + 1)]
            dr, dh = following[0] - previous[0], following[1] - previous[1]
            radial, along = dh, -dr
            a = math.cos(angle) * radial / squash[0]
            b = math.sin(angle) * radial / squash[1]
            if axis == "z":
                return normalize((a, b, along))
            if axis == "x":
                return normalize((along, a, b))
            return normalize((b, along, a))

        for k in range(len(profile) - 1):
            (r0, h0), (r1, h1) = profile[k], profile[k + 1]
            for s in range(segments):
                a0 = phase + 2 * math.pi * s / segments
                a1 = phase + 2 * math.pi * (s + 1) / segments
                corners = [place(r0, h0, a0), place(r0, h0, a1), place(r1, h1, a1), place(r1, h1, a0)]
                uvs = [region.at(s / segments, 1 - (h0 - min(heights)) / span),
                       region.at((s + 1) / segments, 1 - (h0 - min(heights)) / span),
                       region.at((s + 1) / segments, 1 - (h1 - min(heights)) / span),
                       region.at(s / segments, 1 - (h1 - min(heights)) / span)]
                normals = None
                if smooth:
                    normals = [profile_normal(k, a0), profile_normal(k, a1), profile_normal(k + 1, a1),
                               profile_normal(k + 1, a0)]
                if r0 < 1e-9:
                    self.triangle([(corners[0], uvs[0]), (corners[2], uvs[2]), (corners[3], uvs[3])],
                                  (normals[0], normals[2], normals[3]) if normals else None)
                elif r1 < 1e-9:
                    self.triangle([(corners[0], uvs[0]), (corners[1], uvs[1]), (corners[2], uvs[2])],
                                  (normals[0], normals[1], normals[2]) if normals else None)
                else:
                    self.quad(corners, region, normals, uvs)

    def sphere(self, centre, radius, rings, segments, region, squash=(1.0, 1.0, 1.0)):
        profile = [(math.sin(math.pi * k / rings), -math.cos(math.pi * k / rings)) for k in range(rings + 1)]
        start = len(self.triangles)
        self.lathe([(r * radius, h * radius) for r, h in profile], segments, region, "z", (0, 0, 0))
        # Squashed afterwards, the normals with the inverse scale.
        for index in range(start, len(self.triangles)):
            self.triangles[index] = tuple(
                (vadd((p[0] * squash[0], p[1] * squash[1], p[2] * squash[2]), centre), uv,
                 normalize((n[0] / squash[0], n[1] / squash[1], n[2] / squash[2])))
                for p, uv, n in self.triangles[index])

    def card(self, centre, width, height, angle, region, tilt=0.0, double=True):
        """An upright picture (cut-out leaves, grass) turned about z by angle,
        leaning by tilt; both sides drawn when double."""
        half = width / 2
        direction = (math.cos(angle), math.sin(angle), 0)
        lean = (-math.sin(angle) * math.sin(tilt), math.cos(angle) * math.sin(tilt), math.cos(tilt))
        bottom_left = vadd(centre, vscale(direction, -half))
        bottom_right = vadd(centre, vscale(direction, half))
        top_right = vadd(bottom_right, vscale(lean, height))
        top_left = vadd(bottom_left, vscale(lean, height))
        self.quad([bottom_left, bottom_right, top_right, top_left], region)
        if double:
            self.quad([bottom_right, bottom_left, top_left, top_right], region,
                      uvs=[region.at(1, 1), region.at(0, 1), region.at(0, 0), region.at(1, 0)])

    def leaf(self, base, length, width, angle, droop, region):
        """A flat leaf (a palm frond) from the base outwards at angle about z,
        bending down by droop over its length; both sides drawn."""
        direction = (math.cos(angle), math.sin(angle), 0)
        side = (-math.sin(angle) * width / 2, math.cos(angle) * width / 2, 0)
        steps = 3
        points = []
        for k in range(steps + 1):
            t = k / steps
            points.append(vadd(base, (direction[0] * length * t, direction[1] * length * t,
                                      length * 0.25 * t - droop * t * t)))
        for k in range(steps):
            a, b = points[k], points[k + 1]
            t0, t1 = k / steps, (k + 1) / steps
            quad = [vsub(a, side), vadd(a, side), vadd(b, side), vsub(b, side)]
            uvs = [region.at(0, 1 - t0), region.at(1, 1 - t0), region.at(1, 1 - t1), region.at(0, 1 - t1)]
            self.quad(quad, region, uvs=uvs)
            self.quad([quad[1], quad[0], quad[3], quad[2]], region, uvs=[uvs[1], uvs[0], uvs[3], uvs[2]])

    def transform(self, function, start=0):
        """Moves the triangles from start on: function maps a point; normals
        follow by difference, and a mirroring map turns the corners' order so
        that faces stay counter-clockwise seen from outside."""
        for index in range(start, len(self.triangles)):
            moved = []
            for p, uv, n in self.triangles[index]:
                q = function(p)
                tip = function(vadd(p, vscale(n, 0.01)))
                moved.append((q, uv, normalize(vsub(tip, q))))
            flat = cross(vsub(moved[1][0], moved[0][0]), vsub(moved[2][0], moved[0][0]))
            if dot(flat, vadd(moved[0][2], vadd(moved[1][2], moved[2][2]))) < 0:
                moved[1], moved[2] = moved[2], moved[1]
            self.triangles[index] = tuple(moved)

    def points(self):
        return [corner[0] for triangle in self.triangles for corner in triangle]

    def lowest(self):
        return min(p[2] for p in self.points())

    def highest(self):
        return max(p[2] for p in self.points())


class Model:
    def __init__(self, parts, origins=None):
        self.parts = parts
        self.origins = origins or {}

    def text(self, title):
        lines = ["// %s, written by Tools/DataGenerator/generate.py." % title, "", "[Origins]"]
        for part in self.parts:
            x, y, z = self.origins.get(part.name, (0.0, 0.0, 0.0))
            lines.append("%s = %s %s %s 0 0 0 1 1 1 1" % (part.name, number(x), number(y), number(z)))
        for part in self.parts:
            lines += ["", "[%s]" % part.name]
            positions, uvs, normals = {}, {}, {}
            vertex_lines, uv_lines, normal_lines, face_lines = [], [], [], []

            def index_of(table, out, text):
                if text not in table:
                    table[text] = len(table)
                    out.append(text)
                return table[text]

            for triangle in part.triangles:
                corners = []
                for p, (u, v), n in triangle:
                    pi = index_of(positions, vertex_lines, " ".join(number(c, 2) for c in p))
                    ti = index_of(uvs, uv_lines, "%s %s" % (number(u), number(1 - v)))
                    ni = index_of(normals, normal_lines, " ".join(number(c) for c in n))
                    corners.append("%d/%d/%d" % (pi, ti, ni))
                face_lines.append(" ".join(corners))
            lines += ["Vertex%d = %s" % (i, t) for i, t in enumerate(vertex_lines)]
            lines += ["TextureCoordinate%d = %s" % (i, t) for i, t in enumerate(uv_lines)]
            lines += ["Normal%d = %s" % (i, t) for i, t in enumerate(normal_lines)]
            lines += ["Face%d = %s" % (i, t) for i, t in enumerate(face_lines)]
        return ("\n".join(lines) + "\n").encode("ascii")
