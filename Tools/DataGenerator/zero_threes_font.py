"""The built-in font "fntZeroThrees", a small pixel font of our own.

Three files, and two of its outlined variant:
- Data/Textures/ZeroThrees.png: the glyph sheet "tZeroThrees", 256 x 256 RGBA,
  16 x 16 cells of 16 x 16 pixels; character code c has column c % 16 and row
  c // 16. Glyphs are white on transparent white, so filtering never darkens
  their edges.
- Nuvra/Source/Nuvra/Video/ZeroThreesFont.cpp: the text of the font file,
  built into the engine, which the client reads from memory.
- Data/Fonts/ZeroThrees.fnt: the same text as a font file, so that the
  installed data holds the font as well.
- Data/Textures/ZeroThreesOutline.png and Data/Fonts/ZeroThreesOutline.fnt:
  "fntZeroThreesOutline", the same glyphs and widths ringed in black.

The font file gives every code a width; with the modifier of 1 a character
advances width + 1 pixels at size 16. Drawing starts a glyph's cell one pixel
left of the pen (GlyphOffsetX = 1), so ink from cell column 1 begins at the pen.
Every glyph here is at most as wide as its width, which leaves at least one
blank column before the next character; the generator refuses a glyph that is
wider.
"""

import sys

import png

SHEET = "Data/Textures/ZeroThrees.png"
FONT_SOURCE = "Nuvra/Source/Nuvra/Video/ZeroThreesFont.cpp"
FONT_FILE = "Data/Fonts/ZeroThrees.fnt"
# The outlined variant, legible over any picture.
OUTLINE_SHEET = "Data/Textures/ZeroThreesOutline.png"
OUTLINE_FONT = "Data/Fonts/ZeroThreesOutline.fnt"

CELL = 16
# Glyph rows are given from the capital line down: cell row 3 is the top of
# capitals, digits and ascenders, row 5 the top of small letters, row 10 the
# baseline row, rows 11 and 12 hold descenders. Accents of capitals sit in rows
# 0 and 1, accents of small letters in rows 2 and 3.
CAPITAL_TOP = 3
INK_LEFT = 1

# The width of every code as the font file writes it.
WIDTH_CLASSES = {
    2: "39 44 46 58-59 105 124 145-146 236-239",
    3: "32-33 40-41 73 91 102 106 108 116 130-132 134-135 138 142 154 158 161 163-164 167 170-172 175 "
    "177-179 181 183 185 187-190 204-207 222 240 254",
    4: "34 42-43 45 60 62 93 147-148 150",
    5: "47 49 61 64 149",
    6: "0-31 36 63 69-70 76 92 94-96 123 125-129 133 136-137 139 141 143-144 151-153 155 157 160 162 "
    "165-166 168-169 173-174 176 180 182 184 186 191 208 215 247 253",
    7: "35 37 48 50-51 55-57 65-68 72 75 79-84 86 89-90 99-100 107 110-111 114-115 118 121-122 199-203 "
    "221 223 231 248",
    8: "38 52-54 71 74 78 85 88 97-98 101 103-104 112-113 117 120 159 192-198 209-214 216-220 224-229 "
    "232-235 241-246 249-252 255",
    9: "77",
    10: "109",
    11: "87 119",
    12: "140 156",
    13: "230",
}


def widths():
    table = {}
    for width, codes in WIDTH_CLASSES.items():
        for item in codes.split():
            first, _, last = item.partition("-")
            for code in range(int(first), int(last or first) + 1):
                if code in table:
                    sys.exit("code %d has two widths" % code)
                table[code] = width
    if sorted(table) != list(range(256)):
        sys.exit("the width table must name every code once")
    return table


