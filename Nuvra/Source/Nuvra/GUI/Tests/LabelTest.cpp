#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Tests/WidgetTest.h"

namespace nuvra::gui::test {
namespace {

using core::Color;
using core::Vector;
using veltrane::test::Pixel;
using veltrane::test::ScreenImage;
using video::Text;
using video::test::BLACK;

// Opens the text's anchor to the tests.
class InspectableLabel : public Label {
public:
    using Label::getTextAnchor;
    using Label::Label;
};

class LabelTest : public WidgetTest {
protected:
    // In the test font, whose letters are 8 wide at size 16.
    static InspectableLabel make(const std::string& text, const Vector& size, unsigned int alignment = 0,
                                 float fontSize = Text::DEFAULT_SIZE) {
        return InspectableLabel(Vector(10, 20), Text(text), size, alignment, fontSize, FONT);
    }
    static std::string linesOf(const Text& text) {
        std::ostringstream stream;
        // The stream form writes a line break as a backslash and an n and leaves colours out, so a
        // red and a blue segment read simply as "red plain".
        stream << text;
        return stream.str();
    }
    ScreenImage drawn(Label& label) {
        clear();
        label.render();
        return readPixels();
    }
    // The colour a tint should give, channel by channel and rounded: 255 under a factor of 0.75 is
    // 191.25 and becomes 191.
    static Pixel tinted(const Pixel& pixel, const Color& color) {
        const auto scale = [](std::uint8_t value, float factor) {
            return static_cast<std::uint8_t>(std::lround(value * factor));
        };
        return Pixel{scale(pixel.red, color.getR()), scale(pixel.green, color.getG()),
                     scale(pixel.blue, color.getB())};
    }
    // Allows a difference of 1 in each channel, as drawing may round otherwise than tinted() does.
    static bool isNear(const Pixel& pixel, const Pixel& expected) {
        return std::abs(pixel.red - expected.red) <= 1 && std::abs(pixel.green - expected.green) <= 1 &&
               std::abs(pixel.blue - expected.blue) <= 1;
    }
    // The colours of all segments in reading order, line after line.
    static std::vector<Color> segmentColors(Label& label) {
        std::vector<Color> colors;
        for (const Text::Line& line : label.getText().getLines()) {
            for (const Text::Segment& segment : line) {
                colors.push_back(segment.getColor());
            }
        }
        return colors;
    }
};

TEST_F(LabelTest, TheLabelsStyleFillsWhatTheMarkupLeavesOpen) {
    InspectableLabel label = make("\\cggo\\cx now", Vector(200, 20));
    ASSERT_EQ(label.getText().getLines().size(), 1u);
    const Text::Line& line = label.getText().getLines()[0];
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line.front().text, "go");
    // The markup's green; the segment after \cx falls back to the label's white.
    EXPECT_EQ(line.front().getColor(), Color(0, 0.75f, 0, 1));
    EXPECT_EQ(line.back().text, " now");
    EXPECT_EQ(line.back().getColor(), Color::White);
    for (const Text::Segment& segment : line) {
        EXPECT_EQ(segment.getFont(), FONT);
        EXPECT_EQ(segment.getSize(), 16);
    }
    // Top-left: the squares hang from 2 above the label; "go " is 20 wide.
    const ScreenImage image = drawn(label);
    EXPECT_TRUE(isNear(image.at(11, 19), tinted(cellColor('g'), Color::Green)));
    // The "n" starts at 10 + 20 = 30, so x = 31 is one pixel into its square.
    EXPECT_EQ(image.at(31, 19), cellColor('n'));
    expectCleanState();

    label.setColor(Color::Blue);
    EXPECT_EQ(label.getColor(), Color::Blue);
    // A colour set on the label goes over the whole text it holds, including the part that the
    // markup had made green.
    EXPECT_EQ(segmentColors(label), (std::vector<Color>{Color::Blue, Color::Blue}));
    label.setFontSize(24);
    EXPECT_EQ(label.getFontSize(), 24);
    label.setFont("fntOther");
    EXPECT_EQ(label.getFont(), "fntOther");
    for (const Text::Segment& segment : label.getText().getLines()[0]) {
        EXPECT_EQ(segment.getSize(), 24);
        EXPECT_EQ(segment.getFont(), "fntOther");
    }

