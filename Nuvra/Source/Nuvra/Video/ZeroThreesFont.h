#pragma once

namespace nuvra::video {

// The font file text of the built-in font Text::DEFAULT_FONT, built into the
// program so that there is a font before any font directory is read; it is
// made from memory once its glyph sheet "tZeroThrees" is registered. The text
// is ZERO_THREES_FONT_SIZE bytes long; the NUL that ends the array is not part
// of it.
extern const char ZERO_THREES_FONT[];
extern const unsigned int ZERO_THREES_FONT_SIZE;

}  // namespace nuvra::video
