/*
 * Renders images, reads the frame back and checks orientation, size, tint and fade by counting
 * pixels of exact colours. The tests first make their textures known to the texture manager, and
 * drawn() clears the frame before each render, so that an earlier picture cannot add to a count.
 * Where the geometry itself matters, the corners of the quad are compared without drawing. The
 * last test draws the shipped arrow and cross and judges their shapes by where they leave ink.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Tests/WidgetTest.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"

namespace nuvra::gui::test {
namespace {

using core::Color;
using core::Singleton;
using core::Vector;
using veltrane::test::Pixel;
using veltrane::test::ScreenImage;
using video::Texture;
using video::TextureManager;
using video::test::BLACK;
using video::test::BLUE;
using video::test::GREEN;
using video::test::RED;
using video::test::WHITE;

// Opens the quad's corners to the tests.
class InspectableImage : public Image {
public:
    using Image::Image;
    using Image::vertices;
};

class ImageTest : public WidgetTest {
protected:
    static TextureManager& textures() { return Singleton<TextureManager>::getInstance(); }
    ScreenImage drawn(Image& image) {
        clear();
        image.render();
        return readPixels();
    }
    // The corners as x, y pairs, clockwise from the top left and relative to the image's position:
    // quad(32, 16) is (0, 0), (32, 0), (32, 16), (0, 16) even for an image at (100, 100).
    static std::vector<float> quad(float width, float height) {
        return {0, 0, width, 0, width, height, 0, height};
    }
};

TEST_F(ImageTest, SixOrientationsTurnAndMirrorTheTexture) {
    writeFourColourSquare("Data/Textures/Square.png");
    textures().addDirectory("../Data/Textures/");
    // Smooth filtering would blend the colours where the quarters meet, and the counts of exactly
    // 400 pixels would fail.
    textures().get("tSquare").setFilter(Texture::NEAREST);
    struct Case {
        unsigned int orientation;
        // The quarters top-left, top-right, bottom-left, bottom-right.
        Pixel quarters[4];
    };
    // Each row tells where the stored quarters end up. A quarter turn clockwise brings the bottom
    // left, blue, to the top left and the top left, red, to the top right.
    const std::vector<Case> cases = {
        {Image::AS_STORED, {RED, GREEN, BLUE, WHITE}},
        {Image::MIRRORED_LEFT_TO_RIGHT, {GREEN, RED, WHITE, BLUE}},
        {Image::MIRRORED_TOP_TO_BOTTOM, {BLUE, WHITE, RED, GREEN}},
        {Image::QUARTER_TURN_CLOCKWISE, {BLUE, RED, WHITE, GREEN}},
        {Image::HALF_TURN, {WHITE, BLUE, GREEN, RED}},
        {Image::QUARTER_TURN_COUNTER_CLOCKWISE, {GREEN, WHITE, RED, BLUE}},
    };
    Image image(Vector(100, 100), Vector(40, 40), "tSquare");
    for (const Case& current : cases) {
        SCOPED_TRACE(current.orientation);
        image.setOrientation(current.orientation);
        const ScreenImage drawnImage = drawn(image);
        // The 40 x 40 image at (100, 100) falls into four quarters of 20 x 20, which is 400 pixels
        // each.
        const int corners[4][2] = {{100, 100}, {120, 100}, {100, 120}, {120, 120}};
        for (int quarter = 0; quarter < 4; ++quarter) {
            const int x = corners[quarter][0];
            const int y = corners[quarter][1];
            EXPECT_EQ(drawnImage.count(current.quarters[quarter], x, y, 20, 20), 400)
                << "quarter " << quarter;
        }
        // Everything outside the image's 40 x 40 = 1600 pixels has stayed black.
        EXPECT_EQ(drawnImage.count(BLACK), 640L * 480 - 1600);
        expectCleanState();
    }

    // Past the six, nothing changes.
    const ScreenImage before = drawn(image);
    image.setOrientation(6);
    EXPECT_EQ(countLogLines("Invalid orientation 6. Doing nothing."), 1);
    const ScreenImage after = drawn(image);
    // The image still has the turn of the last case, counter-clockwise, with green at the top left
    // and blue at the bottom right.
    EXPECT_EQ(after.count(GREEN, 100, 100, 20, 20), 400);
    EXPECT_EQ(after.count(BLUE, 120, 120, 20, 20), before.count(BLUE, 120, 120, 20, 20));
}

TEST_F(ImageTest, AnUnstretchedImageTakesTheTexturesSize) {
    addPlainTexture("tWide", 32, 16, RED);
    addPlainTexture("tSmall", 8, 8, GREEN);
    InspectableImage image(Vector(100, 100), Vector(50, 50), "tWide");
    EXPECT_TRUE(image.isStretched());
    // Stretched is the default: the quad has the size given, not the texture's 32 x 16.
    EXPECT_EQ(image.vertices, quad(50, 50));
    image.setStretched(false);
    EXPECT_FALSE(image.isStretched());
    EXPECT_EQ(image.vertices, quad(32, 16));
    ScreenImage drawnImage = drawn(image);
    EXPECT_EQ(drawnImage.count(RED, 100, 100, 32, 16), 32 * 16);
    EXPECT_EQ(drawnImage.count(RED), 32 * 16);

    // Another texture keeps the quad until the geometry is made again.
    image.setTexture("tSmall");
    EXPECT_EQ(image.getTexture(), "tSmall");
    EXPECT_EQ(image.vertices, quad(32, 16));
    // The 8 x 8 texture is spread over the old quad, so 512 pixels are green and not 64.
    EXPECT_EQ(drawn(image).count(GREEN), 32 * 16);
    // Setting a size makes the geometry again. As the image is not stretched, the 50 x 50 is
    // passed over for the new texture's 8 x 8, but it is remembered and comes back with
    // setStretched(true).
    image.setSize(Vector(50, 50));
    EXPECT_EQ(image.vertices, quad(8, 8));
    image.setStretched(true);
    EXPECT_EQ(image.vertices, quad(50, 50));

    // Not stretched, an unknown texture is an error that keeps the quad; an empty name takes the size.
    image.setTexture("tNone");
    // Leaving the stretched mode has to look the texture up for its size, which is where an
    // unknown name fails; setTexture() took it without complaint.
    EXPECT_THAT(failureOf([&] { image.setStretched(false); }),
                ::testing::EndsWith("\"tNone\" does not exist."));
    EXPECT_EQ(image.vertices, quad(50, 50));
    InspectableImage unnamed(Vector(0, 0), Vector(20, 10), "");
    unnamed.setStretched(false);
    EXPECT_EQ(unnamed.vertices, quad(20, 10));
    EXPECT_THAT(failureOf([&] { unnamed.render(); }), ::testing::EndsWith("\"\" does not exist."));
    expectCleanState();
}

TEST_F(ImageTest, AnImageWithoutSizeDrawsNothingUntilItGetsOne) {
    addPlainTexture("tWhite", 4, 4, WHITE);
    Image image(Vector(100, 100), Vector(0, 0), "tWhite");
    EXPECT_EQ(drawn(image).count(BLACK), 640L * 480);
    // The new size must reach the quad: 10 x 20 gives the 200 white pixels.
    image.setSize(Vector(10, 20));
    EXPECT_EQ(drawn(image).count(WHITE, 100, 100, 10, 20), 200);
}

TEST_F(ImageTest, TheTintsAlphaIsMultipliedByTheFade) {
    addPlainTexture("tWhite", 4, 4, WHITE);
    Image image(Vector(100, 100), Vector(40, 40), "tWhite");
    EXPECT_EQ(image.getColor(), Color::White);
    image.setColor(Color(1, 1, 1, 0.5f));
    image.setAlpha(0.5f);
    const Pixel pixel = drawn(image).at(120, 120);
    // A quarter of white.
    EXPECT_NEAR(pixel.red, 63.75, 0.8);
    // Tint and texture are both white, so the fade must leave the channels equal.
    EXPECT_EQ(pixel.green, pixel.red);
    expectCleanState();

    // A fade of -1 does not scale the tint: red comes out at its full 255 and green at half of
    // that.
    image.setAlpha(-1);
    image.setColor(Color(1, 0.5f, 0, 1));
    const Pixel orange = drawn(image).at(120, 120);
    EXPECT_EQ(orange.red, 255);
    EXPECT_NEAR(orange.green, 127.5, 0.6);
    EXPECT_EQ(orange.blue, 0);
    // The state is checked once more below because this render is broken off by the error.
    EXPECT_THAT(failureOf([&] {
                    image.setTexture("tNone");
                    image.render();
                }),
                ::testing::EndsWith("\"tNone\" does not exist."));
    expectCleanState();
}

TEST_F(ImageTest, TheShippedArrowAndCrossShowTheirShapes) {
    textures().addDirectory(veltrane::test::sourcePath("Data/Textures/"));
    clear();
    // The arrow as the arrow buttons turn it: up, right, down, left.
    const unsigned int turns[] = {Image::AS_STORED, Image::QUARTER_TURN_CLOCKWISE, Image::HALF_TURN,
                                  Image::QUARTER_TURN_COUNTER_CLOCKWISE};
    for (int index = 0; index < 4; ++index) {
        // The columns start at x = 40, 120, 200 and 280, so the arrow pointing down, index 2, is
        // the one at 200 that is measured below.
        Image arrow(Vector(40 + 80 * index, 40), Vector(64, 64), "tArrow");
        arrow.setOrientation(turns[index]);
        arrow.render();
        Image small(Vector(40 + 80 * index, 140), Vector(16, 16), "tArrow");
        small.setOrientation(turns[index]);
        small.render();
    }
    // A temporary is enough, as render() draws at once and nothing needs the image later.
    Image(Vector(360, 40), Vector(64, 64), "tCross").render();
    Image cross(Vector(360, 140), Vector(16, 16), "tCross");
    cross.setColor(Color::DarkGray);
    cross.render();
    Image tinted(Vector(440, 40), Vector(64, 64), "tArrow");
    tinted.setColor(Color::Teal);
    tinted.render();
    const ScreenImage image = readPixels();
    saveScreenshot("Images");
    expectCleanState();

    // The arrow up: its tip is narrow, its base wide.
    const auto inked = [&](int x, int y, int width) {
        long count = 0;
        for (int column = x; column < x + width; ++column) {
            // The comparison adds 1 for each pixel of the row that is not black.
            count += image.at(column, y) != BLACK;
        }
        return count;
    };
    // Rows 20 and 44 of the 64 lie about equally far from the top and the bottom, so a half turn
    // swaps what they show.
    EXPECT_LT(inked(40, 40 + 20, 64), inked(40, 40 + 44, 64));
    // Turned to point down: the other way round.
    EXPECT_GT(inked(200, 40 + 20, 64), inked(200, 40 + 44, 64));
    // The cross: ink on both diagonals, none in the middle of its edges.
    EXPECT_NE(image.at(360 + 20, 40 + 20), BLACK);
    EXPECT_NE(image.at(360 + 44, 40 + 20), BLACK);
    EXPECT_NE(image.at(360 + 32, 40 + 32), BLACK);
    EXPECT_EQ(image.at(360 + 32, 40 + 4), BLACK);
    EXPECT_EQ(image.at(360 + 4, 40 + 32), BLACK);
}

}  // namespace
}  // namespace nuvra::gui::test
