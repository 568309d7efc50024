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

    // Applies the markup of every segment: "\n" starts a new line, "\c" and a
    // colour character colours what follows, across segments and lines, until
    // "\cx" returns to the segments' own colours. Any other backslash stays.
    // An unknown colour character is an error and leaves the text as it was.
    void parse();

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
