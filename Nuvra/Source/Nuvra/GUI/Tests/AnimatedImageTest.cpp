/*
 * Steps animated images through updates of chosen lengths, without a clock, and checks what each
 * update sends and leaves behind: events, time, blend and the sheet rectangles of the current and
 * next frame. The run helper turns a series of updates into a list with one entry for each, so the
 * tests can tell in which update an event came. The last test draws a two-colour sheet with the
 * animation shader and reads the cross-fade back from the screen.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/GUI/AnimatedImage.h"
#include "Nuvra/GUI/Tests/GUIFixture.h"
#include "Nuvra/GUI/Tests/WidgetTest.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"

namespace nuvra::gui::test {
namespace {

using core::Singleton;
using core::Vector;
using video::test::BLACK;
using Events = std::vector<std::string>;
using Coordinates = std::vector<float>;

// Makes the playback state public, which the tests compare after each update.
class InspectableAnimatedImage : public AnimatedImage {
public:
    using AnimatedImage::AnimatedImage;
    using AnimatedImage::blend;
    using AnimatedImage::currentFrameCoordinates;
    using AnimatedImage::frameCoordinates;
    using AnimatedImage::nextFrameCoordinates;
    using AnimatedImage::playing;
    using AnimatedImage::time;
};

// The sheet rectangle of frame column, row in a grid of the given frame size.
Coordinates rectangle(float u, float v, float width, float height) {
    // Four corners clockwise from the top left, as u, v pairs. The tests compare them exactly, so
    // the arguments must come out as the same floats the image computes.
    return {u, v, u + width, v, u + width, v + height, u, v + height};
}

class AnimatedImageTest : public WidgetTest {
protected:
    void SetUp() override {
        // The sound is only queued, but the mixer opens a device: never real sound hardware.
        setenv("ALSOFT_DRIVERS", "null", 1);
        // Comes second because a device opened before the variable is set would not heed it.
        WidgetTest::SetUp();
    }

    // Updates of the same length, the events of each joined by spaces.
    static Events run(AnimatedImage& image, EventLog& log, int updates, unsigned int elapsed) {
        // A silent update still adds an empty string, which keeps the index equal to the update's
        // number; two events in one update would read as "End Begin".
        Events passes;
        for (int update = 0; update < updates; ++update) {
            image.update(elapsed);
            std::string names;
            for (const std::string& name : log.take()) {
                names += (names.empty() ? "" : " ") + name;
            }
            passes.push_back(names);
        }
        return passes;
    }

    // Left half red, right half blue, with the game's animation shader.
    void addRedBlueSheet() {
        // Three bytes a pixel, row by row. Each half is one frame of a 2 x 1 grid, so a frame has
        // a single colour and any mixture must come from the shader.
        std::vector<std::uint8_t> samples;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x) {
                samples.insert(samples.end(),
                               {std::uint8_t(x < 16 ? 255 : 0), 0, std::uint8_t(x < 16 ? 0 : 255)});
            }
        }
        writeImage("Data/Textures/RedBlue.png", 32, 16, veltrane::test::PNGLayout::RGB, samples);
        Singleton<video::TextureManager>::getInstance().addDirectory("../Data/Textures/");
        video::ShaderManager& shaders = Singleton<video::ShaderManager>::getInstance();
        shaders.add(
            "glsAnimation",
            new video::Shader("glsAnimation", veltrane::test::sourcePath("Data/Shaders/Animation.gls")));
        shaders.get("glsAnimation").load();
    }
};

TEST_F(AnimatedImageTest, APassBeginsShowsEveryFrameMarksItsTimesAndEndsOneUpdateAfterTheLastFrame) {
    InspectableAnimatedImage image(Vector(10, 10), Vector(30, 30), "tFrames", 3, 1, 600);
    image.addMark(250);
    EventLog log;
    log.listenTo(image);

    image.update(100);
    EXPECT_EQ(log.take(), Events{"Begin"});
    EXPECT_EQ(image.time, 100u);
    // Three frames have two fades between them, 300 each in a pass of 600, so 100 is a third of
    // the first fade.
    EXPECT_NEAR(image.blend, 0.333, 1e-3);
    const float third = 1.0f / 3;
    EXPECT_EQ(image.currentFrameCoordinates, rectangle(0, 0, third, 1));
    EXPECT_EQ(image.nextFrameCoordinates, rectangle(third, 0, third, 1));

    // These updates run from 100 to 600. The mark at 250 comes with the third, which starts at
    // 300, not with the one that passes 250.
    EXPECT_EQ(run(image, log, 5, 100), (Events{"", "", "Mark", "", ""}));
    EXPECT_EQ(image.time, 600u);
    EXPECT_EQ(image.blend, 0);
    EXPECT_EQ(image.currentFrameCoordinates, rectangle(2 * third, 0, third, 1));
    // The last frame has none to fade into, so it stands for both.
    EXPECT_EQ(image.nextFrameCoordinates, image.currentFrameCoordinates);

    // Every pass sends each mark again, once.
    EXPECT_EQ(run(image, log, 6, 100), (Events{"End", "Begin", "", "", "Mark", ""}));
    // The update that sends "End" only puts the time back to 0; the five after it add 100 each.
    EXPECT_EQ(image.time, 500u);

    // Frames go row by row.
    InspectableAnimatedImage grid(Vector(0, 0), Vector(8, 8), "tFrames", 4, 2, 1000);
    // In four columns, frame 5 is column 1 of row 1, which starts a quarter across and half way
    // down.
    EXPECT_EQ(grid.frameCoordinates(5), rectangle(0.25f, 0.5f, 0.25f, 0.5f));
}

TEST_F(AnimatedImageTest, WithoutLoopingTheImageStopsAfterItsEnd) {
    InspectableAnimatedImage image(Vector(10, 10), Vector(30, 30), "tFrames", 3, 1, 600);
    image.setLooping(false);
    EventLog log;
    log.listenTo(image);
    // Six updates fill the pass, the seventh ends it, and the rest do nothing.
    EXPECT_EQ(run(image, log, 9, 100), (Events{"Begin", "", "", "", "", "", "End", "", ""}));
    EXPECT_FALSE(image.playing);
    EXPECT_EQ(image.time, 0u);

    // A pass of no length ends at every update, without looping only once.
    AnimatedImage instant(Vector(10, 10), Vector(30, 30), "tFrames", 3, 1, 0);
    log.listenTo(instant);
    // A pass of no length sends no "Begin".
    EXPECT_EQ(run(instant, log, 2, 100), (Events{"End", "End"}));
    instant.setLooping(false);
    EXPECT_EQ(run(instant, log, 2, 100), (Events{"End", ""}));
}

TEST_F(AnimatedImageTest, AStartDelayRunsDownFirstAndThenTheWholeUpdateCounts) {
    InspectableAnimatedImage image(Vector(10, 10), Vector(30, 30), "tFrames", 3, 1, 600);
    image.setDelay(150);
    EventLog log;
    log.listenTo(image);
    EXPECT_EQ(run(image, log, 1, 100), Events{""});
    EXPECT_EQ(image.getDelay(), 50u);
    EXPECT_EQ(image.time, 0u);
    // Only 50 of the delay was left, yet the image's time becomes 100 rather than 50: what the
    // delay uses up is not taken off the update.
    EXPECT_EQ(run(image, log, 1, 100), Events{"Begin"});
    EXPECT_EQ(image.getDelay(), 0u);
    EXPECT_EQ(image.time, 100u);
}

TEST_F(AnimatedImageTest, ThePassSoundIsQueuedInTheMasterGroupOnlyWhileTheImageIsOnTheScreen) {
    AnimatedImage shown(Vector(10, 10), Vector(30, 30), "tFrames", 3, 1, 600);
    AnimatedImage away(Vector(2000, 2000), Vector(30, 30), "tFrames", 3, 1, 600);
    shown.setSound("sTick");
    away.setSound("sTick");
    EventLog log;
    log.listenTo(away, "away");
    const audio::Mixer& mixer = Singleton<audio::Mixer>::getInstance();

    // Far outside the screen, the image still plays and sends its events, but queues no sound.
    away.update(100);
    EXPECT_EQ(log.take(), Events{"away:Begin"});
    EXPECT_TRUE(mixer.getSounds().empty());

    shown.update(100);
    // A second update within the same pass must not queue the sound again.
    shown.update(100);
    ASSERT_EQ(mixer.getSounds().size(), 1u);
    EXPECT_EQ(mixer.getSounds().front().name, "sTick");
    EXPECT_EQ(mixer.getSounds().front().group, "");
}

TEST_F(AnimatedImageTest, TheShaderCrossFadesTheCurrentFrameIntoTheNext) {
    addRedBlueSheet();
    InspectableAnimatedImage image(Vector(100, 100), Vector(64, 64), "tRedBlue", 2, 1, 1000);
    // Nothing is chosen before the first update.
    clear();
    image.render();
    EXPECT_EQ(readPixels().count(BLACK), 640L * 480);

    image.update(500);
    // Two frames have one fade, as long as the whole pass, so 500 of 1000 is half.
    ASSERT_EQ(image.blend, 0.5f);
    clear();
    image.render();
    // The middle of the image, 32 pixels in from its corner at 100, where half of 255 is left of
    // both red and blue.
    const veltrane::test::Pixel centre = readPixels().at(132, 132);
    EXPECT_NEAR(centre.red, 128, 3);
    EXPECT_EQ(centre.green, 0);
    EXPECT_NEAR(centre.blue, 128, 3);
    // Exactly the image's square is drawn, not a pixel beside it.
    EXPECT_EQ(readPixels().count(BLACK), 640L * 480 - 64 * 64);
    expectCleanState();
    saveScreenshot("AnimatedImageCrossFade");

    // A delay given to an image already under way hides it again.
    image.setDelay(300);
    clear();
    image.render();
    EXPECT_EQ(readPixels().count(BLACK), 640L * 480);
}

}  // namespace
}  // namespace nuvra::gui::test
