#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Nuvra/Video/Tests/Support/InstalledResourceTest.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Support/ManualTicks.h"
#include "Support/ScreenImage.h"
#include "Veltrane/Client/Game/Game.h"

namespace veltrane::client::game {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using veltrane::test::Pixel;
using veltrane::test::ScreenImage;

class ResourceStepUnderTest : public Game {
public:
    using Game::initResources;
};

// Test time whose every hold on the main thread looks at what is on the
// screen and in the log at that moment; the mixer's music thread sleeps too.
class WatchedHolds : public ManualTicks {
public:
    explicit WatchedHolds(std::function<void()> watch) : watch(std::move(watch)) {}
    void delay(unsigned int milliseconds) override {
        if (std::this_thread::get_id() == mainThread) {
            watch();
        }
        ManualTicks::delay(milliseconds);
    }

private:
    std::function<void()> watch;
    std::thread::id mainThread = std::this_thread::get_id();
};

// The resource step in an installation with the game's own splash pictures
// and a mod whose pictures of the same names are of other sizes.
class SplashStepTest : public nuvra::video::test::InstalledResourceTest {
protected:
    void SetUp() override {
        // The sound and music managers open the mixer: never real sound hardware.
        setenv("ALSOFT_DRIVERS", "null", 1);
        InstalledResourceTest::SetUp();
        for (const char* picture : {"NuvraStudiosLogo.png", "LoadingDot.png"}) {
            std::filesystem::copy_file(test::sourcePath(std::string("Data/Textures/") + picture),
                                       path(std::string("Data/Textures/") + picture));
            writeImage(std::string("ModData/Textures/") + picture, 2, 2, veltrane::test::PNGLayout::RGB,
                       std::vector<std::uint8_t>(12, 255));
        }
    }

    struct Hold {
        ScreenImage shown;
        std::vector<std::string> stepsLogged;
    };

    void watch() {
        Hold hold{screen().captureScreen(), {}};
        for (const std::string& line : getLogLines()) {
            if (line.find("Initializing ") != std::string::npos) {
                hold.stepsLogged.push_back(line.substr(line.find("Initializing ")));
            }
        }
        holds.push_back(hold);
    }

    std::vector<Hold> holds;
    WatchedHolds ticks{[this] { watch(); }};
    ResourceStepUnderTest game;
};

TEST_F(SplashStepTest, TheSplashIsOnScreenBeforeAnyResourceLoadsAndItsPicturesAreTheDatasOwn) {
    game.initResources();
    ASSERT_EQ(holds.size(), 2u);
    const Hold& first = holds.front();
    first.shown.savePNG(veltrane::test::screenshotPath("ClientStartUpSplash"));
    EXPECT_TRUE(first.stepsLogged.empty()) << testing::PrintToString(first.stepsLogged);
    // The logo of the data, 256 x 128 in the middle of the 640 x 480 window, and three dim dots.
    EXPECT_LT(first.shown.count(Pixel{}, 192, 176, 256, 128), 256 * 128);
    EXPECT_EQ(first.shown.count(Pixel{}, 0, 0, 640, 176), 640 * 176);
    EXPECT_LT(first.shown.count(Pixel{}, 0, 472, 24, 8), 24 * 8);
    // The last frame stays while the step is done with every kind of resource.
    EXPECT_EQ(holds.back().stepsLogged.back(), "Initializing heightfields...");
    const nuvra::video::TextureManager& textures = Singleton<nuvra::video::TextureManager>::getInstance();
    EXPECT_EQ(textures.get("tNuvraStudiosLogo").getSize(), Vector(256, 128, 0, 1));
    EXPECT_EQ(textures.get("tLoadingDot").getSize(), Vector(8, 8, 0, 1));
}

}  // namespace
}  // namespace veltrane::client::game
