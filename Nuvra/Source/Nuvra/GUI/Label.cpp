/*
 * Keeps a styled text in step with its rectangle and hands both to the renderer. New text is
 * parsed and styled on a copy, then moved in and either fitted or wrapped; later style changes go
 * straight to the stored text without a new layout. Fitting makes the rectangle follow the text,
 * while word wrap makes the text follow the rectangle. The placement queries work in two stages,
 * first an anchor from the rectangle and then a shift by the text's own extent.
 */
#include "Nuvra/GUI/Label.h"

#include <algorithm>
#include <cmath>

#include "Nuvra/Video/Renderer.h"

namespace nuvra::gui {

using core::Vector;
using video::Text;

namespace {

// The alignment's rows and columns; codes above 8 have neither.
enum class Place { Start, Middle, End, None };

// Code 5 gives 5 / 3 = 1, the middle row, and in columnOf 5 % 3 = 2, the end column. The casts
// rely on Start, Middle and End keeping the values 0 to 2.
Place rowOf(unsigned int alignment) {
    return alignment <= 8 ? static_cast<Place>(alignment / 3) : Place::None;
}

Place columnOf(unsigned int alignment) {
    return alignment <= 8 ? static_cast<Place>(alignment % 3) : Place::None;
}

// The height of one line of the standard size, which the vertical placement allows for.
constexpr float STANDARD_LINE = 0.75f * Text::DEFAULT_SIZE;

}  // namespace

Label::Label(const Vector& position, const Text& text, const Vector& size, unsigned int alignment,
             float fontSize, const std::string& font)
    : Component(position, size), alignment(alignment), font(font), fontSize(fontSize) {
    // Runs in the body because setText reads the colour, font and size members. Automatic size and
    // word wrap are still off here, so the given size stays as it is.
    setText(text, true);
}

void Label::render() {
    // The raw alignment code goes to the renderer; getTextPosition plays no part in drawing.
    core::Singleton<video::Renderer>::getInstance().drawText(text, getAbsolutePosition(), getSize(),
                                                             alignment, ellipsisMode, getAlpha());
}

void Label::setSize(const Vector& value) {
    Component::setSize(value);
    if (wordWrap) {
        text.wrap(size.getX());
    }
}

void Label::setText(const Text& value, bool parseMarkup) {
    // Parsed apart, so that bad markup leaves the shown text as it was.
    Text parsed = value;
    if (parseMarkup) {
        parsed.parse();
    }
    // The final false keeps styles that the markup brought, whereas the single setters below pass
    // true and override them.
    parsed.setStyle(color, fontSize, font, false);
    text = std::move(parsed);
    // Automatic size wins over word wrap, since fitToText wraps the text itself and then changes
    // the width.
    if (autoSize) {
        fitToText();
    } else if (wordWrap) {
        text.wrap(size.getX());
    }
}

Text& Label::getText() { return text; }

void Label::setColor(const core::Color& value) {
    color = value;
    text.setColor(value, true);
}

core::Color Label::getColor() const { return color; }

void Label::setFont(const std::string& value) {
    font = value;
    text.setFont(value, true);
}

std::string Label::getFont() const { return font; }

void Label::setFontSize(float value) {
    fontSize = value;
    text.setSize(value, true);
}

float Label::getFontSize() const { return fontSize; }

void Label::setAlignment(unsigned int value) { alignment = value; }

unsigned int Label::getAlignment() const { return alignment; }

void Label::setAutoSize(bool value) {
    autoSize = value;
    if (autoSize) {
        fitToText();
    }
}

// Takes effect at the next fit; the present size and wrapping stay.
void Label::setMaximumWidth(int value) { maximumWidth = value; }

void Label::setWordWrap(bool value) {
    wordWrap = value;
    if (wordWrap) {
        text.wrap(size.getX());
    }
}

void Label::setEllipsisMode(bool value) { ellipsisMode = value; }

bool Label::isEllipsisMode() const { return ellipsisMode; }

void Label::fitToText() {
    float width = text.getWidth();
    if (maximumWidth > 0) {
        width = std::min(width, static_cast<float>(maximumWidth));
    }
    // Wrapping to a limit can leave every line narrower than it, so the width is measured again
    // afterwards. The size is written directly, not through setSize, which could wrap the text
    // once more.
    text.wrap(width);
    size.setX(text.getWidth());
    // The quarter of the standard size is room below the last line, whatever the label's own size.
    size.setY(text.getLines().empty() ? 0 : std::round(text.getHeight() + 0.25f * Text::DEFAULT_SIZE));
}

Vector Label::getTextAnchor() const {
    Vector anchor = getPosition();
    const float width = getSize().getX();
    const float height = getSize().getY();
    const float textHeight = text.getHeight();
    switch (rowOf(alignment)) {
        case Place::Middle:
            // For a text exactly STANDARD_LINE high the two terms cancel: a label at y 10 and 40
            // high gets its anchor at 30, or at 50 in the bottom row.
            anchor.setY(anchor.getY() + std::floor((height - textHeight + STANDARD_LINE) * 0.5f));
            break;
        case Place::End:
            anchor.setY(anchor.getY() + height - textHeight + STANDARD_LINE);
            break;
        // Start and None share this branch, so codes above 8 act like the top-left corner.
        default:
            break;
    }
    switch (columnOf(alignment)) {
        case Place::Middle:
            anchor.setX(anchor.getX() + std::floor(width * 0.5f));
            break;
        case Place::End:
            anchor.setX(anchor.getX() + width);
            break;
        default:
            break;
    }
    return anchor;
}

Vector Label::getTextPosition() const {
    Vector position = getTextAnchor();
    const float textHeight = text.getHeight();
    switch (rowOf(alignment)) {
        case Place::Middle:
            position.setY(position.getY() - std::floor(textHeight * 0.5f));
            break;
        case Place::End:
            position.setY(position.getY() - textHeight);
            break;
        default:
            break;
    }
    switch (columnOf(alignment)) {
        case Place::Middle:
            // Only the first line's width counts here. In a label 100 wide with a first line of
            // 31, the anchor is 50 to the right and the shift back is 15, so the line starts at
            // 35.
            position.setX(position.getX() - std::floor(text.getLine(0).getWidth() * 0.5f));
            break;
        case Place::End:
            position.setX(position.getX() - text.getLine(0).getWidth());
            break;
        default:
            break;
    }
    return position;
}

}  // namespace nuvra::gui