# Glyphs: rows of "#" (ink) and "." from cell row 3 down; rows may differ in
# length only by trailing blanks, and missing rows are blank.
GLYPHS = {
    " ": "",
    "!": "#/#/#/#/#/#/./#",
    '"': "#.#/#.#",
    "#": ".#.#./.#.#./#####/.#.#./#####/.#.#./.#.#.",
    "$": "..#../.####/#.#../.###./..#.#/..#.#/####./..#..",
    "%": "##..#/##..#/...#./..#../.#.../#..##/#..##",
    "&": ".##.../#..#../#..#../.##.../#..#.#/#...#./#...#./.###.#",
    "'": "#/#",
    "(": ".#/#./#./#./#./#./#./.#",
    ")": "#./.#/.#/.#/.#/.#/.#/#.",
    "*": "#.#/.#./#.#",
    "+": "./././.#./###/.#.",
    ",": "./././././././#/#",
    "-": "././././###",
    ".": "./././././././#",
    "/": "...#/...#/..#./..#./.#../.#../#.../#...",
    ":": "./././#/././././#",
    ";": "./././#/././././#/#",
    "<": "./../..#/.#./#../.#./..#",
    "=": "./././####/..../####",
    ">": "./../#../.#./..#/.#./#..",
    "?": ".###./#...#/....#/...#./..#../..#../...../..#..",
    "@": ".###./#...#/#.###/#.#.#/#.###/#..../#..../.###.",
    "[": "##/#./#./#./#./#./#./##",
    "\\": "#.../#.../.#../.#../..#./..#./...#/...#",
    "]": "##/.#/.#/.#/.#/.#/.#/##",
    "^": "..#../.#.#./#...#",
    "_": "././././././././#####",
    "`": "#./.#",
    "{": "..#/.#./.#./#../.#./.#./.#./..#",
    "|": "#/#/#/#/#/#/#/#/#/#",
    "}": "#../.#./.#./..#/.#./.#./.#./#..",
    "~": "./././.#.../#.#.#/...#.",
    "0": ".###./#...#/#..##/#.#.#/##..#/#...#/#...#/.###.",
    "1": ".#./##./.#./.#./.#./.#./.#./###",
    "2": ".###./#...#/....#/...#./..#../.#.../#..../#####",
    "3": ".###./#...#/....#/..##./....#/....#/#...#/.###.",
    "4": "...#./..##./.#.#./#..#./#####/...#./...#./...#.",
    "5": "#####/#..../#..../####./....#/....#/#...#/.###.",
    "6": ".###./#..../#..../####./#...#/#...#/#...#/.###.",
    "7": "#####/....#/...#./..#../..#../.#.../.#.../.#...",
    "8": ".###./#...#/#...#/.###./#...#/#...#/#...#/.###.",
    "9": ".###./#...#/#...#/#...#/.####/....#/....#/.###.",
    "A": "..##../.#..#./#....#/#....#/######/#....#/#....#/#....#",
    "B": "#####./#....#/#....#/#####./#....#/#....#/#....#/#####.",
    "C": ".####./#....#/#...../#...../#...../#...../#....#/.####.",
    "D": "####../#...#./#....#/#....#/#....#/#....#/#...#./####..",
    "E": "#####/#..../#..../####./#..../#..../#..../#####",
    "F": "#####/#..../#..../####./#..../#..../#..../#....",
    "G": ".####./#....#/#...../#...../#..###/#....#/#....#/.####.",
    "H": "#....#/#....#/#....#/######/#....#/#....#/#....#/#....#",
    "I": "###/.#./.#./.#./.#./.#./.#./###",
    "J": "....#/....#/....#/....#/....#/#...#/#...#/.###.",
    "K": "#...#/#..#./#.#../##.../#.#../#..#./#...#/#...#",
    "L": "#..../#..../#..../#..../#..../#..../#..../#####",
    "M": "#.....#/##...##/#.#.#.#/#..#..#/#.....#/#.....#/#.....#/#.....#",
    "N": "#....#/##...#/#.#..#/#..#.#/#...##/#....#/#....#/#....#",
    "O": ".####./#....#/#....#/#....#/#....#/#....#/#....#/.####.",
    "P": "#####./#....#/#....#/#####./#...../#...../#...../#.....",
    "Q": ".####./#....#/#....#/#....#/#....#/#..#.#/#...#./.###.#",
    "R": "#####./#....#/#....#/#####./#..#../#...#./#....#/#....#",
    "S": ".####./#....#/#...../.####./.....#/.....#/#....#/.####.",
    "T": "#####/..#../..#../..#../..#../..#../..#../..#..",
    "U": "#....#/#....#/#....#/#....#/#....#/#....#/#....#/.####.",
    "V": "#...#/#...#/#...#/#...#/.#.#./.#.#./..#../..#..",
    "W": "#...#...#/#...#...#/#...#...#/#...#...#/#...#...#/.#.#.#.#./.#.#.#.#./..#...#..",
    "X": "#...#/#...#/.#.#./..#../..#../.#.#./#...#/#...#",
    "Y": "#...#/#...#/.#.#./..#../..#../..#../..#../..#..",
    "Z": "#####/....#/...#./..#../.#.../#..../#..../#####",
    "a": "./../.####./.....#/.#####/#....#/#...##/.###.#",
    "b": "#/#/#.###./##...#/#....#/#....#/##...#/#.###.",
    "c": "./../.####/#..../#..../#..../#..../.####",
    "d": ".....#/.....#/.###.#/#...##/#....#/#....#/#...##/.###.#",
    "e": "./../.####./#....#/######/#...../#...../.####.",
    "f": ".##/#../###/#../#../#../#../#..",
    "g": "./../.#####/#....#/#....#/#....#/#...##/.###.#/.....#/.####.",
    "h": "#/#/#.###./##...#/#....#/#....#/#....#/#....#",
    "i": "#/./#/#/#/#/#/#",
    "j": "..#/.../..#/..#/..#/..#/..#/..#/..#/##.",
    "k": "#/#/#...#/#..#./###../#..#./#...#/#...#",
    "l": "#./#./#./#./#./#./#./.#",
    "m": "./../####.###./#...#...#/#...#...#/#...#...#/#...#...#/#...#...#",
    "n": "./../#.###./##...#/#....#/#....#/#....#/#....#",
    "o": "./../.####./#....#/#....#/#....#/#....#/.####.",
    "p": "./../#.###./##...#/#....#/#....#/##...#/#.###./#/#",
    "q": "./../.###.#/#...##/#....#/#....#/#...##/.###.#/.....#/.....#",
    "r": "./../#.###/##.../#..../#..../#..../#....",
    "s": "./../.####/#..../.###./....#/....#/####.",
    "t": ".#./.#./###/.#./.#./.#./.#./..#",
    "u": "./../#....#/#....#/#....#/#....#/#...##/.###.#",
    "v": "./../#...#/#...#/#...#/.#.#./.#.#./..#..",
    "w": "./../#...#...#/#...#...#/#...#...#/#...#...#/.#.#.#.#./..#...#..",
    "x": "./../#...#/.#.#./..#../..#../.#.#./#...#",
    "y": "./../#...#/#...#/#...#/#...#/#..##/.##.#/....#/.###.",
    "z": "./../#####/...#./..#../.#.../#..../#####",
    # Windows-1252 and Latin-1 beyond ASCII.
    "\u20ac": "./..###/.#.../####./.#.../####./.#.../..###",
    "\u201a": "./././././././#/#",
    "\u0192": "..#/.#./###/.#./.#./.#./.#./.#./.#./#..",
    "\u201e": "./././././././#.#/#.#",
    "\u2026": "./././././././#.#.#",
    "\u2020": ".#./###/.#./.#./.#./.#./.#./.#.",
    "\u2021": ".#./###/.#./.#./.#./###/.#./.#.",
    "\u02c6": "..#../.#.#.",
    "\u2030": "##..#/##..#/...#./..#../.#.../#.#.#/#.#.#",
    "\u2039": "./../...#/..#./.#../..#./...#",
    "\u0152": ".#########/#....#..../#....#..../#....####./#....#..../#....#..../#....#..../.#########",
    "\u2018": ".#/#./##",
    "\u2019": "##/.#/#.",
    "\u201c": "#.#/#.#",
    "\u201d": "#.#/#.#",
    "\u2022": "./././###/###/###",
    "\u2013": "././././###",
    "\u2014": "././././#####",
    "\u02dc": ".#.#./#.#..",
    "\u2122": "######/.#.#.#/.#.#.#",
    "\u203a": "./../#.../.#../..#./.#../#...",
    "\u0153": "./../.####..####./#....##....#/#....#######/#....##...../#....##...../.####..####.",
    "\u00a0": "",
    "\u00a1": "./../#/./#/#/#/#/#/#",
    "\u00a2": "./..#../.####/#.#../#.#../#.#../.####/..#..",
    "\u00a3": ".##/#../#../###/#../#../#../###",
    "\u00a5": "#...#/.#.#./..#../#####/..#../#####/..#../..#..",
    "\u00a6": "#/#/#/#/./#/#/#/#",
    "\u00a7": ".##/#../.#./#.#/.#./..#/##.",
    "\u00a8": "#.#",
    "\u00a9": ".###./#...#/#.#.#/##..#/#.#.#/#...#/.###.",
    "\u00aa": ".##/#.#/.##/.../###",
    "\u00ab": "./../.#/#./.#",
    "\u00ac": "./././###/..#",
    "\u00ad": "././././###",
    "\u00ae": ".###./#...#/###.#/##.##/##.##/#...#/.###.",
    "\u00af": "###",
    "\u00b0": ".#./#.#/.#.",
    "\u00b1": "./.#./###/.#./.../###",
    "\u00b2": "##./..#/.#./###",
    "\u00b3": "##./.##/..#/##.",
    "\u00b4": ".#/#.",
    "\u00b5": "./../#.#/#.#/#.#/#.#/#.#/###/#../#..",
    "\u00b6": ".####/###.#/###.#/.##.#/..#.#/..#.#/..#.#/..#.#",
    "\u00b7": "./././././#",
    "\u00b8": "././././././././..#/.#.",
    "\u00b9": ".#/##/.#/.#",
    "\u00ba": ".#./#.#/.#./.../###",
    "\u00bb": "./../#./.#/#.",
    "\u00bf": "..#../...../..#../..#../.#.../#..../#...#/.###.",
    "\u00c6": ".######/#..#.../#..#.../#######/#..#.../#..#.../#..#.../#..####",
    "\u00d0": "####../#...#./#....#/###..#/#....#/#....#/#...#./####..",
    "\u00d7": "./../#...#/.#.#./..#../.#.#./#...#",
    "\u00d8": ".####./#...##/#..#.#/#..#.#/#.#..#/#.#..#/##...#/.####.",
    "\u00de": "#../#../###/#.#/#.#/###/#../#..",
    "\u00df": ".##../#..#./#..#./#.#../#..#./#...#/#...#/#.##.",
    "\u00e6": "./../.####.####./.....#....#/.##########/#....#...../#...##...../.###..####.",
    "\u00f0": ".#./..#/.##/#.#/#.#/#.#/#.#/.#.",
    "\u00f7": "./../..#../...../#####/...../..#..",
    "\u00f8": "./../.####./#...##/#..#.#/#.#..#/##...#/.####.",
    "\u00fe": "#../#../##./#.#/#.#/#.#/#.#/##./#../#..",
}

