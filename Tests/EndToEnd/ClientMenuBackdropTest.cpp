#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "ClientUnderTest.h"
#include "ScreenWaits.h"
#include "Support/PrivateXServer.h"
#include "Support/ScreenImage.h"
#include "Support/TestLock.h"
#include "WorldScreenEntry.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;

constexpr int WINDOW_WIDTH = 1024;
constexpr int WINDOW_HEIGHT = 768;
// The logo's centre, 252 above the middle of the window.
constexpr int LOGO_X = WINDOW_WIDTH / 2;
constexpr int LOGO_Y = WINDOW_HEIGHT / 2 - 252;
// The in-game menu, 200 x 175, in the middle of the window.
constexpr int GAME_MENU_X = (WINDOW_WIDTH - 200) / 2;
constexpr int GAME_MENU_Y = (WINDOW_HEIGHT - 175 + 1) / 2;
// Left of the planet and the panels, below the smoke: only the sky.
const ViewRectangle SKY{0, 560, 200, 200};
// Left of the emblem's wing, where only the smoke grows over the sky.
const ViewRectangle SMOKE{130, 40, 110, 180};

// The title's letters, light grey, about the logo's centre.
long countTitleTexels(const ScreenImage& picture) {
    long count = 0;
    for (int y = LOGO_Y - 40; y < LOGO_Y + 40; ++y) {
        for (int x = LOGO_X - 220; x < LOGO_X + 220; ++x) {
            const Pixel pixel = picture.at(x, y);
            const int high = std::max({pixel.red, pixel.green, pixel.blue});
            const int low = std::min({pixel.red, pixel.green, pixel.blue});
            count += low > 150 && high - low < 40 ? 1 : 0;
        }
    }
    return count;
}

bool showsTheLogo(const ScreenImage& picture) { return countTitleTexels(picture) > 1500; }

// The darkest and the brightest pixel of the rectangle differ by that much.
int brightnessRange(const ScreenImage& picture, const ViewRectangle& area) {
    int darkest = 255 * 3;
    int brightest = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const Pixel pixel = picture.at(x, y);
            const int brightness = pixel.red + pixel.green + pixel.blue;
            darkest = std::min(darkest, brightness);
            brightest = std::max(brightest, brightness);
        }
    }
    return brightest - darkest;
}

long countChangedIn(const ScreenImage& before, const ScreenImage& after, const ViewRectangle& area) {
    return countChanged(before, after, area.x, area.y, area.width, area.height);
}

// The client in a 1024 x 768 window with the bloom on, the world's heavier
// layers off; it plays single player, so it holds the game port and the
// registry's server slot alone.
class ClientMenuBackdropTest : public ::testing::Test {
protected:
    static ClientSetup ownRegistry() {
        ClientSetup setup;
        setup.sharesRegistry = false;
        return setup;
    }
    ScreenImage window() const { return windowOf(screen.captureScreen(), frame); }

    TestLock gamePort{"game-port-5121"};
    TestLock registry{ClientUnderTest::REGISTRY_LOCK};
    PrivateXServer screen;
    ClientUnderTest client{
        screen,
        "vFullScreen = 0\nvWindowDisplayMode = 1024x768x32\n" + ClientUnderTest::PLAIN_FILTERING +
            "pFirstGame = 0\ngPopupTips = 0\nvBloom = 1\nvDesaturation = 0\nvVegetation = 0\n"
            "vEnvironmentalEffects = 0\nvShadows = 0\n",
        {},
        {},
        ownRegistry()};
    PrivateXServer::WindowFrame frame;
};

TEST_F(ClientMenuBackdropTest, TheMenusShowTheLogoOverAMovingSkyAndAgainAfterAGameWasLeft) {
    ASSERT_TRUE(client.waitForLog("Complete.\n")) << client.readLog();
    const std::optional<PrivateXServer::WindowFrame> found = client.waitForWindow("Veltrane");
    ASSERT_TRUE(found);
    frame = *found;
    ASSERT_EQ(frame.width, WINDOW_WIDTH);
    ASSERT_EQ(frame.height, WINDOW_HEIGHT);
    ASSERT_TRUE(eventually([&] { return showsTheLogo(window()); })) << client.readLog();
    std::optional<ScreenImage> menu = takeFirstScreenshot(client);
    ASSERT_TRUE(menu) << client.readLog();
    menu->savePNG(screenshotPath("ClientMenuBackdrop"));
    EXPECT_EQ(menu->getWidth(), WINDOW_WIDTH);
    EXPECT_GT(countTitleTexels(*menu), 1500);
    EXPECT_GT(brightnessRange(*menu, SKY), 150);

    // A second apart, the sky and the smoke have moved.
    const ScreenImage first = window();
    std::this_thread::sleep_for(1s);
    const ScreenImage second = window();
    first.savePNG(screenshotPath("ClientMenuBackdropFirst"));
    second.savePNG(screenshotPath("ClientMenuBackdropSecond"));
    EXPECT_GT(countChangedIn(first, second, SKY), 20);
    EXPECT_GT(countChangedIn(first, second, SMOKE), 20);

    ASSERT_TRUE(openTheSinglePlayerLobby(
        client, [&] { return window(); }, WINDOW_WIDTH, WINDOW_HEIGHT))
        << client.readLog();
    const ScreenImage lobby = window();
    ASSERT_TRUE(client.click(frame.x + lobbyReadyX(WINDOW_WIDTH), frame.y + lobbyReadyY(WINDOW_HEIGHT)));
    // The world screen: its top row of buttons and labels over the world, where the logo stood.
    ASSERT_TRUE(eventually(
        [&] {
            const ScreenImage shown = window();
            return !showsTheLogo(shown) &&
                   countChanged(lobby, shown, lobbyLeft(WINDOW_WIDTH), lobbyTop(WINDOW_HEIGHT), LOBBY_WIDTH,
                                LOBBY_HEIGHT) > area(LOBBY_WIDTH, LOBBY_HEIGHT) / 2 &&
                   countLit(shown, CHAT_LOG_X, chatLogY(WINDOW_HEIGHT) + RECIPIENTS_OFFSET, 130, 20) > 0;
        },
        180s))
        << client.readLog();

    // Once the curtain has lifted off the world screen: the players panel's title at the top right in full.
    ASSERT_TRUE(client.movePointer(frame.x + WINDOW_WIDTH - 115, frame.y + 120));
    ASSERT_TRUE(eventually([&] { return showsTitleInFull(window(), WINDOW_WIDTH - 225, 45, 220); }, 180s))
        << client.readLog();
    window().savePNG(screenshotPath("ClientMenuBackdropInTheGame"));
    // The menu's Leave, and Return for OK in the question it asks.
    ASSERT_TRUE(client.pressKeys("Escape"));
    ASSERT_TRUE(eventually([&] { return showsTitleInFull(window(), GAME_MENU_X, GAME_MENU_Y, 200); }))
        << client.readLog();
    window().savePNG(screenshotPath("ClientMenuBackdropGameMenu"));
    ASSERT_TRUE(client.pressKeys("l"));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(client.pressKeys("Return"));
    ASSERT_TRUE(eventually([&] { return showsTheLogo(window()); }, 120s)) << client.readLog();
    std::optional<ScreenImage> again = takeScreenshot(client, 2);
    ASSERT_TRUE(again) << client.readLog();
    again->savePNG(screenshotPath("ClientMenuBackdropAfterTheGame"));
    EXPECT_GT(countTitleTexels(*again), 1500);
    EXPECT_EQ(client.readLog().find(": Error: "), std::string::npos) << client.readLog();
    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.readLog();
}

}  // namespace
}  // namespace veltrane::test
