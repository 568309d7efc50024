#pragma once

#include <string>

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/Component.h"
#include "Nuvra/Video/Text.h"

namespace nuvra::gui {

// A formatted text in a rectangle: every caption, title, hint and cell of the
// interface. The label's colour, font and size style the parts of the text
// that bring none of their own (markup colours survive); the text is placed
// by an alignment code, row x 3 + column (rows top, middle, bottom; columns
// left, centre, right; 9 and above start at the top-left corner unshifted),
// each line by its own width. It can wrap the text to its width, take the
// text's size, and end lines that do not fit with "...". Nothing is clipped:
// a text larger than the label is drawn beyond it.
class Label : public Component {
public:
    // The alignment code of a text centred both ways.
    static constexpr unsigned int CENTRED = 4;

    Label(const core::Vector& position, const video::Text& text, const core::Vector& size,
          unsigned int alignment = 0, float fontSize = video::Text::DEFAULT_SIZE,
          const std::string& font = video::Text::DEFAULT_FONT);

    void render() override;
    // Wraps again to the new width while word wrap is on; never fits the size to the text.
    void setSize(const core::Vector& value) override;

    // A text whose markup does not parse, or whose wrapping finds no font,
    // is an error; bad markup leaves the label's text as it was.
    void setText(const video::Text& value, bool parseMarkup);
    // Callers may change it; the label does not style, wrap or fit it again.
    video::Text& getText();
    // These three restyle every part of the text, marked ones too, and
    // neither wrap nor fit it again: set the text anew for that.
    void setColor(const core::Color& value);
    core::Color getColor() const;
    void setFont(const std::string& value);
    std::string getFont() const;
    void setFontSize(float value);
    float getFontSize() const;
    void setAlignment(unsigned int value);
    unsigned int getAlignment() const;
    // On: takes the text's size at once and whenever the text is set.
    void setAutoSize(bool value);
    // The widest the automatic size may make the label; 0 or less for no limit.
    void setMaximumWidth(int value);
    // On: wraps to the width at once; off does not join lines wrapped before.
    void setWordWrap(bool value);
    void setEllipsisMode(bool value);
    bool isEllipsisMode() const;
    // The top-left corner of the first line for the alignment, in the
    // parent's coordinates: the place for a small widget beside the text.
    // Centred and right-aligned texts without a line are an error.
    core::Vector getTextPosition() const;

protected:
    // The width of the widest line, at most the maximum width, wrapped to it;
    // the height of the lines plus a quarter of the standard size.
    void fitToText();
    // The point the alignment measures the text from, in the parent's coordinates.
    core::Vector getTextAnchor() const;

    unsigned int alignment;
    bool autoSize = false;
    int maximumWidth = 0;
    video::Text text;
    core::Color color = video::Text::DEFAULT_COLOR;
    std::string font;
    float fontSize;
    bool ellipsisMode = false;
    bool wordWrap = false;
};

}  // namespace nuvra::gui
