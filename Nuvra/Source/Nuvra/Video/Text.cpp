#include "Nuvra/Video/Text.h"

#include <algorithm>

#include "Nuvra/Video/Parser.h"

namespace nuvra::video {

using core::Color;

namespace {

// The scan of one parse over all lines: the colour that the markup chose
// holds across segments and lines until "\cx".
class MarkupParser {
public:
    std::vector<Text::Line> parse(const std::vector<Text::Line>& lines) {
        std::vector<Text::Line> result;
        for (const Text::Line& line : lines) {
            result.emplace_back();
            for (const Text::Segment& segment : line) {
                parseSegment(segment, result);
            }
        }
        return result;
    }

private:
    void parseSegment(const Text::Segment& segment, std::vector<Text::Line>& result) {
        if (!overriding) {
            color = segment.getColor();
        }
        const std::string& text = segment.text;
        std::size_t start = 0;
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (text[k] != '\\') {
                continue;
            }
            const char escape = k + 1 < text.size() ? text[k + 1] : '\0';
            if (escape == 'n') {
                addPiece(segment, start, k, result.back());
                result.emplace_back();
                start = k + 2;
            } else if (escape == 'c') {
                if (start < k) {
                    addPiece(segment, start, k, result.back());
                }
                const char colorCharacter = k + 2 < text.size() ? text[k + 2] : '\0';
                if (colorCharacter == 'x') {
                    color = segment.getColor();
                    overriding = false;
                } else {
                    color = core::Singleton<Parser>::getInstance().getColor(colorCharacter);
                    overriding = true;
                }
                start = k + 3;
            }
        }
        if (start < text.size()) {
            addPiece(segment, start, text.size(), result.back());
        }
    }

    // The characters from start up to end, exclusive, possibly none.
    void addPiece(const Text::Segment& segment, std::size_t start, std::size_t end, Text::Line& line) const {
        const std::string characters = start < end ? segment.text.substr(start, end - start) : std::string();
        line.emplace_back(characters, color, segment.getSize(), segment.getFont());
    }

    Color color = Color::None;
    bool overriding = false;
};

}  // namespace

Text::Segment::Segment(const char* text) : text(text), color(Color::None), size(0) {}

Text::Segment::Segment(const std::string& text, const Color& color, float size, const std::string& font)
    : text(text), color(color), font(font), size(size) {}

Text::Text(const std::string& text) : Text(Segment(text, Color::None, 0, "")) {}

Text::Text(const char* text) : Text(std::string(text)) {}

Text::Text(const Segment& segment) {
    if (!segment.text.empty()) {
        lines.push_back(Line{segment});
    }
}

Text::Text(const Line& line) : lines{line} {}

void Text::parse() { lines = MarkupParser().parse(lines); }

bool Text::operator==(const Text& other) const {
    return std::equal(lines.begin(), lines.end(), other.lines.begin(), other.lines.end(),
                      [](const Line& line, const Line& otherLine) {
                          return std::equal(line.begin(), line.end(), otherLine.begin(), otherLine.end(),
                                            [](const Segment& segment, const Segment& otherSegment) {
                                                return segment.text == otherSegment.text;
                                            });
                      });
}

bool Text::operator==(const std::string& text) const { return *this == Text(text); }

std::ostream& operator<<(std::ostream& stream, const Text& text) {
    bool first = true;
    for (const Text::Line& line : text.getLines()) {
        if (!first) {
            stream << "\\n";
        }
        first = false;
        for (const Text::Segment& segment : line) {
            stream << segment.text;
        }
    }
    return stream;
}

}  // namespace nuvra::video
