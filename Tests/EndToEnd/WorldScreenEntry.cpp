/*
 * Brings the client from its main menu to the world screen by keys and clicks, and judges each
 * stage by what the screen, the log or a saved picture shows. enterTheWorldFullScreen goes through
 * openTheSinglePlayerLobby; waitForTheLaidOutWorld then gives a picture fit to compare. The
 * rectangle functions tell which pixels show the world and not a panel over it. Screenshots are
 * found by their running number, so a test has to keep count of those it has taken.
 */
#include "WorldScreenEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "MenuPictures.h"
#include "PictureFile.h"
#include "Support/ChildProcess.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::test {

using namespace std::chrono_literals;

bool showsTheLobbyInAWindow(const ScreenImage& shown, int windowWidth, int windowHeight) {
    return showsPanel(shown, lobbyLeft(windowWidth), lobbyTop(windowHeight), LOBBY_WIDTH, LOBBY_HEIGHT);
}

MeanColour meanColour(const ScreenImage& picture, const ViewRectangle& area) {
    // The sums start at zero and are divided at the end. The area must hold at least one pixel: an
    // empty one divides zero by zero and yields NaN.
    MeanColour mean;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const Pixel pixel = picture.at(x, y);
            mean.red += pixel.red;
            mean.green += pixel.green;
            mean.blue += pixel.blue;
        }
    }
    const double count = static_cast<double>(area.width) * area.height;
    return {mean.red / count, mean.green / count, mean.blue / count};
}

std::string worldFullScreenWithWeather() { return ClientUnderTest::FULL_SCREEN; }

std::string worldFullScreen() {
    return worldFullScreenWithWeather() + "vEnvironmentalEffects = 0\n" + ClientUnderTest::PLAIN_WORLD;
}

bool showsTheMainMenuInAWindow(const ScreenImage& shown, int windowWidth, int windowHeight) {
    constexpr int MENU_WIDTH = 200;
    constexpr int MENU_HEIGHT = 205;
    // In a window of 1000 x 800 the frame starts at (400, 328) and ends at y = 533, so its middle
    // lies about 30 below the window's.
    return showsPanel(shown, windowWidth / 2 - MENU_WIDTH / 2, windowHeight / 2 - 72, MENU_WIDTH,
                      MENU_HEIGHT);
}

bool openTheSinglePlayerLobby(ClientUnderTest& client, const std::function<ScreenImage()>& window,
                              int windowWidth, int windowHeight) {
    // Keys pressed while the loading splash still shows reach no menu.
    if (!eventually([&] { return showsTheMainMenuInAWindow(window(), windowWidth, windowHeight); }) ||
        !client.pressKeys("s") ||
        !waitForFileText(client.getTree().path("Logs/VeltraneServer.log"), "is an administrator.\n", 60s) ||
        !eventually([&] { return showsTheLobbyInAWindow(window(), windowWidth, windowHeight); })) {
        return false;
    }
    // The lobby has faded in once the main menu has faded out beneath it.
    std::this_thread::sleep_for(1s);
    return true;
}

// The ASSERT macros return from this function alone, so a caller has to check for a fatal failure
// itself before it goes on.
void enterTheWorldFullScreen(ClientUnderTest& client, const PrivateXServer& screen) {
    ASSERT_TRUE(client.waitForLog("Complete.\n")) << client.readLog();
    ASSERT_TRUE(client.waitForWindow("Veltrane"));
    ASSERT_TRUE(openTheSinglePlayerLobby(
        client, [&] { return screen.captureScreen(); }, PrivateXServer::WIDTH, PrivateXServer::HEIGHT))
        << client.readLog();
    // Taken before the click, as the picture the world is compared with.
    const ScreenImage lobby = screen.captureScreen();
    ASSERT_TRUE(client.click(lobbyReadyX(PrivateXServer::WIDTH), lobbyReadyY(PrivateXServer::HEIGHT)));
    ASSERT_TRUE(eventually([&] {
        const ScreenImage shown = screen.captureScreen();
        // More than half of the lobby's 261375 pixels must differ, so a change to a button or a
        // line of text is not enough. The chat and the players panel are looked for as well,
        // because the lobby's disappearance alone does not prove that the world screen came.
        return countChanged(lobby, shown, lobbyLeft(PrivateXServer::WIDTH), lobbyTop(PrivateXServer::HEIGHT),
                            LOBBY_WIDTH, LOBBY_HEIGHT) > area(LOBBY_WIDTH, LOBBY_HEIGHT) / 2 &&
               countLit(shown, CHAT_LOG_X, chatLogY(PrivateXServer::HEIGHT) + RECIPIENTS_OFFSET, 130, 20) >
                   0 &&
               !showsNoPanel(shown, PLAYERS_PANEL);
    })) << client.readLog();
}