    // A new text takes the label's style where it brings none.
    label.setFont(FONT);
    // The red segment keeps its colour, but its size of 0 counts as none given, so it takes the
    // label's 24. The plain text brings no colour and becomes blue.
    label.setText(Text(Text::Segment("red", Color::Red, 0, "")) += Text(" plain"), false);
    EXPECT_EQ(segmentColors(label), (std::vector<Color>{Color::Red, Color::Blue}));
    EXPECT_EQ(label.getText().getLines()[0].front().getSize(), 24);
    // Bad markup leaves the text as it was.
    EXPECT_THAT(failureOf([&] { label.setText("\\cQbad", true); }), ::testing::HasSubstr("Error"));
    EXPECT_EQ(linesOf(label.getText()), "red plain");
    // Without parsing, markup stays as characters.
    label.setText("\\cgraw", false);
    EXPECT_EQ(linesOf(label.getText()), "\\cgraw");
}

TEST_F(LabelTest, AutomaticSizeFollowsTheWrappedText) {
    struct Case {
        const char* text;
        // 0 sets no limit.
        int maximumWidth;
        float fontSize;
        Vector size;
        const char* lines;
    };
    const std::vector<Case> cases = {
        // One line of the standard size counts 12, plus a quarter of 16.
        {"abcde", 0, 16, Vector(40, 16), "abcde"},
        {"abcde\\nab", 0, 16, Vector(40, 28), "abcde\\nab"},
        {"abcd efgh", 40, 16, Vector(32, 28), "abcd\\nefgh"},
        {"abcd efgh", 100, 16, Vector(68, 16), "abcd efgh"},
        {"", 0, 16, Vector(0, 0), ""},
        // The quarter is of the standard size, whatever the label's.
        {"abcde", 0, 24, Vector(60, 22), "abcde"},
    };
    for (const Case& current : cases) {
        SCOPED_TRACE(current.text);
        InspectableLabel label = make("", Vector(300, 50), 0, current.fontSize);
        label.setMaximumWidth(current.maximumWidth);
        label.setAutoSize(true);
        // The text is still empty, so the automatic size replaces the 300 x 50 given at the start
        // with nothing.
        EXPECT_EQ(label.getSize(), Vector(0, 0));
        label.setText(current.text, true);
        EXPECT_EQ(label.getSize(), current.size);
        EXPECT_EQ(linesOf(label.getText()), current.lines);
    }

    // A size given to an auto-sized label is kept, and the text is not touched.
    InspectableLabel fitted = make("abcd efgh", Vector(300, 50));
    EXPECT_EQ(fitted.getSize(), Vector(300, 50));
    // Switching on measures the text already there, without waiting for a new one.
    fitted.setAutoSize(true);
    EXPECT_EQ(fitted.getSize(), Vector(68, 16));
    fitted.setSize(Vector(20, 10));
    EXPECT_EQ(fitted.getSize(), Vector(20, 10));
    EXPECT_EQ(linesOf(fitted.getText()), "abcd efgh");
}

TEST_F(LabelTest, WordWrapFollowsTheWidth) {
    InspectableLabel label = make("abcd efgh ij", Vector(200, 50));
    label.setWordWrap(true);
    EXPECT_EQ(linesOf(label.getText()), "abcd efgh ij");
    label.setSize(Vector(40, 50));
    // Only one word fits into 40: "abcd efgh" takes 68 and "efgh ij" takes 52.
    EXPECT_EQ(linesOf(label.getText()), "abcd\\nefgh\\nij");
    // Switching off joins nothing, a new text is not wrapped any more.
    label.setWordWrap(false);
    label.setSize(Vector(200, 50));
    EXPECT_EQ(linesOf(label.getText()), "abcd\\nefgh\\nij");
    label.setText("abcd efgh ij", true);
    EXPECT_EQ(linesOf(label.getText()), "abcd efgh ij");
    label.setSize(Vector(80, 50));
    // Resizing to 80 left the text alone while wrapping was off; switching on wraps it at once.
    // "abcd efgh" fits with 68, while " ij" would make it 88.
    label.setWordWrap(true);
    EXPECT_EQ(linesOf(label.getText()), "abcd efgh\\nij");
    label.setText("ab cd ef gh ij kl", true);
    // Four words of 16 and three blanks make 76, and a fifth word would bring it to 96. So a new
    // text is wrapped too while the mode is on.
    EXPECT_EQ(linesOf(label.getText()), "ab cd ef gh\\nij kl");
}

TEST_F(LabelTest, TheAlignmentPlacesTheTextsAnchorAndFirstLine) {
    struct Case {
        // From 0 to 8 the codes run row by row: the remainder by 3 picks left, centre or right,
        // the quotient top, middle or bottom. Code 5 is thus right and middle. The last two cases,
        // 9 and 20, are placed like 0.
        unsigned int alignment;
        Vector anchor;
        Vector position;
    };
    // A 200 x 40 label at (10, 20) holding one line 40 wide and 12 high.
    const std::vector<Case> cases = {
        {0, Vector(10, 20), Vector(10, 20)},   {1, Vector(110, 20), Vector(90, 20)},
        {2, Vector(210, 20), Vector(170, 20)}, {3, Vector(10, 40), Vector(10, 34)},
        {4, Vector(110, 40), Vector(90, 34)},  {5, Vector(210, 40), Vector(170, 34)},
        {6, Vector(10, 60), Vector(10, 48)},   {7, Vector(110, 60), Vector(90, 48)},
        {8, Vector(210, 60), Vector(170, 48)}, {9, Vector(10, 20), Vector(10, 20)},
        {20, Vector(10, 20), Vector(10, 20)},
    };
    InspectableLabel label = make("abcde", Vector(200, 40));
    for (const Case& current : cases) {
        SCOPED_TRACE(current.alignment);
        label.setAlignment(current.alignment);
        EXPECT_EQ(label.getAlignment(), current.alignment);
        // The anchor is a point of the label's box and the position is where the first line
        // starts. For code 4 the anchor is (10 + 100, 20 + 20) = (110, 40), and half the line's 40
        // x 12 taken off gives (90, 34).
        EXPECT_EQ(label.getTextAnchor(), current.anchor);
        EXPECT_EQ(label.getTextPosition(), current.position);
    }

    // Code 9 draws the first square from the corner, 2 pixels below code 0.
    label.setAlignment(9);
    ScreenImage image = drawn(label);
    // Code 9 has the same position as code 0 but differs in the drawing: its square begins at y =
    // 20, that of code 0 at y = 18.
    EXPECT_EQ(image.at(11, 21), cellColor('a'));
    EXPECT_EQ(image.at(11, 19), BLACK);
    EXPECT_EQ(image.at(9, 21), BLACK);
    label.setAlignment(0);
    image = drawn(label);
    EXPECT_EQ(image.at(11, 19), cellColor('a'));
    EXPECT_EQ(image.at(11, 17), BLACK);

    // Without a line there is no width to align by.
    InspectableLabel empty = make("", Vector(200, 40), 2);
    // Right alignment has to measure the first line, and an empty text has none.
    EXPECT_THAT(failureOf([&] { empty.getTextPosition(); }), ::testing::EndsWith("Invalid line."));
    empty.setAlignment(3);
    // The left column needs no width, so the empty label has a position. It lies 6 below the
    // middle, where a single line would start 6 above it.
    EXPECT_EQ(empty.getTextPosition(), Vector(10, 46));
}

TEST_F(LabelTest, TheEllipsisShortensOnlyTheDrawing) {
    // Squares of 16 that advance by their characters' widths, each over the one before.
    const auto expectSquares = [](const ScreenImage& image, const std::string& characters) {
        int x = 10;
        for (const char character : characters) {
            SCOPED_TRACE(std::string(1, character));
            // One pixel into the square is still free of the next one, even after a period, which
            // advances by only 3.
            EXPECT_EQ(image.at(x + 1, 26), cellColor(static_cast<unsigned char>(character)));
            x += character == '.' ? 3 : 8;
        }
        // The last square reaches 16 past its start.
        const int end = x - (characters.back() == '.' ? 3 : 8) + 16;
        EXPECT_NE(image.at(end - 1, 26), BLACK);
        EXPECT_EQ(image.at(end, 26), BLACK);
    };
    InspectableLabel label = make("abcdefgh", Vector(40, 20), 9);
    EXPECT_FALSE(label.isEllipsisMode());
    label.setEllipsisMode(true);
    EXPECT_TRUE(label.isEllipsisMode());
    ScreenImage image = drawn(label);
    // "abc" and "..." are 33 wide, "abcd" and "..." would be 41.
    expectSquares(image, "abc...");
    EXPECT_EQ(image.count(cellColor('d')), 0);
    // The label still holds the full text; only what is drawn was cut.
    EXPECT_EQ(linesOf(label.getText()), "abcdefgh");
    expectCleanState();

    // Four letters take 32 of the 40 pixels, so nothing is cut and no periods appear.
    label.setText("abcd", true);
    image = drawn(label);
    expectSquares(image, "abcd");
    EXPECT_EQ(image.count(cellColor('.')), 0);
    saveScreenshot("LabelEllipsis");
}

TEST_F(LabelTest, TheFadeMultipliesTheTextsAlpha) {
    InspectableLabel label = make("a", Vector(40, 20), 9);
    label.setColor(Color(1, 1, 1, 0.5f));
    label.setAlpha(0.5f);
    const Pixel pixel = drawn(label).at(12, 28);
    const Pixel cell = cellColor('a');
    // The tint's 0.5 times the fade's 0.5 leaves a quarter of the square's colour over black.
    EXPECT_NEAR(pixel.red, cell.red * 0.25, 1);
    EXPECT_NEAR(pixel.green, cell.green * 0.25, 1);
    expectCleanState();
}

}  // namespace
}  // namespace nuvra::gui::test
