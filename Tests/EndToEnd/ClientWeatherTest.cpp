#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "ClientUnderTest.h"
#include "ScreenWaits.h"
#include "Support/PrivateXServer.h"
#include "Support/ScreenImage.h"
#include "Support/TestLock.h"
#include "Veltrane/Shared/World/World.h"
#include "WorldProbe.h"
#include "WorldScreenEntry.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;

// The ground between the panels of the world screen at 1280 x 1024: right of
// the operations panel, left of the players, events and map panels, below
// the top row and above the chat.
constexpr int GROUND_X = 290;
constexpr int GROUND_Y = 35;
constexpr int GROUND_WIDTH = 760;
constexpr int GROUND_HEIGHT = 730;

// The client plays single player full screen with the weather on, its local
// server making arctic worlds; the game port 5121 and the registry's server
// slot are the machine's, so the test holds both alone. A player who knows
// the game: neither the introduction nor a tip opens over the world.
class ClientWeatherTest : public ::testing::Test {
protected:
    static ClientSetup arcticServer() {
        ClientSetup setup;
        setup.sharesRegistry = false;
        setup.prepare = [](const InstallationTree& tree) {
            // The custom rule set keeps the climate the file chooses; a small world loads quickly.
            tree.writeFile("Config/VeltraneServer.cfg", "wRuleSet = 3\nwClimate = 0\nwSize = 0\n");
        };
        return setup;
    }

    TestLock gamePort{"game-port-5121"};
    TestLock registry{ClientUnderTest::REGISTRY_LOCK};
    PrivateXServer screen;
    ClientUnderTest client{screen,
                           worldFullScreenWithWeather() + ClientUnderTest::PLAIN_WORLD +
                               "pFirstGame = 0\ngPopupTips = 0\ngGrid = 0\n",
                           {},
                           {},
                           arcticServer()};
};

TEST_F(ClientWeatherTest, SnowFallsOverTheGroundOfAnArcticWorldWhileTheCameraStandsStill) {
    enterTheWorldFullScreen(client, screen);
    ASSERT_FALSE(HasFatalFailure());
    // The pointer rests over the players panel, where it scrolls nothing; the
    // curtain has lifted once the panel's title shows in full.
    ASSERT_TRUE(client.movePointer(1165, 150));
    ASSERT_TRUE(eventually([&] { return showsTitleInFull(screen.captureScreen(), 1055, 45, 220); }))
        << client.readLog();
    WorldProbe probe(5121);
    ASSERT_TRUE(probe.watch("Probe"));
    // Its departure would end the game while the test takes the client's pictures.
    probe.keepListening();
    ASSERT_EQ(probe.getWorld().getClimate(true), 0u);

    std::optional<ScreenImage> first = takeScreenshot(client, 1);
    ASSERT_TRUE(first) << client.readLog();
    std::this_thread::sleep_for(1s);
    std::optional<ScreenImage> second = takeScreenshot(client, 2);
    ASSERT_TRUE(second) << client.readLog();
    first->savePNG(screenshotPath("ClientSnowFirst"));
    second->savePNG(screenshotPath("ClientSnowSecond"));
    // Flakes moved over the ground, and nothing else did: the camera stood still.
    const long changed = countChanged(*first, *second, GROUND_X, GROUND_Y, GROUND_WIDTH, GROUND_HEIGHT);
    EXPECT_GT(changed, 10);
    EXPECT_LT(changed, area(GROUND_WIDTH, GROUND_HEIGHT) / 50);
    EXPECT_EQ(client.readLog().find(": Error: "), std::string::npos) << client.readLog();
}

}  // namespace
}  // namespace veltrane::test
