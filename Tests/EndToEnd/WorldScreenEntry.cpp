#include "WorldScreenEntry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "PictureFile.h"
#include "Support/ChildProcess.h"

namespace veltrane::test {

using namespace std::chrono_literals;

std::string worldFullScreenWithWeather() {
    return ClientUnderTest::FULL_SCREEN + ClientUnderTest::PLAIN_FILTERING;
}

std::string worldFullScreen() { return worldFullScreenWithWeather() + "vEnvironmentalEffects = 0\n"; }

void enterTheWorldFullScreen(ClientUnderTest& client, const PrivateXServer& screen) {
    ASSERT_TRUE(client.waitForLog("Complete.\n")) << client.readLog();
    ASSERT_TRUE(client.waitForWindow("Veltrane"));
    ASSERT_TRUE(client.pressKeys("s"));
    ASSERT_TRUE(
        waitForFileText(client.getTree().path("Logs/VeltraneServer.log"), "is an administrator.\n", 60s))
        << client.readLog();
    const int lobbyX = lobbyLeft(PrivateXServer::WIDTH);
    const int lobbyY = lobbyTop(PrivateXServer::HEIGHT);
    ASSERT_TRUE(eventually([&] {
        return countLit(screen.captureScreen(), lobbyX, lobbyY, LOBBY_WIDTH, LOBBY_HEIGHT) >
               area(LOBBY_WIDTH, LOBBY_HEIGHT) / 2;
    })) << client.readLog();
    // The lobby has faded in once the main menu has faded out beneath it.
    std::this_thread::sleep_for(1s);
    const ScreenImage lobby = screen.captureScreen();
    // Ready is 120 x 20 at (360, 395) inside the lobby.
    ASSERT_TRUE(client.click(lobbyX + 360 + 60, lobbyY + 395 + 10));
    ASSERT_TRUE(eventually([&] {
        const ScreenImage shown = screen.captureScreen();
        return countChanged(lobby, shown, lobbyX, lobbyY, LOBBY_WIDTH, LOBBY_HEIGHT) >
                   area(LOBBY_WIDTH, LOBBY_HEIGHT) / 2 &&
               countLit(shown, CHAT_LOG_X, chatLogY(PrivateXServer::HEIGHT) + RECIPIENTS_OFFSET, 130, 20) > 0;
    })) << client.readLog();
}

bool showsTitleInFull(const ScreenImage& shown, int panelX, int panelY, int panelWidth) {
    return countBrighterThan(shown, panelX + 5, panelY + 5, panelWidth - 10, 20, 250) > 20;
}

bool waitForStillWorld(const PrivateXServer& screen) {
    return waitForStillRectangle(screen, 0, 30, PrivateXServer::WIDTH, PrivateXServer::HEIGHT - 30, 60s);
}

bool waitForTheLaidOutWorld(const ClientUnderTest& client, const PrivateXServer& screen) {
    return client.movePointer(1165, 150) &&
           eventually([&] { return showsTitleInFull(screen.captureScreen(), 1055, 45, 220); }) &&
           waitForStillWorld(screen);
}

std::optional<ScreenImage> takeFirstScreenshot(ClientUnderTest& client) { return takeScreenshot(client, 1); }

std::optional<ScreenImage> takeScreenshot(ClientUnderTest& client, unsigned int number) {
    std::optional<ScreenImage> shot;
    if (!client.pressKeys("alt+Print")) {
        return shot;
    }
    char name[32];
    std::snprintf(name, sizeof(name), "ScreenShots/Veltrane%03u.png", number);
    eventually(
        [&] { return client.getTree().exists(name) && (shot = readPicture(client.getTree().path(name))); });
    return shot;
}

}  // namespace veltrane::test
