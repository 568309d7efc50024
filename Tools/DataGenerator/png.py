"""PNG encoding of 8-bit images, the same bytes for the same pixels.

Rows are filtered one by one with the filter whose output has the smallest
sum of magnitudes (the usual heuristic), which lets zlib pack smooth images
far tighter than unfiltered rows.
"""

import struct
import zlib

# PNG colour types by samples a pixel: grey, grey and alpha, RGB, RGBA.
COLOUR_TYPES = {1: 0, 2: 4, 3: 2, 4: 6}
# The magnitude of a filtered byte, read as a signed number.
MAGNITUDE = bytes(value if value < 128 else 256 - value for value in range(256))


def _paeth(row, previous, step):
    out = bytearray(len(row))
    for index in range(len(row)):
        a = row[index - step] if index >= step else 0
        b = previous[index]
        c = previous[index - step] if index >= step else 0
        estimate = a + b - c
        pa, pb, pc = abs(estimate - a), abs(estimate - b), abs(estimate - c)
        predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
        out[index] = (row[index] - predictor) & 255
    return bytes(out)


def _candidates(row, previous, step):
    left = bytes(step) + row[:-step]
    upper_left = bytes(step) + previous[:-step]
    yield 0, row
    yield 1, bytes((x - a) & 255 for x, a in zip(row, left))
    if any(previous):
        yield 2, bytes((x - b) & 255 for x, b in zip(row, previous))
        yield 3, bytes((x - ((a + b) >> 1)) & 255 for x, a, b in zip(row, left, previous))
        # Paeth only where the rows differ from a plain shift, which keeps flat images quick.
        if upper_left != previous:
            yield 4, _paeth(row, previous, step)


def _filtered(width, height, pixels, step):
    stride = width * step
    previous = bytes(stride)
    out = []
    for y in range(height):
        row = bytes(pixels[y * stride : (y + 1) * stride])
        best = min(_candidates(row, previous, step), key=lambda kind: sum(kind[1].translate(MAGNITUDE)))
        out.append(bytes([best[0]]) + best[1])
        previous = row
    return b"".join(out)


def encode(width, height, pixels, channels=4):
    """The PNG file of rows of samples from the top, tightly packed.

    channels: 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA.
    """
    if len(pixels) != width * height * channels:
        raise ValueError("%d bytes for %d x %d pixels of %d samples" % (len(pixels), width, height, channels))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, COLOUR_TYPES[channels], 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(_filtered(width, height, pixels, channels), 9))
        + chunk(b"IEND", b"")
    )


def _median_cut(histogram, boxes, channels):
    """Splits the weighted colour keys into at most that many boxes, each time
    halving the box whose widest channel spreads furthest, at its weighted median."""
    work = [sorted(histogram)]
    while len(work) < boxes:
        best, spread_of, axis = None, -1, 0
        for number, keys in enumerate(work):
            if len(keys) < 2:
                continue
            weight = sum(histogram[k] for k in keys) ** 0.5
            for index in range(channels):
                values = [k[index] for k in keys]
                spread = (max(values) - min(values)) * weight
                if spread > spread_of:
                    best, spread_of, axis = number, spread, index
        if best is None:
            break
        keys = sorted(work.pop(best), key=lambda k: (k[axis], k))
        half = sum(histogram[k] for k in keys) / 2
        running, cut = 0, 1
        for cut, key in enumerate(keys, 1):
            running += histogram[key]
            if running >= half:
                break
        cut = min(max(cut, 1), len(keys) - 1)
        work += [keys[:cut], keys[cut:]]
    return work


def encode_indexed(width, height, pixels, channels=3):
    """A picture as a PNG of up to 256 palette colours (RGB, or RGBA with the
    alphas in a tRNS chunk): colours are grouped by their top 5 bits a colour
    channel (3 of alpha, every fully transparent pixel one group) and the
    groups cut down by median cut, which keeps gradients and noise of
    ground-like pictures nearly unchanged at a third of the size."""
    if len(pixels) != width * height * channels:
        raise ValueError("%d bytes for %d x %d pixels of %d samples" % (len(pixels), width, height, channels))
    samples = [pixels[c::channels] for c in range(channels)]
    if channels == 3:
        keys = [(r >> 3, g >> 3, b >> 3) for r, g, b in zip(*samples)]
    else:
        keys = [(r >> 3, g >> 3, b >> 3, a >> 5) if a else (0, 0, 0, -1) for r, g, b, a in zip(*samples)]
    histogram = {}
    sums = {}
    for key, *values in zip(keys, *samples):
        histogram[key] = histogram.get(key, 0) + 1
        total = sums.get(key)
        if total is None:
            sums[key] = list(values)
        else:
            for component, value in enumerate(values):
                total[component] += value
    palette, alphas = bytearray(), bytearray()
    index_of = {}
    for number, group in enumerate(_median_cut(histogram, 256, channels)):
        weight = sum(histogram[k] for k in group)
        means = [round(sum(sums[k][component] for k in group) / weight) for component in range(channels)]
        palette += bytes(means[:3])
        if channels == 4:
            alphas.append(means[3])
        for key in group:
            index_of[key] = number
    indices = bytes(index_of[key] for key in keys)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = b"".join(b"\x00" + indices[y * width : (y + 1) * width] for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
    transparency = chunk(b"tRNS", bytes(alphas)) if channels == 4 else b""
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"PLTE", bytes(palette))
        + transparency
        + chunk(b"IDAT", zlib.compress(rows, 9))
        + chunk(b"IEND", b"")
    )