# Accents: rows, and the cell row of their first row above capitals and above small letters.
ACCENTS = {
    "grave": ("#./.#", 0, 2),
    "acute": (".#/#.", 0, 2),
    "circumflex": (".#./#.#", 0, 2),
    "tilde": (".#.#/#.#.", 0, 2),
    "diaeresis": ("#.#", 1, 3),
    "ring": (".#./#.#/.#.", 0, 2),
    "cedilla": ("..#/.#.", 11, 11),
}
# Narrow forms for the narrowest letters, so that they keep their widths.
NARROW_ACCENTS = {"circumflex": ("##", 0, 2), "diaeresis": ("##", 1, 3), "tilde": ("##", 0, 2)}

DOTLESS_I = "./../#/#/#/#/#/#"
COMPOSED = {
    "\u0178": ("Y", "diaeresis"),
    "\u00c0": ("A", "grave"),
    "\u00c1": ("A", "acute"),
    "\u00c2": ("A", "circumflex"),
    "\u00c3": ("A", "tilde"),
    "\u00c4": ("A", "diaeresis"),
    "\u00c5": ("A", "ring"),
    "\u00c7": ("C", "cedilla"),
    "\u00c8": ("E", "grave"),
    "\u00c9": ("E", "acute"),
    "\u00ca": ("E", "circumflex"),
    "\u00cb": ("E", "diaeresis"),
    "\u00cc": ("I", "grave"),
    "\u00cd": ("I", "acute"),
    "\u00ce": ("I", "circumflex"),
    "\u00cf": ("I", "diaeresis"),
    "\u00d1": ("N", "tilde"),
    "\u00d2": ("O", "grave"),
    "\u00d3": ("O", "acute"),
    "\u00d4": ("O", "circumflex"),
    "\u00d5": ("O", "tilde"),
    "\u00d6": ("O", "diaeresis"),
    "\u00d9": ("U", "grave"),
    "\u00da": ("U", "acute"),
    "\u00db": ("U", "circumflex"),
    "\u00dc": ("U", "diaeresis"),
    "\u00dd": ("Y", "acute"),
    "\u00e0": ("a", "grave"),
    "\u00e1": ("a", "acute"),
    "\u00e2": ("a", "circumflex"),
    "\u00e3": ("a", "tilde"),
    "\u00e4": ("a", "diaeresis"),
    "\u00e5": ("a", "ring"),
    "\u00e7": ("c", "cedilla"),
    "\u00e8": ("e", "grave"),
    "\u00e9": ("e", "acute"),
    "\u00ea": ("e", "circumflex"),
    "\u00eb": ("e", "diaeresis"),
    "\u00ec": (DOTLESS_I, "grave"),
    "\u00ed": (DOTLESS_I, "acute"),
    "\u00ee": (DOTLESS_I, "circumflex"),
    "\u00ef": (DOTLESS_I, "diaeresis"),
    "\u00f1": ("n", "tilde"),
    "\u00f2": ("o", "grave"),
    "\u00f3": ("o", "acute"),
    "\u00f4": ("o", "circumflex"),
    "\u00f5": ("o", "tilde"),
    "\u00f6": ("o", "diaeresis"),
    "\u00f9": ("u", "grave"),
    "\u00fa": ("u", "acute"),
    "\u00fb": ("u", "circumflex"),
    "\u00fc": ("u", "diaeresis"),
    "\u00fd": ("y", "acute"),
    "\u00ff": ("y", "diaeresis"),
}


