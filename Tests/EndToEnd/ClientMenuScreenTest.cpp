/*
 * Runs the real client full screen on a private X server and checks its main menu by picture, by
 * screen shot and by sound. Each test starts its own client, waits for "Complete." in the log and
 * then polls the screen, a file or the captured audio until the expected state appears. Stopping
 * comes last, because the exit code has to be 0 as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ClientUnderTest.h"
#include "MenuPictures.h"
#include "PictureFile.h"
#include "ScreenWaits.h"
#include "Support/PrivateXServer.h"
#include "WaveOutput.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;

// Pixels of the rectangle for which the test holds.
long countPixels(const ScreenImage& picture, int x, int y, int width, int height,
                 const std::function<bool(const Pixel&)>& test) {
    // Nothing here clips the rectangle, so callers keep it inside the picture. The right and
    // bottom edges are excluded, and a width or height of 0 counts nothing.
    long count = 0;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            count += test(picture.at(column, row)) ? 1 : 0;
        }
    }
    return count;
}

// One pixel with all three channels above 64 is enough. The darkest channel decides, so greyish or
// white text counts while pure blue (0, 0, 255) does not. The strip covers columns 1075 to 1274
// and rows 1009 to 1018, which ties it to a 1280 x 1024 picture.
bool showsTheVersion(const ScreenImage& picture) {
    return countPixels(picture, 1075, 1009, 200, 10, [](const Pixel& pixel) {
               return std::min({pixel.red, pixel.green, pixel.blue}) > 64;
           }) > 0;
}

// The main menu's panel and the version label, as a player sees them.
bool showsTheMenus(const ScreenImage& picture) {
    return showsTheMainMenu(picture) && showsTheVersion(picture);
}

// The same in the client's screen shot, whose compression smears the frame's
// rim into the backdrop: the rim still shows bluish and far brighter than the
// line inside it, as nothing of the backdrop does.
bool showsTheMenusInTheShot(const ScreenImage& shot) {
    const std::array<double, 3> shares =
        frameShares(shot, MAIN_MENU.x, MAIN_MENU.y, MAIN_MENU.width, MAIN_MENU.height, FrameLook::FADED);
    // Each share must pass by itself: 0.9, 0.8 and 0.7 fail, although their mean is 0.8.
    return std::all_of(shares.begin(), shares.end(), [](double share) { return share >= 0.75; }) &&
           showsTheVersion(shot);
}

class ClientMenuScreenTest : public ::testing::Test {
protected:
    PrivateXServer screen;
    WaveOutput audio;
};

TEST_F(ClientMenuScreenTest, TheCurtainLiftsOffTheMainMenuAndTheVersionAndTheScreenShotShowsThem) {
    ClientUnderTest client(screen, ClientUnderTest::FULL_SCREEN);
    ASSERT_TRUE(client.waitForLog("Complete.\n")) << client.readLog();
    ASSERT_TRUE(eventually([&] { return showsTheMenus(screen.captureScreen()); })) << client.readLog();
    // Pressed once, and only after the menus show, since the shot is not taken again.
    ASSERT_TRUE(client.pressKeys("Print"));
    std::optional<ScreenImage> shot;
    ASSERT_TRUE(eventually([&] {
        const std::string file = "ScreenShots/Veltrane001.jpg";
        // An empty result from reading keeps the wait going, so the file's mere existence does not
        // end it.
        return client.getTree().exists(file) && (shot = readPicture(client.getTree().path(file)));
    })) << client.readLog();
    // Saved ahead of the checks, so the picture is there to look at when they fail.
    shot->savePNG(screenshotPath("ClientMenuScreen"));
    EXPECT_EQ(shot->getWidth(), 1280);
    EXPECT_EQ(shot->getHeight(), 1024);
    EXPECT_TRUE(showsTheMenusInTheShot(*shot));
    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.readLog();
}

TEST_F(ClientMenuScreenTest, TheMenuMusicIsHeardAtFullMusicVolume) {
    ClientUnderTest client(screen, ClientUnderTest::FULL_SCREEN + "aMusicVolume = 1\n", {},
                           audio.getEnvironment());
    ASSERT_TRUE(client.waitForLog("Complete.\n")) << client.readLog();
    EXPECT_TRUE(eventually([&] {
        const std::optional<float> peak = audio.getLoudest(0.5);
        // No peak yet counts as not heard and is polled again.
        return peak && *peak > 0.01f;
    })) << client.readLog();
    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.readLog();
}

TEST_F(ClientMenuScreenTest, TheMenusStaySilentWithoutMusicVolume) {
    ClientUnderTest client(screen, ClientUnderTest::FULL_SCREEN + "aMusicVolume = 0\n", {},
                           audio.getEnvironment());
    ASSERT_TRUE(client.waitForLog("Complete.\n")) << client.readLog();
    ASSERT_TRUE(eventually([&] { return showsTheMenus(screen.captureScreen()); })) << client.readLog();
    // Seconds of output heard, beyond the start-up, with the menus shown.
    std::optional<float> peak;
    // The wait ends on having a value, not on its loudness, so a single non-zero peak still
    // reaches the exact comparison and fails it.
    ASSERT_TRUE(eventually([&] { return (peak = audio.getLoudest(3)).has_value(); }));
    EXPECT_EQ(*peak, 0.0f);
    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.readLog();
}

}  // namespace
}  // namespace veltrane::test
