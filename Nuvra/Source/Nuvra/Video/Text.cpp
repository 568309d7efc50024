/*
 * Implements styled text as lines of segments, each with its own characters, colour, size and font
 * name. Parsing markup, filling placeholders and wrapping build a new list of lines and then
 * replace the old one, while the style setters change segments in place. A colour of None, a size
 * of 0 and an empty font name count as unset, and the setters fill only those unless forced.
 * Measuring and wrapping look the fonts up by name, so the order is parse or format first, then
 * setStyle, then wrap or measure.
 */
#include "Nuvra/Video/Text.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringTokenizer.h"
#include "Nuvra/Video/Font.h"
#include "Nuvra/Video/FontManager.h"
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
            // Each input line opens one output line, even if it has no segments; a "\n" escape
            // inside it opens further ones.
            result.emplace_back();
            for (const Text::Segment& segment : line) {
                parseSegment(segment, result);
            }
        }
        return result;
    }

private:
    void parseSegment(const Text::Segment& segment, std::vector<Text::Line>& result) {
        // While a markup colour holds, the segment's own colour is passed over. This is how a
        // colour crosses segment borders.
        if (!overriding) {
            color = segment.getColor();
        }
        const std::string& text = segment.text;
        std::size_t start = 0;
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (text[k] != '\\') {
                continue;
            }
            // A backslash at the very end gets '\0' as its escape, matches neither case and stays
            // in the text.
            const char escape = k + 1 < text.size() ? text[k + 1] : '\0';
            if (escape == 'n') {
                // Added even when it holds no characters, so that a blank line still has a segment
                // whose size counts in getHeight. A text ending in "\n" leaves a last line without
                // segments.
                addPiece(segment, start, k, result.back());
                result.emplace_back();
                start = k + 2;
            } else if (escape == 'c') {
                if (start < k) {
                    addPiece(segment, start, k, result.back());
                }
                const char colorCharacter = k + 2 < text.size() ? text[k + 2] : '\0';
                if (colorCharacter == 'x') {
                    // The colour returns to that of the segment holding the "\cx", which need not
                    // be the segment where the markup colour began.
                    color = segment.getColor();
                    overriding = false;
                } else {
                    color = core::Singleton<Parser>::getInstance().getColor(colorCharacter);
                    overriding = true;
                }
                // In "\crRed\cx" the first escape sets start to 3, the second adds characters 3 to
                // 5, "Red", and start becomes 9, the length of the text. A cut-off escape can push
                // start past the end, so the check after the loop is needed before the rest is
                // added.
                start = k + 3;
            }
        }
        if (start < text.size()) {
            addPiece(segment, start, text.size(), result.back());
        }
    }

    // The characters from start up to end, exclusive, possibly none.
    void addPiece(const Text::Segment& segment, std::size_t start, std::size_t end, Text::Line& line) const {
        // start can lie behind end, because the scan moves on by one character while start jumps
        // over the whole escape. In "\c\n" the second backslash is found at 2 when start is
        // already 3, and end - start would wrap around to a huge count.
        const std::string characters = start < end ? segment.text.substr(start, end - start) : std::string();
        line.emplace_back(characters, color, segment.getSize(), segment.getFont());
    }

    Color color = Color::None;
    bool overriding = false;
};

// Leaves the style open, for a later setStyle without force to fill.
Text::Segment unstyled(const std::string& characters) {
    return Text::Segment(characters, Color::None, 0, "");
}

Text::Segment styledLike(const Text::Segment& segment, const std::string& characters) {
    return Text::Segment(characters, segment.getColor(), segment.getSize(), segment.getFont());
}

template <class Change>
void forEachSegment(std::vector<Text::Line>& lines, Change change) {
    for (Text::Line& line : lines) {
        for (Text::Segment& segment : line) {
            change(segment);
        }
    }
}

bool haveSameStyle(const Text::Segment& segment, const Text::Segment& other) {
    return segment.getColor() == other.getColor() && segment.getSize() == other.getSize() &&
           segment.getFont() == other.getFont();
}

