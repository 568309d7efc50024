#pragma once

#include <string>
#include <vector>

#include "Nuvra/Core/Resource.h"

namespace nuvra::video {

// A bitmap font, registered by name ("fnt" and the file's stem): the glyph
// sheet that holds the 256 character codes in 16 x 16 cells, the advance of
// every code at the font's nominal size, and where drawing starts a segment.
// Read at construction from a ".fnt" text of "key = value" lines:
// "GlyphOffsetX", "GlyphOffsetY", "GlyphWidthModifier", "Size", "Texture"
// (a texture registered already) and one line per character code giving its
// width. A medium that does not open leaves a warning and the defaults; a
// malformed number or a missing texture is an error and no font is made.
class Font : public core::Resource {
public:
    static constexpr unsigned int GLYPHS = 256;

    Font(const std::string& name, const std::string& fileName);
    // Exactly the given bytes are read; they need not end with a NUL.
    Font(const std::string& name, const void* data, unsigned int size);

    float getGlyphOffsetX() const { return glyphOffsetX; }
    // Kept from the file; neither drawing nor measuring uses it.
    float getGlyphOffsetY() const { return glyphOffsetY; }
    // One width per character code, the modifier included.
    const std::vector<float>& getGlyphWidths() const { return glyphWidths; }
    float getSize() const { return size; }
    const std::string& getTexture() const { return texture; }

    // The advance at a drawing size: the width scaled by size / nominal size
    // and rounded to a whole pixel, halves away from zero; a string's is the
    // sum of its characters' rounded advances, so drawing and measuring agree.
    float getWidth(char character, float drawingSize) const;
    float getWidth(const std::string& characters, float drawingSize) const;

    // Stores width + the modifier as it stands now; codes above 255 are ignored.
    void setGlyphWidth(unsigned int code, float width);

    // Reads the medium from the defaults on; the constructors call it.
    void load() override;

private:
    void readLine(std::string line);

    float glyphOffsetX;
    float glyphOffsetY;
    float glyphWidthModifier;
    std::vector<float> glyphWidths;
    float size;
    std::string texture;
};

}  // namespace nuvra::video
