#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/ManualTicks.h"
#include "Support/ScreenImage.h"
#include "Veltrane/Client/Core/Splash.h"

namespace veltrane::client::core {
namespace {

using nuvra::core::Singleton;
using veltrane::test::Pixel;
using veltrane::test::PNGLayout;
using veltrane::test::ScreenImage;

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 1024;
constexpr int LOGO_WIDTH = 64;
constexpr int LOGO_HEIGHT = 32;
constexpr int DOT = 16;
// Where the logo's top-left corner lands: the middle of the screen less half the logo.
constexpr int LOGO_LEFT = (WIDTH - LOGO_WIDTH) / 2;
constexpr int LOGO_TOP = (HEIGHT - LOGO_HEIGHT) / 2;
const Pixel LOGO_COLOUR{200, 40, 40};
const std::uint8_t DONE = 204;
const std::uint8_t PENDING = 51;

// The splash on a 1280 x 1024 window over an installation whose data holds
// a red 64 x 32 logo and a white 16 x 16 dot, with the holds driven by the
// test's clock.
class SplashTest : public nuvra::video::test::InstalledResourceTest {
protected:
    void SetUp() override {
        InstalledResourceTest::SetUp();
        writeFlat("Data/Textures/NuvraStudiosLogo.png", LOGO_WIDTH, LOGO_HEIGHT, LOGO_COLOUR);
        writeFlat("Data/Textures/LoadingDot.png", DOT, DOT, Pixel{255, 255, 255});
        display().setMode("1280x1024x24");
        // The first frame after a change of size may still have the old one.
        display().swapBuffers();
    }

    void writeFlat(const std::string& relative, int width, int height, const Pixel& colour) const {
        std::vector<std::uint8_t> samples;
        for (int i = 0; i < width * height; ++i) {
            samples.insert(samples.end(), {colour.red, colour.green, colour.blue});
        }
        writeImage(relative, width, height, PNGLayout::RGB, samples);
    }

    // What the window shows after the splash's frame was presented.
    ScreenImage rendered(unsigned int step) {
        splash().render(step);
        return screen().captureScreen();
    }

    static Splash& splash() { return Singleton<Splash>::getInstance(); }

    // The three dots along the bottom edge, each lit or dim, and nothing to their right.
    static void expectDots(const ScreenImage& shown, const std::vector<std::uint8_t>& greys) {
        for (std::size_t dot = 0; dot < greys.size(); ++dot) {
            const int left = static_cast<int>(dot) * DOT;
            for (const auto& [x, y] :
                 {std::pair{left, HEIGHT - DOT}, std::pair{left + DOT - 1, HEIGHT - 1}}) {
                const Pixel pixel = shown.at(x, y);
                EXPECT_NEAR(pixel.red, greys[dot], 1) << "dot " << dot << " at " << x << ", " << y;
                EXPECT_EQ(pixel.red, pixel.green);
                EXPECT_EQ(pixel.red, pixel.blue);
            }
        }
        const int right = static_cast<int>(greys.size()) * DOT;
        EXPECT_EQ(shown.count(Pixel{}, right, HEIGHT - DOT, WIDTH - right, DOT), (WIDTH - right) * DOT);
        // Nothing of the dots above the bottom row of the screen.
        EXPECT_EQ(shown.at(0, HEIGHT - DOT - 1), Pixel{});
    }

    static void expectWhiteColour() {
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4), (std::vector<GLfloat>{1, 1, 1, 1}));
    }

    ManualTicks ticks;
};

TEST_F(SplashTest, TheFirstStepShowsTheLogoInTheMiddleAndThreeDimDotsAndHoldsHalfASecond) {
    const ScreenImage shown = rendered(0);
    shown.savePNG(veltrane::test::screenshotPath("SplashFirstStep"));
    EXPECT_EQ(shown.at(LOGO_LEFT, LOGO_TOP), LOGO_COLOUR);
    EXPECT_EQ(shown.at(LOGO_LEFT + LOGO_WIDTH - 1, LOGO_TOP + LOGO_HEIGHT - 1), LOGO_COLOUR);
    EXPECT_EQ(shown.count(LOGO_COLOUR), LOGO_WIDTH * LOGO_HEIGHT);
    EXPECT_EQ(shown.at(LOGO_LEFT - 1, LOGO_TOP - 1), Pixel{});
    EXPECT_EQ(shown.at(LOGO_LEFT + LOGO_WIDTH, LOGO_TOP + LOGO_HEIGHT), Pixel{});
    expectDots(shown, {PENDING, PENDING, PENDING});
    EXPECT_EQ(ticks.getSleptTime(), 500u);
    expectWhiteColour();
}

TEST_F(SplashTest, AStepBetweenLightsTheDotsBeforeItWithoutHoldingAndTheLastHoldsAgain) {
    expectDots(rendered(2), {DONE, DONE, PENDING});
    EXPECT_EQ(ticks.getSleptTime(), 0u);
    expectWhiteColour();
    expectDots(rendered(3), {DONE, DONE, DONE});
    EXPECT_EQ(ticks.getSleptTime(), 500u);
    // A step beyond the count lights them all and holds as the last one does.
    expectDots(rendered(5), {DONE, DONE, DONE});
    EXPECT_EQ(ticks.getSleptTime(), 1000u);
}

TEST_F(SplashTest, WithoutTheLogoOnlyTheDotsAreDrawnOnAClearedScreen) {
    rendered(0);
    splash().setLogoShown(false);
    const ScreenImage shown = rendered(1);
    shown.savePNG(veltrane::test::screenshotPath("SplashWithoutLogo"));
    expectDots(shown, {DONE, PENDING, PENDING});
    EXPECT_EQ(shown.count(Pixel{}), WIDTH * HEIGHT - 3 * DOT * DOT);
}

TEST_F(SplashTest, MoreStepsMakeMoreDots) {
    splash().setStepCount(5);
    expectDots(rendered(4), {DONE, DONE, DONE, DONE, PENDING});
    EXPECT_EQ(ticks.getSleptTime(), 0u);
}

TEST_F(SplashTest, ItsPicturesComeFromTheDataEvenWhenTheModDataHoldsTheSameNames) {
    writeFlat("ModData/Textures/NuvraStudiosLogo.png", 8, 8, Pixel{0, 0, 255});
    writeFlat("ModData/Textures/LoadingDot.png", 4, 4, Pixel{0, 255, 0});
    nuvra::video::TextureManager& textures = Singleton<nuvra::video::TextureManager>::getInstance();
    textures.add("tLoadingDot",
                 new nuvra::video::Texture("tLoadingDot", path("ModData/Textures/LoadingDot.png")));
    splash();
    // Read after the splash was made, as the client's resource step does.
    textures.addDirectory("../ModData/Textures/");
    textures.addDirectory("../Data/Textures/");
    EXPECT_EQ(textures.get("tNuvraStudiosLogo").getSize(),
              nuvra::core::Vector(LOGO_WIDTH, LOGO_HEIGHT, 0, 1));
    EXPECT_EQ(textures.get("tLoadingDot").getSize(), nuvra::core::Vector(DOT, DOT, 0, 1));
    expectDots(rendered(1), {DONE, PENDING, PENDING});
}

TEST_F(SplashTest, APictureMissingWhenTheFrameIsDrawnIsTheManagersError) {
    splash();
    Singleton<nuvra::video::TextureManager>::getInstance().remove("tLoadingDot");
    EXPECT_NE(failureOf([] { splash().render(1); }).find("\"tLoadingDot\" does not exist."),
              std::string::npos);
}

}  // namespace
}  // namespace veltrane::client::core
