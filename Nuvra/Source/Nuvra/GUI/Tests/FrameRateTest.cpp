/*
 * Runs a root through simulated passes and checks the frame-rate label that F12 toggles: its text,
 * colour, place and pixels. The key arrives as a real SDL event, while the second being counted is
 * made of the milliseconds handed to each update, so no test waits for it. Text and colour are
 * read from the label itself; the drawing is checked by counting pure-coloured pixels inside the
 * label's rectangle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Panel.h"
#include "Nuvra/GUI/Tests/GUIFixture.h"
#include "Nuvra/Video/FontManager.h"
#include "Nuvra/Video/Tests/Support/BuiltInFont.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"

namespace nuvra::gui::test {
namespace {

using core::Color;
using core::Singleton;
using core::Vector;
using veltrane::test::Pixel;
using Journal = std::vector<std::string>;

// The root with the game's own skins and fonts, the outline font of the
// frame-rate display among them.
class FrameRateTest : public GUIFixture {
protected:
    // Runs from the base SetUp, before the root exists, and does not call the base version, so the
    // cell test font is not registered here.
    void registerDefaultFont() override {
        video::test::registerBuiltInFont();
        Singleton<video::TextureManager>::getInstance().addDirectory(
            veltrane::test::sourcePath("Data/Textures/"));
        Singleton<video::FontManager>::getInstance().addDirectory(veltrane::test::sourcePath("Data/Fonts/"));
    }
    void SetUp() override {
        GUIFixture::SetUp();
        root = std::make_unique<InspectableGUI>(GUI::INPUT | GUI::RENDER);
    }
    void TearDown() override {
        // The root goes before the base fixture is torn down. Components on a test's stack are
        // gone by then, so their destructors still found a root to leave.
        root.reset();
        GUIFixture::TearDown();
    }

    void passes(int count, unsigned int elapsed) {
        for (int pass = 0; pass < count; ++pass) {
            root->update(elapsed);
        }
    }
    std::string shownText() const {
        // Until a first full second has been counted the label has no lines, and front() on an
        // empty list would be undefined.
        const auto& lines = root->fpsLabel->getText().getLines();
        return lines.empty() ? "" : lines.front().front().text;
    }
    void pressF12() { deliver(*root, key(SDL_KEYDOWN, SDLK_F12)); }

    std::unique_ptr<InspectableGUI> root;
};

TEST_F(FrameRateTest, F12ShowsThePassesOfTheLastSecondInRedYellowOrGreen) {
    Journal journal;
    ComponentProbe behind("behind", Vector(0, 0), Vector(1024, 768), &journal);
    root->add(&behind);
    EXPECT_FALSE(deliver(*root, key(SDL_KEYDOWN, SDLK_F12)));
    EXPECT_TRUE(root->isFPSShown());
    // Not consumed: the tree still gets the key.
    EXPECT_EQ(journal, Journal{"behind.input"});

    struct Case {
        int passes;
        unsigned int elapsed;
        std::string text;
        Color color;
    };
    // Each case first reaches 1000 ms on its last pass: 15 * 63 = 945 but 16 * 63 = 1008, 30 * 33
    // = 990 but 31 * 33 = 1023, and 9 * 100 = 900 but 10 * 100 = 1000 exactly.
    const Case cases[] = {
        {16, 63, "FPS: 16", Color(1, 1, 0, 1)},
        {31, 33, "FPS: 31", Color(0, 1, 0, 1)},
        {10, 100, "FPS: 10", Color(1, 0, 0, 1)},
    };
    std::string before;
    for (const Case& current : cases) {
        SCOPED_TRACE(current.text);
        // One pass short of the second, the label must still show the previous case's text, which
        // is empty for the first case.
        passes(current.passes - 1, current.elapsed);
        EXPECT_EQ(shownText(), before);
        passes(1, current.elapsed);
        EXPECT_EQ(shownText(), current.text);
        EXPECT_EQ(root->fpsLabel->getColor(), current.color);
        before = current.text;
    }
    EXPECT_EQ(root->fpsLabel->getFont(), "fntZeroThreesOutline");
    EXPECT_EQ(root->fpsLabel->getPosition(), Vector(5, 200));

    // In red, ringed in black, on a pane.
    Pane pane(Vector(0, 190), Vector(140, 40));
    root->add(&pane);
    root->render();
    const veltrane::test::ScreenImage frame = readPixels();
    saveScreenshot("FrameRateDisplay");
    EXPECT_GT(frame.count(Pixel{255, 0, 0}, 5, 200, 120, 20), 30);
    EXPECT_GT(frame.count(Pixel{0, 0, 0}, 5, 200, 120, 20), 30);

    // Hidden, it is not drawn.
    pressF12();
    EXPECT_FALSE(root->isFPSShown());
    root->render();
    EXPECT_EQ(readPixels().count(Pixel{255, 0, 0}, 5, 200, 120, 20), 0);
}

// Five passes count before hiding and ten after showing, which gives 15. Had the 500 ms before
// hiding been kept, the text would appear five passes after showing; had the hidden passes
// counted, it would read 20.
TEST_F(FrameRateTest, HidingAndShowingKeepsTheCountButRestartsTheSecond) {
    pressF12();
    passes(5, 100);
    pressF12();
    EXPECT_FALSE(root->isFPSShown());
    // Hidden passes are not counted.
    passes(5, 100);
    pressF12();
    passes(9, 100);
    EXPECT_EQ(shownText(), "");
    passes(1, 100);
    EXPECT_EQ(shownText(), "FPS: 15");
    EXPECT_EQ(root->fpsLabel->getColor(), Color(1, 1, 0, 1));
}

TEST_F(FrameRateTest, APanelTheFrameRateAndTheCursorAsAPlayerSeesThem) {
    Panel panel(Vector(200, 150), Vector(420, 260), "Settings");
    root->add(&panel);
    // The skin's arrow stands in for the client's own cursor.
    Image arrow(Vector(0, 0), Vector(16, 16), "tArrow");
    root->setCursor(&arrow, Vector(0, 0));
    root->setSoftwareCursor(true);
    pointAt(*root, 400, 300);
    pressF12();
    // 31 * 33 = 1023 ms completes a second, and 31 passes show in green, the colour counted below.
    passes(31, 33);
    ASSERT_EQ(shownText(), "FPS: 31");
    root->render();
    const veltrane::test::ScreenImage frame = readPixels();
    saveScreenshot("PanelFrameRateCursor");
    EXPECT_GT(frame.count(Pixel{0, 255, 0}, 5, 200, 120, 20), 30);
    EXPECT_EQ(arrow.getPosition(), Vector(400, 300));
}

}  // namespace
}  // namespace nuvra::gui::test
