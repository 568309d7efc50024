/*
 * Reads a bitmap font's metrics from text and measures characters and strings with them. Both
 * constructors run the loader, which resets every field, opens a reader on the file or the memory
 * block and passes it line by line to the parser. The parser fills the fields in the order of the
 * lines, and measuring then scales the stored widths by drawing size over nominal size.
 */
#include "Nuvra/Video/Font.h"

#include <cmath>
#include <memory>

#include "Nuvra/Core/ConfigReader.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringTokenizer.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::video {

namespace {

// std::round takes halves away from zero, as every advance must.
float advance(float ratio, float width) { return std::round(ratio * width); }

}  // namespace

Font::Font(const std::string& name, const std::string& fileName) : core::Resource(name, fileName) {
    Font::load();
}

Font::Font(const std::string& name, const void* data, unsigned int size) : core::Resource(name, data, size) {
    Font::load();
}

float Font::getWidth(char character, float drawingSize) const {
    // With nominal size 16 and width 7, drawing at 24 gives 1.5 * 7 = 10.5, so 11.
    return advance(drawingSize / size, glyphWidths[static_cast<unsigned char>(character)]);
}

float Font::getWidth(const std::string& characters, float drawingSize) const {
    const float ratio = drawingSize / size;
    float width = 0;
    for (char character : characters) {
        // Rounded per character: two such glyphs advance 22, not the 21 of a rounded sum. The cast
        // keeps codes above 127 from becoming negative indices where char is signed.
        width += advance(ratio, glyphWidths[static_cast<unsigned char>(character)]);
    }
    return width;
}

void Font::setGlyphWidth(unsigned int code, float width) {
    if (code < GLYPHS) {
        glyphWidths[code] = width + glyphWidthModifier;
    }
}

void Font::load() {
    // From the defaults, so that reading the medium again gives the same font.
    glyphOffsetX = 0;
    glyphOffsetY = 0;
    glyphWidthModifier = 0;
    glyphWidths.assign(GLYPHS, 0.0f);
    size = 16;
    texture.clear();
    std::unique_ptr<core::ConfigReader> reader;
    switch (getType()) {
        case FILE:
            if (getFileName().empty()) {
                // A font without a file name keeps the defaults, with no warning.
                return;
            }
            reader = std::make_unique<core::ConfigReader>(getFileName());
            if (!reader->isOpen()) {
                NUVRA_WARNING("Could not load \"" + getName() + "\" from file \"" + getFileName() + "\".");
                return;
            }
            break;
        case MEMORY:
            // Null data with size 0 passes as an empty text.
            if (getData() == nullptr && core::Medium::getSize() != 0) {
                NUVRA_WARNING("Could not load \"" + getName() + "\" from memory.");
                return;
            }
            // Qualified because Font's own getSize hides the medium's and returns the nominal font
            // size.
            reader = std::make_unique<core::ConfigReader>(getData(), core::Medium::getSize());
            break;
        default:
            NUVRA_WARNING("Could not load \"" + getName() + "\". Unknown medium.");
            return;
    }
    std::string line;
    while (reader->readLine(line)) {
        readLine(line);
    }
}

void Font::readLine(std::string line) {
    core::truncateAt(line, "//");
    // Nothing is trimmed: a blank before a comment stays in the value and fails its conversion.
    core::StringTokenizer tokenizer(line, " = ");
    const std::string key = tokenizer.nextToken();
    const std::string value = tokenizer.nextToken();
    if (key == "GlyphOffsetX") {
        glyphOffsetX = core::toFloat(value);
    } else if (key == "GlyphOffsetY") {
        glyphOffsetY = core::toFloat(value);
    } else if (key == "GlyphWidthModifier") {
        // Affects only the width lines after it, since the modifier is added as each width is
        // stored; codes without a line stay at 0.
        glyphWidthModifier = core::toFloat(value);
    } else if (key == "Size") {
        size = core::toFloat(value);
    } else if (key == "Texture") {
        // Called only for its error: an unregistered name throws before the name is stored.
        core::Singleton<TextureManager>::getInstance().get(value);
        texture = value;
    } else if (!key.empty()) {
        // Every other key must be a character code, so a misspelt setting name fails this
        // conversion.
        const unsigned int code = core::toUnsignedInt(key);
        if (code < GLYPHS) {
            setGlyphWidth(code, core::toFloat(value));
        }
    }
}

}  // namespace nuvra::video
