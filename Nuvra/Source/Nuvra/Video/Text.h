#pragma once

#include <list>
#include <ostream>
#include <string>
#include <vector>

#include "Nuvra/Core/Color.h"

namespace nuvra::video {

// Formatted text: lines of segments, each segment characters with a colour, a
// font name and a size. A segment whose colour is Color::None, whose font is
// empty or whose size is 0 is unstyled in that respect and takes its holder's
// style. A plain value: copies are deep.
class Text {
public:
    class Segment {
    public:
        // Unstyled in every respect.
        Segment(const char* text);
        Segment(const std::string& text, const core::Color& color, float size, const std::string& font);

        const core::Color& getColor() const { return color; }
        const std::string& getFont() const { return font; }
        float getSize() const { return size; }
        void setColor(const core::Color& value) { color = value; }
        void setFont(const std::string& value) { font = value; }
        void setSize(float value) { size = value; }

        std::string text;

    private:
        core::Color color;
        std::string font;
        float size;
    };

    using Line = std::list<Segment>;

    // What widgets, panels and scene texts give the parts a text leaves unstyled.
    static constexpr core::Color DEFAULT_COLOR{1, 1, 1, 1};
    // The built-in font, always registered.
    static constexpr const char* DEFAULT_FONT = "fntZeroThrees";
    static constexpr const char* DEFAULT_OUTLINE_FONT = "fntZeroThreesOutline";
    static constexpr float DEFAULT_SIZE = 16;
    // The font name of a segment that has none of its own.
    static constexpr const char* NO_FONT = "";

    // No lines.
    Text() = default;
    // No line for an empty string, else one unstyled segment; markup stays as it is.
    Text(const std::string& text);
    Text(const char* text);
    // No line for a segment without characters.
    Text(const Segment& segment);
    // Exactly one line, also when it is empty.
    Text(const Line& line);

    const std::vector<Line>& getLines() const { return lines; }
    // A text of a copy of that line; an index past the last line is an error.
    Text getLine(unsigned int index) const;
    // A line holding one empty, unstyled segment.
    void addLine();

    // The other text's first line continues the last line (merged into its
    // last segment where the styles agree), its further lines follow.
    Text& operator+=(const Text& other);

    // Applies the markup of every segment: "\n" starts a new line, "\c" and a
    // colour character colours what follows, across segments and lines, until
    // "\cx" returns to the segments' own colours. Any other backslash stays.
    // An unknown colour character is an error and leaves the text as it was.
    void parse();

    // Puts the segments of line n of the arguments, counted from 1, with their
    // own styles, in place of every "%n%"; "%%" is one "%". A number without
    // such a line inserts nothing. The literal parts come out unstyled, so
    // that a later setStyle without force styles only them. A placeholder
    // whose inside is no number is an error and leaves the text as it was.
    Text& format(const Text& arguments);

    // Each gives its value to the segments that lack one, or to all with force.
    void setColor(const core::Color& color, bool force);
    void setFont(const std::string& font, bool force);
    void setSize(float size, bool force);
    void setStyle(const core::Color& color, float size, const std::string& font, bool force);

    // In the segments' fonts and sizes (each font looked up by name, so an
    // unstyled segment's empty font name is an error): the widest line.
    float getWidth() const;
    // 0.75 x the sum over the lines of each line's largest segment size.
    float getHeight() const;
    // One line's width as getWidth measures it, and its largest segment size (0 without segments).
    static float getWidth(const Line& line);
    static float getLargestSize(const Line& line);
    // Breaks every line at blanks so that no line is wider than the width,
    // cutting only words that alone are wider. Runs of blanks become one and
    // the blank before a moved word goes; segments keep their styles. A
    // missing font is an error and leaves the text as it was.
    void wrap(float width);

    // Same lines holding segments with the same characters; styles do not count.
    bool operator==(const Text& other) const;
    bool operator==(const std::string& text) const;
    bool operator!=(const Text& other) const { return !(*this == other); }

private:
    std::vector<Line> lines;
};

// The characters of each line, backslash and "n" between lines, no style.
std::ostream& operator<<(std::ostream& stream, const Text& text);

}  // namespace nuvra::video
