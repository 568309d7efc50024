#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Scene/OrthographicCamera.h"
#include "Nuvra/Scene/Tests/EntityWindowTest.h"
#include "Nuvra/Scene/TextEntity.h"
#include "Nuvra/Scene/TextureEntity.h"
#include "Nuvra/Scene/ViewFrustum.h"
#include "Nuvra/Video/Tests/Support/BuiltInFont.h"

namespace nuvra::scene::test {
namespace {

using core::Color;
using core::Vector;
using veltrane::test::ScreenImage;
using video::Text;
using video::test::BLACK;
using video::test::RED;

// The rectangle of the pixels that are not black: left, top, right, bottom, all inclusive.
std::array<int, 4> litBounds(const ScreenImage& frame) {
    std::array<int, 4> bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < frame.getHeight(); ++y) {
        for (int x = 0; x < frame.getWidth(); ++x) {
            if (frame.at(x, y) != BLACK) {
                bounds = {std::min(bounds[0], x), std::min(bounds[1], y), std::max(bounds[2], x),
                          std::max(bounds[3], y)};
            }
        }
    }
    return bounds;
}

// Pixels from column left to right, inclusive, that are green only, and those that are grey or white.
struct Inks {
    long green = 0;
    long white = 0;
};
Inks inksBetween(const ScreenImage& frame, int left, int right) {
    Inks inks;
    for (int y = 0; y < frame.getHeight(); ++y) {
        for (int x = left; x <= right; ++x) {
            const veltrane::test::Pixel pixel = frame.at(x, y);
            inks.green += pixel.red == 0 && pixel.green > 0 && pixel.blue == 0;
            inks.white += pixel.red > 0 && pixel.red == pixel.green && pixel.green == pixel.blue;
        }
    }
    return inks;
}

class ScreenProjectedEntityTest : public EntityWindowTest {
protected:
    // Captured in the screen projection, where a point projects onto its own x and y.
    void SetUp() override {
        EntityWindowTest::SetUp();
        frustum.update();
    }

    ViewFrustum frustum;
};

TEST_F(ScreenProjectedEntityTest, ATextureIsCentredOnTheRoundedProjectedPixel) {
    TextureEntity label(Vector(300.3f, 120.7f, 0), Vector(20, 10), "tRed", &frustum);
    EXPECT_NEAR(frustum.project(label.getPosition()).getX(), 300.3, 1e-3);
    EXPECT_NEAR(frustum.project(label.getPosition()).getY(), 120.7, 1e-3);
    display().clear();
    label.render();
    ScreenImage frame = readPixels();
    saveScreenshot("TextureEntityAtAProjectedPixel");
    EXPECT_EQ(litBounds(frame), (std::array<int, 4>{290, 116, 309, 125}));
    EXPECT_EQ(frame.count(RED), 20 * 10);

    // A camera moved since the update changes nothing until the frustum is updated again.
    OrthographicCamera camera(-512, 512, -384, 384, -10, 10);
    camera.setPosition(Vector(0, 0, 5));
    Camera::setCurrent(&camera);
    camera.setPosition(Vector(100, 0, 5));
    camera.apply();
    Camera::setCurrent(nullptr);
    display().clear();
    label.render();
    EXPECT_EQ(litBounds(readPixels()), (std::array<int, 4>{290, 116, 309, 125}));

    // Updated under the camera, the world point (300.3, 120.7) lands at (712.3, 263.3).
    Camera::setCurrent(&camera);
    frustum.update();
    Camera::setCurrent(nullptr);
    display().clear();
    label.render();
    EXPECT_EQ(litBounds(readPixels()), (std::array<int, 4>{702, 258, 721, 267}));
}

TEST_F(ScreenProjectedEntityTest, AMissingTextureIsTheRegistrysError) {
    TextureEntity label(Vector(300, 120, 0), Vector(20, 10), "tNone", &frustum);
    expectMissing([&] { label.render(); }, "tNone");
}

TEST_F(ScreenProjectedEntityTest, ATextKeepsItsOwnStylesAndIsCentredOnTheRoundedProjectedPixel) {
    video::test::registerBuiltInFont();
    // It ends in "t", a glyph whose ink is as wide as its advance but for the
    // blank column after every character, so the ink is centred as the text
    // is measured.
    const Text::Line line = {Text::Segment("Veltrane", Color::Green, 0, ""), Text::Segment(" Port")};
    TextEntity name(Vector(400.6f, 300.2f, 0), Text(line), &frustum);
    const Text text = name.getText();
    ASSERT_EQ(text.getLines().size(), 1u);
    const Text::Line& styled = text.getLines().front();
    ASSERT_EQ(styled.size(), 2u);
    EXPECT_EQ(styled.front().getColor(), Color::Green);
    EXPECT_EQ(styled.back().getColor(), Color::White);
    for (const Text::Segment& segment : styled) {
        EXPECT_EQ(segment.getSize(), 16);
        EXPECT_EQ(segment.getFont(), "fntZeroThrees");
    }

    display().clear();
    name.render();
    const ScreenImage frame = readPixels();
    saveScreenshot("TextEntityAtAProjectedPixel");
    const std::array<int, 4> bounds = litBounds(frame);
    EXPECT_NEAR((bounds[0] + bounds[2]) / 2.0, 401, 1);
    EXPECT_NEAR((bounds[1] + bounds[3]) / 2.0, 300, 4);
    // "Veltrane" in green from the first lit column, whose ink starts at the pen, then " Port" in white.
    const int split = bounds[0] + static_cast<int>(Text(styled.front()).getWidth());
    const Inks left = inksBetween(frame, bounds[0], split - 1);
    const Inks right = inksBetween(frame, split, bounds[2]);
    EXPECT_GT(left.green, 0);
    EXPECT_EQ(left.white, 0);
    EXPECT_GT(right.white, 0);
    EXPECT_EQ(right.green, 0);
}

}  // namespace
}  // namespace nuvra::scene::test
