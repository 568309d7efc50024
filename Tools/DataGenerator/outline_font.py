"""The outline font "fntZeroThreesOutline": the built-in font's glyphs ringed in black.

Two files:
- Data/Textures/ZeroThreesOutline.png: the glyph sheet "tZeroThreesOutline",
  laid out like the built-in font's (256 x 256 RGBA, 16 x 16 cells of 16 x 16
  pixels, code c in column c % 16 and row c // 16). Every ink pixel is opaque
  white, every pixel that touches ink (also at a corner) and is no ink itself
  opaque black, the rest transparent black, so filtering darkens towards the
  ring and the text stays readable on any background. A label's colour tints
  the white ink; the black ring stays black.
- Data/Fonts/ZeroThreesOutline.fnt: the built-in font's file with the same
  widths and offsets, drawn from that sheet, so both fonts set a text alike.

The ring stays within the glyph's cell: an accent in cell row 0 has no ring
above it.
"""

import png
import zero_threes_font as base

SHEET = "Data/Textures/ZeroThreesOutline.png"
FONT = "Data/Fonts/ZeroThreesOutline.fnt"

INK = b"\xff\xff\xff\xff"
RING = b"\x00\x00\x00\xff"
CLEAR = b"\x00\x00\x00\x00"


def ring(ink):
    """The cell pixels next to the ink, within the cell, that are no ink."""
    around = set()
    for column, row in ink:
        for x in range(column - 1, column + 2):
            for y in range(row - 1, row + 2):
                if 0 <= x < base.CELL and 0 <= y < base.CELL:
                    around.add((x, y))
    return around - ink


def sheet(table):
    side = base.CELL * 16
    pixels = bytearray(CLEAR * side * side)

    def paint(code, cell_pixels, colour):
        for column, row in cell_pixels:
            x = (code % 16) * base.CELL + column
            y = (code // 16) * base.CELL + row
            offset = (y * side + x) * 4
            pixels[offset : offset + 4] = colour

    for code in range(256):
        ink = {(base.INK_LEFT + column, row) for column, row in base.glyph(code, table[code])}
        paint(code, ring(ink), RING)
        paint(code, ink, INK)
    return bytes(pixels)


def files():
    """Every file of the font by its path from the repository's root."""
    table = base.widths()
    return {
        SHEET: png.encode(base.CELL * 16, base.CELL * 16, sheet(table)),
        FONT: base.font_text(table, "Zero Threes Outline", "tZeroThreesOutline").encode("ascii"),
    }
