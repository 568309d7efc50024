/*
 * Tests the built-in font in three ways: the text it is made from, the widths it reports, and the
 * pixels it draws. The fixture registers the font before each test, and the helpers reach it and
 * the renderer through their singletons. The drawing tests clear the colour buffer, draw, and then
 * read the pixels back, so their checks depend on that order. Screenshots are saved as well, for
 * what the assertions cannot judge.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/Vector.h"
#include "Nuvra/Video/Font.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/Tests/Support/BuiltInFont.h"
#include "Nuvra/Video/Tests/Support/WindowTest.h"
#include "Nuvra/Video/Text.h"
#include "Nuvra/Video/ZeroThreesFont.h"

namespace nuvra::video::test {
namespace {

using core::Color;
using core::Singleton;
using core::Vector;

// The built-in font made from memory as the client makes it, with its glyph sheet from Data/.
class ZeroThreesFontTest : public WindowTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, then the font is registered, because font() and draw()
        // look it up under Text::DEFAULT_FONT.
        WindowTest::SetUp();
        registerBuiltInFont();
    }

    static const Font& font() { return Singleton<FontManager>::getInstance().get(Text::DEFAULT_FONT); }
    static Renderer& renderer() { return Singleton<Renderer>::getInstance(); }

    static void draw(const std::string& characters, const Vector& position, float size = Text::DEFAULT_SIZE,
                     const Color& color = Text::DEFAULT_COLOR) {
        renderer().drawText(Text(Text::Segment(characters, color, size, Text::DEFAULT_FONT)), position,
                            Vector(), 9, false, 1);
    }
};

TEST_F(ZeroThreesFontTest, TheTextIsACompleteFontFile) {
    EXPECT_EQ(font().getSize(), 16);
    EXPECT_EQ(font().getGlyphOffsetX(), 1);
    EXPECT_EQ(font().getGlyphOffsetY(), 3);
    EXPECT_EQ(font().getTexture(), "tZeroThrees");
    EXPECT_EQ(countLogLines("Warning"), 0);

    // The length is passed explicitly, so the string holds exactly the bytes of the font and does
    // not depend on a terminator.
    std::istringstream text(std::string(ZERO_THREES_FONT, ZERO_THREES_FONT_SIZE));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    // 14 lines come before the 256 glyph widths, which is why code 0 is at index 14 and code 255
    // is the last line.
    ASSERT_EQ(lines.size(), 4u + 1 + 5 + 1 + 3 + 256);
    EXPECT_EQ(lines[0], std::string(80, '/'));
    EXPECT_EQ(lines[1], "// Veltrane");
    EXPECT_EQ(lines[2], "// Font Configuration File (Zero Threes)");
    EXPECT_EQ(lines[3], std::string(80, '/'));
    EXPECT_EQ(lines[12], "// Glyph Widths");
    EXPECT_EQ(lines[14], "0 = 6");
    EXPECT_EQ(lines.back(), "255 = 8");
    // std::getline drops the line ends, so the lines above cannot show whether the last one is
    // closed.
    EXPECT_EQ(std::string(ZERO_THREES_FONT, ZERO_THREES_FONT_SIZE).back(), '\n');
}

TEST_F(ZeroThreesFontTest, TextsMeasureWholePixelsPerCharacter) {
    const std::string eAcute(1, static_cast<char>(233));
    const std::vector<std::tuple<std::string, float, float>> widths = {
        {"Veltrane", 16, 59}, {"Veltrane", 24, 90}, {"Veltrane", 20, 73}, {"Veltrane", 8, 31},
        {"W", 16, 12},        {"W", 12, 9},         {eAcute, 16, 9},      {"...", 16, 9},
        {"...", 12, 6},       {"", 16, 0},          {"", 7, 0},
    };
    for (const auto& [characters, size, width] : widths) {
        EXPECT_EQ(font().getWidth(characters, size), width) << characters << " at " << size;
    }
    // Where char is signed, code 233 arrives as 233 - 256 = -23. It must find the same glyph as
    // eAcute above, not a negative index.
    EXPECT_EQ(font().getWidth(static_cast<char>(-23), 16), 9);

    // One character of each width the file writes, from 2 to 13; the modifier adds 1.
    const std::string classes = std::string("i -1EAaMmW") + static_cast<char>(140) + static_cast<char>(230);
    // The characters are ordered by width, so the index gives the expected value: 'i' at index 0
    // measures 2 + 1 = 3, 'W' at index 9 measures 12, and code 230 at index 11 measures 13 + 1 =
    // 14.
    for (std::size_t index = 0; index < classes.size(); ++index) {
        EXPECT_EQ(font().getWidth(classes[index], 16), index + 3) << classes[index];
    }
}

TEST_F(ZeroThreesFontTest, EveryGlyphStaysWithinItsAdvance) {
    constexpr int COLUMN = 24;
    constexpr int ROW = 20;
    renderer().clear(GL_COLOR_BUFFER_BIT);
    // The codes fill a grid of 16 by 16 cells. Code 65, for example, is in column 1 and row 4, so
    // its pen is at (20 + 24, 20 + 80) = (44, 100).
    for (int code = 0; code < 256; ++code) {
        draw(std::string(1, static_cast<char>(code)),
             Vector(20 + COLUMN * (code % 16), 20 + ROW * (code / 16)));
    }
    const auto image = readPixels();
    saveScreenshot("ZeroThreesGlyphs");
    for (int code = 0; code < 256; ++code) {
        const int penX = 20 + COLUMN * (code % 16);
        const int top = 20 + ROW * (code / 16);
        const int advance = static_cast<int>(font().getWidth(static_cast<char>(code), 16));
        int ink = 0;
        // The scanned areas are 24 by 20 pixels, the same as the grid step, so they meet without
        // overlapping. Ink that strays to the left or above is therefore found too, and no pixel
        // is counted twice.
        for (int y = top - 2; y < top + 18; ++y) {
            for (int x = penX - 4; x < penX + COLUMN - 4; ++x) {
                if (image.at(x, y) != BLACK) {
                    // With an advance of 9, ink may lie in columns 0 to 7 from the pen and in rows
                    // 0 to 12 from the top.
                    ++ink;
                    // One blank column at least before the next character, and nothing under the next line.
                    EXPECT_TRUE(x >= penX && x <= penX + advance - 2 && y >= top && y < top + 13)
                        << "code " << code << " at (" << x - penX << ", " << y - top << ")";
                }
            }
        }
        // Only the blank and the no-break blank may be without ink. Every other code must draw
        // something, control codes included.
        const bool blank = code == ' ' || code == 160;
        EXPECT_EQ(ink == 0, blank) << "code " << code;
    }
}

TEST_F(ZeroThreesFontTest, SampleTextsReadAsAPlayerSeesThem) {
    renderer().clear(GL_COLOR_BUFFER_BIT);
    Text text(
        Text::Segment("Welcome to \\cgVeltrane\\cx!\\nThe quick brown fox jumps over the lazy dog.\\n"
                      "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG. 0123456789\\n"
                      "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\\n"
                      "\xc0\xc9\xce\xd5\xdc\xc7\xd1 \xe0\xe9\xee\xf5\xfc\xe7\xf1\xdf\xe6\xf8 \x80 \x85 \xa9",
                      Color::None, 0, ""));
    // The pieces outside the colour markup keep the colour None here. setStyle without force then
    // fills those in and leaves the marked colours alone. The backslash before ']' starts no
    // escape, so it stays as a character.
    text.parse();
    text.setStyle(Text::DEFAULT_COLOR, Text::DEFAULT_SIZE, Text::DEFAULT_FONT, false);
    renderer().drawText(text, Vector(20, 20), Vector(600, 100), 0, false, 1);
    Text large(Text::Segment("Turn 12: \\crRed\\cx attacks \\cbBlue\\cx.", Color::None, 0, ""));
    large.parse();
    large.setStyle(Text::DEFAULT_COLOR, 24, Text::DEFAULT_FONT, false);
    renderer().drawText(large, Vector(20, 120), Vector(600, 40), 3, false, 1);
    Text wrapped(Text::Segment("A long hint wraps at blanks so that no line is wider than its box.",
                               Text::DEFAULT_COLOR, Text::DEFAULT_SIZE, Text::DEFAULT_FONT));
    // Wrapping measures with the font and size of the segments, so this text gets its full style
    // when it is made.
    wrapped.wrap(200);
    renderer().drawText(wrapped, Vector(20, 170), Vector(200, 60), 4, false, 1);
    renderer().drawText(Text(Text::Segment("A button caption that is far too long", Text::DEFAULT_COLOR,
                                           Text::DEFAULT_SIZE, Text::DEFAULT_FONT)),
                        Vector(260, 180), Vector(120, 20), 4, true, 0.75f);
    saveScreenshot("ZeroThreesSamples");
    // A coarse sign that glyphs were drawn at all; how they look is left to the screenshot.
    EXPECT_GT(readPixels().count(veltrane::test::Pixel{255, 255, 255}), 1000);
    EXPECT_GT(wrapped.getLines().size(), 1u);
    for (std::size_t line = 0; line < wrapped.getLines().size(); ++line) {
        // Equality is allowed, because wrap keeps a word that fills the line exactly.
        EXPECT_LE(wrapped.getLine(static_cast<unsigned int>(line)).getWidth(), 200);
    }
}

}  // namespace
}  // namespace nuvra::video::test
