// The renderer's text drawing: formatted texts placed in boxes, drawn a
// glyph square per character.
#include <GL/glew.h>

#include <cmath>

#include "Nuvra/Video/Font.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/Text.h"
#include "Nuvra/Video/Texture.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::video {

namespace {

using core::Color;
using core::Singleton;
using core::Vector;

const std::string ELLIPSIS = "...";
// A glyph sheet holds 16 x 16 cells.
constexpr unsigned int CELLS = 16;
constexpr float CELL = 1.0f / CELLS;
// The height of one line of the standard size (0.75 x 16), which the box
// placement allows for.
constexpr float STANDARD_LINE = 12;

enum class Place { Start, Middle, End, Free };

const Font& fontOf(const Text::Segment& segment) {
    return Singleton<FontManager>::getInstance().get(segment.getFont());
}

// Cuts the line where it and the ellipsis reach the width and appends the
// ellipsis there; every later segment is tried against the running width
// too, so one after the cut normally keeps only the ellipsis. The width the
// line takes afterwards.
float shortenLine(Text::Line& line, float boxWidth) {
    float width = 0;
    for (Text::Segment& segment : line) {
        if (segment.text.empty()) {
            continue;
        }
        const Font& font = fontOf(segment);
        const float size = segment.getSize();
        const float ellipsis = font.getWidth(ELLIPSIS, size);
        for (std::size_t position = 0; position < segment.text.size(); ++position) {
            const float characterWidth = font.getWidth(segment.text[position], size);
            if (width + characterWidth + ellipsis >= boxWidth) {
                segment.text.erase(position);
                segment.text += ELLIPSIS;
                width += ellipsis;
                break;
            }
            width += characterWidth;
        }
    }
    return width;
}

// Where a line of the given extent starts against the anchor, rounded down.
float place(Place where, float anchor, float extent) {
    switch (where) {
        case Place::Middle:
            return anchor - std::floor(extent * 0.5f);
        case Place::End:
            return anchor - std::floor(extent);
        default:
            return anchor;
    }
}

}  // namespace

void Renderer::drawText(const Text& text, const Vector& position, const Vector& size, unsigned int alignment,
                        bool shorten, float alpha) {
    const Place vertical = alignment <= 8 ? static_cast<Place>(alignment / 3) : Place::Free;
    const Place horizontal = alignment <= 8 ? static_cast<Place>(alignment % 3) : Place::Free;
    float x = position.getX();
    float y = position.getY();
    const float height = text.getHeight();
    switch (vertical) {
        case Place::Start:
            y = position.getY() - 2;
            break;
        case Place::Middle:
            y = position.getY() + std::floor((size.getY() - height + STANDARD_LINE) * 0.5f);
            break;
        case Place::End:
            y = position.getY() + (size.getY() - height) + STANDARD_LINE;
            break;
        case Place::Free:
            break;
    }
    if (horizontal == Place::Middle) {
        x = position.getX() + std::floor(size.getX() * 0.5f);
    } else if (horizontal == Place::End) {
        x = position.getX() + size.getX();
    }

    for (const Text::Line& original : text.getLines()) {
        // Shortening works on a copy: the caller's text keeps its characters.
        Text::Line line = original;
        float width = Text::getWidth(line);
        const float largest = Text::getLargestSize(line);
        if (shorten && width > size.getX()) {
            width = shortenLine(line, size.getX());
        }
        float lineX = place(horizontal, x, width);
        const float lineY = place(vertical, y, largest);
        for (const Text::Segment& segment : line) {
            const Font& font = fontOf(segment);
            Color color = segment.getColor();
            color.setA(color.getA() * alpha);
            drawSegment(font, Vector(lineX, lineY, 0, 1), segment.getSize(), segment.text, color);
            lineX += font.getWidth(segment.text, segment.getSize());
        }
        y += std::floor(largest * 0.75f);
    }
}

void Renderer::drawSegment(const Font& font, const Vector& position, float size,
                           const std::string& characters, const Color& color) {
    setColor(color);
    const Texture& sheet = Singleton<TextureManager>::getInstance().get(font.getTexture());
    float penX = position.getX() - font.getGlyphOffsetX();
    const float top = position.getY();
    sheet.bind(0);
    glBegin(GL_QUADS);
    for (std::size_t index = 0; index < characters.size(); ++index) {
        const unsigned int code = static_cast<unsigned char>(characters[index]);
        const float s = static_cast<float>(code % CELLS) * CELL;
        const float t = static_cast<float>(code / CELLS) * CELL;
        glTexCoord2f(s, t);
        glVertex2f(penX, top);
        glTexCoord2f(s + CELL, t);
        glVertex2f(penX + size, top);
        glTexCoord2f(s + CELL, t + CELL);
        glVertex2f(penX + size, top + size);
        glTexCoord2f(s, t + CELL);
        glVertex2f(penX, top + size);
        if (index + 1 < characters.size()) {
            penX += font.getWidth(characters[index], size);
        }
    }
    glEnd();
    setColor(Color::White);
}

}  // namespace nuvra::video