// Looked up for every use: fonts are addressed by name only.
const Font& fontOf(const Text::Segment& segment) {
    return core::Singleton<FontManager>::getInstance().get(segment.getFont());
}

// Replaces the placeholders of one segment's characters; the literal parts
// go to the line unstyled, the arguments' segments with their own styles.
void formatSegment(std::string text, const std::vector<Text::Line>& arguments, Text::Line& line) {
    // start is the first character not yet copied to the line, and open is the place of a '%'
    // still waiting for its partner. For "50%% of %1%" the pair shrinks to one '%', "50% of " goes
    // out as literal text, and the first argument follows.
    std::size_t start = 0;
    std::optional<std::size_t> open;
    std::size_t position = 0;
    while (position < text.size()) {
        if (text[position] != '%') {
            ++position;
        } else if (!open) {
            open = position++;
        } else if (position == *open + 1) {
            // "%%": the first stays as the one "%", and the scan goes on behind it.
            text.erase(position, 1);
            // After the erase, position already points at the character behind the kept '%', so it
            // is not advanced. start stays too, which leaves that '%' in the literal part.
            open.reset();
        } else {
            if (start < *open) {
                line.push_back(unstyled(text.substr(start, *open - start)));
            }
            const unsigned int number = core::toUnsignedInt(text.substr(*open + 1, position - *open - 1));
            // Placeholders count from 1, and each line of the arguments is one argument. A number
            // outside the range inserts nothing, yet the placeholder still disappears from the
            // text.
            if (number >= 1 && number <= arguments.size()) {
                const Text::Line& argument = arguments[number - 1];
                line.insert(line.end(), argument.begin(), argument.end());
            }
            open.reset();
            start = ++position;
        }
    }
    // A '%' that never finds a partner is part of this rest, so "100% sure" comes out unchanged.
    if (start < text.size()) {
        line.push_back(unstyled(text.substr(start)));
    }
}

// Word-wraps lines one after the other into the result: a line that would
// grow wider than the width is closed before the word that overflows it.
class LineWrapper {
public:
    // Only a reference to the result is kept, so the list must outlive the wrapper.
    LineWrapper(float width, std::vector<Text::Line>& result) : width(width), result(result) {}

    void wrap(const Text::Line& line) {
        // The previous call moved current away, so it is cleared before it is used again.
        current.clear();
        running = 0;
        for (const Text::Segment& segment : line) {
            wrap(segment);
        }
        result.push_back(std::move(current));
    }

private:
    void wrap(const Text::Segment& segment) {
        const Font& font = fontOf(segment);
        const float size = segment.getSize();
        const std::string& text = segment.text;
        // Splitting into words loses the blanks at both ends, so they are noted here and put back
        // on the first and last piece. A text of a single blank counts as leading only.
        const bool leading = !text.empty() && text.front() == ' ';
        const bool trailing = text.size() >= 2 && text.back() == ' ';
        const float space = font.getWidth(' ', size);
        // Every segment starts one of its own, also when it holds no word.
        current.push_back(styledLike(segment, ""));
        const std::vector<std::string> words = splitWords(text);
        for (std::size_t index = 0; index < words.size(); ++index) {
            std::string piece;
            // The first word of a segment gets no blank unless the segment begins with one. A word
            // that changes colour in the middle therefore stays joined.
            const bool separated = index > 0 && running > 0;
            if ((index == 0 && leading) || separated) {
                piece = " ";
            }
            piece += words[index];
            if (index + 1 == words.size() && trailing) {
                piece += ' ';
            }
            float pieceWidth = font.getWidth(piece, size);
            // If the width is 100, running is 80 and " word" measures 30 with a blank of 4, the
            // sum of 110 closes the line. "word" then opens the next one with running at 26.
            running += pieceWidth;
            if (running <= width) {
                current.back().text += piece;
                continue;
            }
            result.push_back(std::move(current));
            current.clear();
            // The blank in front of a word that moves to the next line goes.
            if (piece.front() == ' ' && ((index == 0 && leading) || separated)) {
                piece.erase(0, 1);
                pieceWidth -= space;
            }
            // Only a word too wide for a whole line is cut. Its leading pieces become lines of
            // their own, and the last one stays open so that the next words can follow it.
            if (pieceWidth > width) {
                std::vector<std::string> pieces = cut(piece, font, size);
                // A single piece means that there was nothing to split, as with one character
                // wider than the width. It is placed as it is, although it sticks out.
                if (pieces.size() > 1) {
                    for (std::size_t part = 0; part + 1 < pieces.size(); ++part) {
                        result.push_back(Text::Line{styledLike(segment, pieces[part])});
                    }
                    piece = pieces.back();
                    pieceWidth = font.getWidth(piece, size);
                }
            }
            current.push_back(styledLike(segment, piece));
            running = pieceWidth;
        }
    }

