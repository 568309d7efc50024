#pragma once

namespace nuvra::video::test {

// Registers the built-in font as the client does: its glyph sheet
// "tZeroThrees" from the repository's Data/Textures/, then the font
// Text::DEFAULT_FONT from the text built into the engine. Needs the window's
// OpenGL context.
void registerBuiltInFont();

}  // namespace nuvra::video::test
