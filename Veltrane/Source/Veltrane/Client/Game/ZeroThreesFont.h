#pragma once

namespace veltrane::client::game {

// The font file text of the built-in font "fntZeroThrees", built into the
// program so that the client has a font before any font directory is read;
// it is made from memory once its glyph sheet "tZeroThrees" is registered.
// The text is ZERO_THREES_FONT_SIZE bytes long; the NUL that ends the array
// is not part of it.
extern const char ZERO_THREES_FONT[];
extern const unsigned int ZERO_THREES_FONT_SIZE;

}  // namespace veltrane::client::game