    static std::vector<std::string> splitWords(const std::string& text) {
        std::vector<std::string> words;
        core::StringTokenizer tokenizer(text, " ");
        while (tokenizer.hasMoreTokens()) {
            words.push_back(tokenizer.nextToken());
        }
        return words;
    }

    // A word wider than the width, in pieces that each end just before the
    // character that would make them too wide.
    std::vector<std::string> cut(const std::string& word, const Font& font, float size) const {
        // With a width of 25 and characters 10 wide, "abcde" becomes "ab", "cd" and "e".
        std::vector<std::string> pieces;
        std::string piece;
        float pieceWidth = 0;
        for (char character : word) {
            const float characterWidth = font.getWidth(character, size);
            pieceWidth += characterWidth;
            if (pieceWidth > width) {
                // The piece is still empty when the very first character is too wide. Such a
                // character becomes a piece of its own, with no empty piece before it.
                if (!piece.empty()) {
                    pieces.push_back(piece);
                }
                piece.assign(1, character);
                pieceWidth = characterWidth;
            } else {
                piece += character;
            }
        }
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
        return pieces;
    }

    float width;
    std::vector<Text::Line>& result;
    Text::Line current;
    // The width of what current holds. It carries over from segment to segment, so that a line of
    // several styles wraps as a whole.
    float running = 0;
};

}  // namespace

Text::Segment::Segment(const char* text) : text(text), color(Color::None), size(0) {}

Text::Segment::Segment(const std::string& text, const Color& color, float size, const std::string& font)
    : text(text), color(color), font(font), size(size) {}

Text::Text(const std::string& text) : Text(unstyled(text)) {}

Text::Text(const char* text) : Text(std::string(text)) {}

Text::Text(const Segment& segment) {
    // A segment without characters gives a text with no lines, whereas the constructor from a Line
    // keeps its line even when that is empty.
    if (!segment.text.empty()) {
        lines.push_back(Line{segment});
    }
}

Text::Text(const Line& line) : lines{line} {}

Text Text::getLine(unsigned int index) const {
    if (index >= lines.size()) {
        NUVRA_ERROR("Invalid line.");
    }
    return Text(lines[index]);
}

// The new line gets a segment at once, because operator+= reads the last segment of the last line.
void Text::addLine() { lines.push_back(Line{unstyled("")}); }

Text& Text::operator+=(const Text& other) {
    // Appending to itself would grow the very vectors being read, so it works from a copy.
    if (&other == this) {
        const Text copy(other);
        return *this += copy;
    }
    if (lines.empty()) {
        lines = other.lines;
        return *this;
    }
    if (other.lines.empty()) {
        return *this;
    }
    // The last line can be without segments, for example after parsing a text that ends in "\n".
    // There is then no last segment to join to, so the first line of the other text takes its
    // place whole.
    if (lines.back().empty()) {
        lines.back() = other.lines.front();
        lines.insert(lines.end(), std::next(other.lines.begin()), other.lines.end());
        return *this;
    }
    for (auto line = other.lines.begin(); line != other.lines.end(); ++line) {
        for (const Segment& segment : *line) {
            // Fetched anew for each segment, because push_back and addLine can move the segments
            // in memory.
            Segment& last = lines.back().back();
            if (last.text.empty()) {
                // The empty segment gives way together with its style. Otherwise the characters
                // are joined where the styles match, which keeps the number of segments low.
                last = segment;
            } else if (haveSameStyle(last, segment)) {
                last.text += segment.text;
            } else {
                lines.back().push_back(segment);
            }
        }
        // Lines are added only between those of the other text, since its first line continues the
        // last one here: 2 lines plus 3 lines make 4.
        if (std::next(line) != other.lines.end()) {
            addLine();
        }
    }
    return *this;
}