def parse(rows, top=CAPITAL_TOP):
    """The ink of a glyph text as a set of (column, cell row) from column 0."""
    ink = set()
    for row, line in enumerate(rows.split("/") if rows else []):
        for column, mark in enumerate(line):
            if mark == "#":
                ink.add((column, top + row))
            elif mark != ".":
                sys.exit("bad mark %r in %r" % (mark, rows))
    return ink


def extent(ink):
    return max(column for column, _ in ink) + 1 if ink else 0


def compose(base, accent, width):
    base_ink = parse(GLYPHS.get(base, base))
    small = min(row for _, row in base_ink) > CAPITAL_TOP or base == "i"
    rows, capital_row, small_row = ACCENTS[accent]
    mark = parse(rows, small_row if small else capital_row)
    if extent(mark) > max(extent(base_ink), width - 1) and accent in NARROW_ACCENTS:
        rows, capital_row, small_row = NARROW_ACCENTS[accent]
        mark = parse(rows, small_row if small else capital_row)
    # Centred over the letter, the odd pixel to the right.
    shift = max(0, (extent(base_ink) - extent(mark) + 1) // 2)
    return base_ink | {(column + shift, row) for column, row in mark}


def missing(width):
    """A hollow box within the width, for codes that stand for no character."""
    box_width = min(width - 1, 5)
    if box_width < 3:
        return {(0, row) for row in range(CAPITAL_TOP, CAPITAL_TOP + 8)}
    ink = set()
    for row in range(CAPITAL_TOP, CAPITAL_TOP + 8):
        for column in range(box_width):
            if row in (CAPITAL_TOP, CAPITAL_TOP + 7) or column in (0, box_width - 1):
                ink.add((column, row))
    return ink


def glyph(code, width):
    try:
        character = bytes([code]).decode("cp1252")
    except UnicodeDecodeError:
        return missing(width)
    if code < 32 or code == 127:
        return missing(width)
    if character in COMPOSED:
        return compose(*COMPOSED[character], width)
    if character in GLYPHS:
        return parse(GLYPHS[character])
    return missing(width)


def sheet(table, outlined=False):
    """The glyphs white; outlined, each ringed by its eight neighbours in black."""
    pixels = bytearray(b"\xff\xff\xff\x00" * (CELL * 16) * (CELL * 16))
    inked = set()
    for code in range(256):
        ink = glyph(code, table[code])
        if extent(ink) > table[code]:
            sys.exit("glyph %d is %d wide, its width is %d" % (code, extent(ink), table[code]))
        for column, row in ink:
            # Below row 12 a glyph would reach into the next line's accents.
            if not 0 <= row <= CAPITAL_TOP + 9:
                sys.exit("glyph %d leaves its rows" % code)
            x = (code % 16) * CELL + INK_LEFT + column
            y = (code // 16) * CELL + row
            inked.add((x, y))
    if outlined:
        ring = {(x + dx, y + dy) for x, y in inked for dx in (-1, 0, 1) for dy in (-1, 0, 1)} - inked
        for x, y in ring:
            start = (y * CELL * 16 + x) * 4
            pixels[start : start + 4] = b"\x00\x00\x00\xff"
    for x, y in inked:
        pixels[(y * CELL * 16 + x) * 4 + 3] = 0xFF
    return bytes(pixels)


def font_text(table, title="Zero Threes", texture="tZeroThrees"):
    ruler = "/" * 80 + "\n"
    lines = [ruler, "// Veltrane\n", "// Font Configuration File (%s)\n" % title, ruler, "\n"]
    lines += ["GlyphOffsetX = 1\n", "GlyphOffsetY = 3\n", "GlyphWidthModifier = 1\n", "Size = 16\n"]
    lines += ["Texture = %s\n" % texture, "\n", ruler, "// Glyph Widths\n", ruler]
    lines += ["%d = %d\n" % (code, table[code]) for code in range(256)]
    return "".join(lines)


def font_source(text):
    return (
        "// Written by Tools/DataGenerator/generate.py together with the glyph sheet\n"
        "// Data/Textures/ZeroThrees.png; change the script and run it again.\n"
        '#include "Nuvra/Video/ZeroThreesFont.h"\n'
        "\n"
        "namespace nuvra::video {\n"
        "\n"
        'const char ZERO_THREES_FONT[] =\n    R"(' + text + ')";\n'
        "const unsigned int ZERO_THREES_FONT_SIZE = sizeof(ZERO_THREES_FONT) - 1;\n"
        "\n"
        "}  // namespace nuvra::video\n"
    )


def files():
    """Every file of the font by its path from the repository's root."""
    table = widths()
    return {
        SHEET: png.encode(CELL * 16, CELL * 16, sheet(table)),
        FONT_SOURCE: font_source(font_text(table)).encode("ascii"),
        FONT_FILE: font_text(table).encode("ascii"),
        OUTLINE_SHEET: png.encode(CELL * 16, CELL * 16, sheet(table, outlined=True)),
        OUTLINE_FONT: font_text(table, "Zero Threes Outline", "tZeroThreesOutline").encode("ascii"),
    }
