/*
 * Draws text in a font whose glyphs are coloured cells, reads the frame back and compares single
 * pixels with cellColor, so that a pixel tells which character covered it. The usual path is that
 * styled builds a Text, drawn clears the frame, draws and reads it, and the test probes just
 * inside and just outside the expected squares. At size 16 a square is 16 wide but the letters
 * advance by 8, so a later letter covers the right half of the one before it.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/Vector.h"
#include "Nuvra/Video/Font.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/Tests/Support/CellFontTest.h"
#include "Nuvra/Video/Text.h"

namespace nuvra::video::test {
namespace {

using core::Color;
using core::Singleton;
using core::Vector;
using veltrane::test::Pixel;
using veltrane::test::ScreenImage;

class TextDrawingTest : public CellFontTest {
protected:
    Renderer& renderer() { return Singleton<Renderer>::getInstance(); }

    // Names FONT because a text without a font cannot be drawn, as the last test shows.
    static Text styled(const std::string& characters, float size = 16, const Color& color = Color::White) {
        return Text(Text::Segment(characters, color, size, FONT));
    }

    void clear() { renderer().clear(GL_COLOR_BUFFER_BIT); }

    // The frame after the text was drawn on black.
    ScreenImage drawn(const Text& text, const Vector& position, const Vector& size, unsigned int alignment,
                      bool shorten = false) {
        // Without the clear, pixels of an earlier draw in the same test would remain and could
        // satisfy or break the probes.
        clear();
        renderer().drawText(text, position, size, alignment, shorten, 1);
        return readPixels();
    }

    // The edge pixels of magnified squares are filtered with the neighbouring
    // cell, whose colour differs by 16 in one component: within 4 still names the cell.
    static bool isNear(const Pixel& pixel, const Pixel& expected, int tolerance = 4) {
        // Each component must be near by itself. The step of 16 to the next cell is well beyond 4,
        // so a neighbouring cell is not accepted.
        return std::abs(pixel.red - expected.red) <= tolerance &&
               std::abs(pixel.green - expected.green) <= tolerance &&
               std::abs(pixel.blue - expected.blue) <= tolerance;
    }

    static std::vector<float> currentColor() {
        std::vector<float> color(4);
        glGetFloatv(GL_CURRENT_COLOR, color.data());
        return color;
    }
};

TEST_F(TextDrawingTest, TheAlignmentPlacesTheLineInItsBox) {
    struct Case {
        unsigned int alignment;
        Vector position;
        Vector size;
        // Where the first square's top-left corner lands.
        int x;
        int y;
    };
    // For the codes 0 to 8 the remainder by 3 chooses left, centre or right, the quotient top,
    // middle or bottom. Centred in x gives 10 + (100 - 32) / 2 = 44, right gives 10 + 100 - 32 =
    // 78. The middle in y is 20 + (50 - 12) / 2 - 2 = 37, where 2 is half of what the square of 16
    // exceeds the line height of 12. At the bottom the squares end on the box edge, 54 + 16 = 70.
    // The codes 9 and 12 put the corner at the position itself.
    const Vector box(10, 20);
    const Vector boxSize(100, 50);
    // 'abcd' is 32 wide and one line of size 16 counts 12 in height.
    const std::vector<Case> cases = {
        {0, box, boxSize, 10, 18},
        {1, box, boxSize, 44, 18},
        {2, box, boxSize, 78, 18},
        {3, box, boxSize, 10, 37},
        {4, box, boxSize, 44, 37},
        {5, box, boxSize, 78, 37},
        {6, box, boxSize, 10, 54},
        {7, box, boxSize, 44, 54},
        {8, box, boxSize, 78, 54},
        {9, box, boxSize, 10, 20},
        {12, box, boxSize, 10, 20},
        // A point, as the scene's texts are placed: centred on it.
        {4, Vector(100, 100), Vector(0, 0), 84, 92},
    };
    const Text text = styled("abcd");
    for (const Case& placed : cases) {
        SCOPED_TRACE("alignment " + std::to_string(placed.alignment));
        const ScreenImage image = drawn(text, placed.position, placed.size, placed.alignment);
        EXPECT_EQ(image.at(placed.x + 1, placed.y + 1), cellColor('a'));
        EXPECT_EQ(image.at(placed.x - 1, placed.y + 8), BLACK);
        EXPECT_EQ(image.at(placed.x + 1, placed.y - 1), BLACK);
        // Squares of 16 that advance by 8: the last reaches 40 past the first, past the box.
        EXPECT_EQ(image.at(placed.x + 39, placed.y + 15), cellColor('d'));
        EXPECT_EQ(image.at(placed.x + 40, placed.y + 15), BLACK);
        EXPECT_EQ(image.at(placed.x + 39, placed.y + 16), BLACK);
        // 'b' starts 8 further right and is drawn after 'a', so it shows in the right half of that
        // square.
        EXPECT_EQ(image.at(placed.x + 9, placed.y + 8), cellColor('b'));
    }

    clear();
    // A grid of the nine alignments for the screenshot, with no pixel checked. Alignment 5, for
    // example, is column 2 and row 1, with its box at (420, 170).
    for (unsigned int alignment = 0; alignment < 9; ++alignment) {
        const Vector cell(20 + 200 * (alignment % 3), 20 + 150 * (alignment / 3));
        renderer().drawText(styled("abcd"), cell, Vector(180, 130), alignment, false, 1);
    }
    saveScreenshot("TextAlignments");
}

TEST_F(TextDrawingTest, LinesFollowByThreeQuartersOfTheirLargestSize) {
    Text text = styled("a");
    text.addLine();
    text += styled("b", 24);
    text.addLine();
    text += styled("c");
    const ScreenImage image = drawn(text, Vector(0, 0), Vector(200, 100), 0);
    // The square of 'a' reaches down to 14 but shows only above 10, where the next line is drawn
    // over it.
    EXPECT_EQ(image.at(1, 9), cellColor('a'));
    // The second line starts at -2 + 12.
    EXPECT_TRUE(isNear(image.at(1, 10), cellColor('b')));
    EXPECT_EQ(image.at(8, 20), cellColor('b'));
    EXPECT_TRUE(isNear(image.at(1, 27), cellColor('b')));
    // The third at 10 + 18.
    EXPECT_EQ(image.at(1, 28), cellColor('c'));
    EXPECT_EQ(image.at(1, 43), cellColor('c'));
    EXPECT_EQ(image.at(1, 44), BLACK);
    EXPECT_TRUE(isNear(image.at(23, 20), cellColor('b')));
    EXPECT_EQ(image.at(24, 20), BLACK);
}

TEST_F(TextDrawingTest, EachCharacterComesFromItsOwnCellAndSegmentsFollowEachOther) {
    // 'c' starts at 100 + 2 * 8 = 116 and its square ends at 140; the last segment starts at 128
    // and ends at 144. Where char is signed, code 233 is a negative value, so its cell is found
    // only if it is read as an unsigned byte.
    Text text(Text::Line{Text::Segment("ab", Color::White, 16, FONT),
                         Text::Segment("c", Color::White, 24, FONT),
                         Text::Segment(std::string(1, static_cast<char>(233)), Color::White, 16, FONT)});
    const ScreenImage image = drawn(text, Vector(100, 100), Vector(), 9);
    EXPECT_EQ(image.at(115, 101), cellColor('b'));
    // The second segment starts where the first one's advances end, on the same top edge.
    EXPECT_TRUE(isNear(image.at(116, 101), cellColor('c')));
    EXPECT_TRUE(isNear(image.at(117, 123), cellColor('c')));
    EXPECT_EQ(image.at(124, 112), cellColor('c'));
    EXPECT_EQ(image.at(117, 124), BLACK);
    // Code 233, column 9 and row 14, drawn right after 'c' at 24 (width 12).
    EXPECT_EQ(cellColor(233), (Pixel{152, 232, 255}));
    // The expected red 152 is 9 * 16 + 8 and the green 232 is 14 * 16 + 8.
    EXPECT_EQ(image.at(140, 108), cellColor(233));
    EXPECT_EQ(image.at(143, 115), cellColor(233));
    EXPECT_EQ(image.at(144, 108), BLACK);
}

TEST_F(TextDrawingTest, ShortenedLinesEndInAnEllipsisAndTheTextStaysWhole) {
    // Letters advance by 8 and dots by 3. 'abc...' would need 33, so the cut falls after 'b' and
    // the line starts at 30 - 25 = 5. The last dot starts at 27 and its square reaches 43.
    const Text text = styled("abcdefgh");
    // 'ab...' is 25 wide and ends at the right edge of the box 30 wide.
    ScreenImage image = drawn(text, Vector(0, 0), Vector(30, 20), 2, true);
    EXPECT_EQ(image.at(4, 5), BLACK);
    EXPECT_EQ(image.at(6, 5), cellColor('a'));
    EXPECT_EQ(image.at(14, 5), cellColor('b'));
    EXPECT_EQ(image.at(22, 5), cellColor('.'));
    EXPECT_EQ(image.at(42, 5), cellColor('.'));
    EXPECT_EQ(image.at(43, 5), BLACK);
    EXPECT_EQ(image.at(6, 13), cellColor('a'));
    EXPECT_EQ(image.at(6, 14), BLACK);
    EXPECT_EQ(image.count(cellColor('c')), 0);
    EXPECT_EQ(text, std::string("abcdefgh"));

    // Exactly as wide as the box: whole.
    image = drawn(text, Vector(0, 0), Vector(64, 20), 2, true);
    EXPECT_EQ(image.at(1, 5), cellColor('a'));
    EXPECT_EQ(image.at(71, 5), cellColor('h'));
    EXPECT_EQ(image.at(72, 5), BLACK);
    // Without shortening a line runs past the box.
    image = drawn(text, Vector(0, 0), Vector(30, 20), 0, false);
    EXPECT_EQ(image.at(71, 5), cellColor('h'));

    // A segment after the cut keeps only its own ellipsis.
    Text twoSegments(Text::Line{Text::Segment("abcdefgh", Color::White, 16, FONT),
                                Text::Segment("ij", Color::White, 16, FONT)});
    // The first segment becomes 'ab...' and ends at 25. The second is reduced to '...' from there,
    // and its last square reaches 31 + 16 = 47, so the two together run past the box.
    image = drawn(twoSegments, Vector(0, 0), Vector(30, 20), 0, true);
    EXPECT_EQ(image.at(17, 5), cellColor('.'));
    EXPECT_EQ(image.at(46, 5), cellColor('.'));
    EXPECT_EQ(image.at(47, 5), BLACK);
    EXPECT_EQ(image.count(cellColor('c')), 0);
    EXPECT_EQ(image.count(cellColor('i')), 0);
}

TEST_F(TextDrawingTest, OpacityFadesEverySegmentAndTheColourEndsWhite) {
    // The segment's alpha of 0.5 and the opacity of 0.5 multiply to 0.25, which leaves a quarter
    // of the cell's colour over black, give or take one step of rounding.
    const Text text = styled("a", 16, Color(1, 1, 1, 0.5f));
    clear();
    renderer().drawText(text, Vector(10, 10), Vector(), 9, false, 0.5f);
    const Pixel pixel = readPixels().at(18, 18);
    const Pixel cell = cellColor('a');
    EXPECT_LE(std::abs(pixel.red - cell.red / 4.0), 1) << int(pixel.red);
    EXPECT_LE(std::abs(pixel.green - cell.green / 4.0), 1) << int(pixel.green);
    EXPECT_LE(std::abs(pixel.blue - cell.blue / 4.0), 1) << int(pixel.blue);
    // The current colour is OpenGL state that outlives the call, so a faded one left behind could
    // tint later drawing.
    EXPECT_EQ(currentColor(), (std::vector<float>{1, 1, 1, 1}));
}

TEST_F(TextDrawingTest, AMissingFontStopsBeforeItsLine) {
    // The second line mixes a known font with a missing one. 'ab' is on the frame when the
    // exception comes but 'cd' is not, so a bad segment keeps its whole line from being drawn.
    Text text = styled("ab");
    text.addLine();
    text += styled("cd");
    text += Text(Text::Segment("ef", Color::White, 16, "fntNone"));
    clear();
    EXPECT_NE(failureOf([&] {
                  renderer().drawText(text, Vector(0, 0), Vector(100, 50), 0, false, 1);
              }).find("\"fntNone\" does not exist."),
              std::string::npos);
    const ScreenImage image = readPixels();
    EXPECT_EQ(image.at(1, 1), cellColor('a'));
    EXPECT_EQ(image.count(cellColor('c')), 0);

    // Unstyled text names no font; a font without a glyph sheet names none either.
    EXPECT_NE(failureOf([&] {
                  renderer().drawText(Text("ab"), Vector(), Vector(), 0, false, 1);
              }).find("\"\" does not exist."),
              std::string::npos);
    const std::string bare = "Size = 16\n97 = 8\n";
    Singleton<FontManager>::getInstance().add(
        "fntBare", new Font("fntBare", bare.data(), static_cast<unsigned int>(bare.size())));
    EXPECT_NE(failureOf([&] {
                  renderer().drawText(Text(Text::Segment("a", Color::White, 16, "fntBare")), Vector(),
                                      Vector(), 0, false, 1);
              }).find("\"\" does not exist."),
              std::string::npos);
}

}  // namespace
}  // namespace nuvra::video::test