void Text::parse() { lines = MarkupParser().parse(lines); }

// The segments' own styles do not survive for the literal parts, so setStyle belongs after this
// call. The old lines stay untouched until the end, so a text can even serve as its own arguments.
Text& Text::format(const Text& arguments) {
    std::vector<Line> result;
    for (const Line& line : lines) {
        result.emplace_back();
        for (const Segment& segment : line) {
            formatSegment(segment.text, arguments.lines, result.back());
        }
    }
    lines = std::move(result);
    return *this;
}

void Text::setColor(const Color& color, bool force) {
    forEachSegment(lines, [&](Segment& segment) {
        if (force || segment.getColor() == Color::None) {
            segment.setColor(color);
        }
    });
}

void Text::setFont(const std::string& font, bool force) {
    forEachSegment(lines, [&](Segment& segment) {
        if (force || segment.getFont().empty()) {
            segment.setFont(font);
        }
    });
}

void Text::setSize(float size, bool force) {
    forEachSegment(lines, [&](Segment& segment) {
        if (force || segment.getSize() == 0) {
            segment.setSize(size);
        }
    });
}

void Text::setStyle(const Color& color, float size, const std::string& font, bool force) {
    setColor(color, force);
    setSize(size, force);
    setFont(font, force);
}

float Text::getWidth(const Line& line) {
    float width = 0;
    for (const Segment& segment : line) {
        width += fontOf(segment).getWidth(segment.text, segment.getSize());
    }
    return width;
}

float Text::getLargestSize(const Line& line) {
    float largest = 0;
    for (const Segment& segment : line) {
        largest = std::max(largest, segment.getSize());
    }
    return largest;
}

float Text::getWidth() const {
    float widest = 0;
    for (const Line& line : lines) {
        widest = std::max(widest, getWidth(line));
    }
    return widest;
}

// Each line counts with its largest size: lines of 16 and 24 give 40 * 0.75 = 30. A line without
// segments adds nothing.
float Text::getHeight() const {
    float sizes = 0;
    for (const Line& line : lines) {
        sizes += getLargestSize(line);
    }
    return sizes * 0.75f;
}

// Existing line breaks are kept, and the new ones become ordinary lines. Wrapping again at a
// greater width therefore does not join them, so keep the unwrapped text if the width can change.
void Text::wrap(float width) {
    std::vector<Line> result;
    LineWrapper wrapper(width, result);
    for (const Line& line : lines) {
        wrapper.wrap(line);
    }
    lines = std::move(result);
}

// Styles are ignored, but the division into segments counts: "ab" in one segment differs from "a"
// and "b" in two.
bool Text::operator==(const Text& other) const {
    return std::equal(lines.begin(), lines.end(), other.lines.begin(), other.lines.end(),
                      [](const Line& line, const Line& otherLine) {
                          return std::equal(line.begin(), line.end(), otherLine.begin(), otherLine.end(),
                                            [](const Segment& segment, const Segment& otherSegment) {
                                                return segment.text == otherSegment.text;
                                            });
                      });
}

// The string becomes a single segment with its escapes unparsed, so a text of several lines or
// segments never equals it.
bool Text::operator==(const std::string& text) const { return *this == Text(text); }

std::ostream& operator<<(std::ostream& stream, const Text& text) {
    bool first = true;
    for (const Text::Line& line : text.getLines()) {
        if (!first) {
            // Writes a backslash and an 'n', the escape that parse reads, and not a real line
            // break. Colours, sizes and fonts are left out.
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