std::vector<ViewRectangle> worldScreenPanels(int windowWidth, int windowHeight) {
    // Each entry is x, y, width and height, with the right and bottom panels measured from the far
    // edges. At a height of 1024 the events panel covers 519 to 764 and the map panel 769 to 979,
    // which leaves 5 between them and 15 above the bottom row at 994.
    return {
        {0, 0, windowWidth, 30},
        {5, 45, 276, 93},
        {windowWidth - 225, 45, 220, 165},
        {windowWidth - 225, windowHeight - 210 - 245 - 50, 220, 245},
        {windowWidth - 225, windowHeight - 210 - 45, 220, 210},
        {5, windowHeight - 210 - 45, 400, 210},
        {0, windowHeight - 30, windowWidth, 30},
    };
}

bool showsTheWorld(const ViewRectangle& rectangle, int windowWidth, int windowHeight) {
    const std::vector<ViewRectangle> panels = worldScreenPanels(windowWidth, windowHeight);
    // Touching is allowed: a rectangle that starts at y = 30 is clear of the top row, which covers
    // 0 to 29.
    return rectangle.x >= 0 && rectangle.y >= 0 && rectangle.x + rectangle.width <= windowWidth &&
           rectangle.y + rectangle.height <= windowHeight &&
           std::none_of(panels.begin(), panels.end(),
                        [&](const ViewRectangle& panel) { return panel.overlaps(rectangle); });
}

ViewRectangle around(const nuvra::core::Vector& pixel, int width, int height) {
    // Rounds to the nearest pixel before halving the size: x = 640.4 with width 128 starts at 576.
    return {static_cast<int>(std::lround(pixel.getX())) - width / 2,
            static_cast<int>(std::lround(pixel.getY())) - height / 2, width, height};
}

nuvra::core::Vector labelAnchor(const shared::world::World& world,
                                const shared::world::Territory& settlement) {
    // The 0.4 is taken off in map rows, before the conversion to world units; the 24 is added
    // after it, in world units.
    return world.getWorldPosition(settlement.getPosition() - nuvra::core::Vector(0, 0.4f, 0)) +
           nuvra::core::Vector(0, 0, 24);
}

bool showsTitleInFull(const ScreenImage& shown, int panelX, int panelY, int panelWidth) {
    // The band is inset by 5 to leave out the panel's edge: for a panel at (1055, 45), 220 wide,
    // it covers x 1060 to 1269 and y 50 to 69. A few bright pixels do not pass, since more than 20
    // are needed.
    return countBrighterThan(shown, panelX + 5, panelY + 5, panelWidth - 10, 20, 250) > 20;
}

bool waitForStillWorld(const PrivateXServer& screen) {
    return waitForStillRectangle(screen, 0, 30, PrivateXServer::WIDTH, PrivateXServer::HEIGHT - 30, 60s);
}

bool waitForTheLaidOutWorld(const ClientUnderTest& client, const PrivateXServer& screen) {
    // The figures suit a screen 1280 wide, where the players panel starts at 1280 - 225 = 1055 and
    // (1165, 150) lies inside it. The pointer goes first, so that its own effect on the picture is
    // over before stillness is judged.
    return client.movePointer(1165, 150) &&
           eventually([&] { return showsTitleInFull(screen.captureScreen(), 1055, 45, 220); }) &&
           waitForStillWorld(screen);
}

std::optional<ScreenImage> takeFirstScreenshot(ClientUnderTest& client) { return takeScreenshot(client, 1); }

std::optional<ScreenImage> takeScreenshot(ClientUnderTest& client, int number) {
    std::optional<ScreenImage> shot;
    if (!client.pressKeys("alt+Print")) {
        return shot;
    }
    char name[32];
    // Number 7 gives ScreenShots/Veltrane007.png. It must be the number of the client's next
    // picture: that of an earlier one would find the old file and return it at once.
    std::snprintf(name, sizeof(name), "ScreenShots/Veltrane%03d.png", number);
    // A try succeeds once the file exists and shot holds a picture. The result of eventually is
    // dropped because an empty shot already tells of the failure.
    eventually(
        [&] { return client.getTree().exists(name) && (shot = readPicture(client.getTree().path(name))); });
    return shot;
}

bool waitForWholeFrame(ClientUnderTest& client, int& picturesTaken) {
    // The count goes up before each use, so from 3 the pictures are 4 and 5. If the first does not
    // come, the second is not asked for and the count has risen by one.
    return takeScreenshot(client, ++picturesTaken) && takeScreenshot(client, ++picturesTaken);
}

ScreenImage windowOf(const ScreenImage& screen, const PrivateXServer::WindowFrame& frame) {
    ScreenImage window(frame.width, frame.height);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            // The frame's position is added to each window pixel, so with a frame at (100, 50) the
            // window's (0, 0) comes from the screen's (100, 50). The whole frame has to lie on the
            // screen.
            window.set(x, y, screen.at(frame.x + x, frame.y + y));
        }
    }
    return window;
}

}  // namespace veltrane::test
