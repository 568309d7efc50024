#pragma once

#include <optional>
#include <string>

#include "ClientUnderTest.h"
#include "Support/PrivateXServer.h"
#include "Support/ScreenImage.h"

namespace veltrane::test {

// How a full-screen client reaches the world screen of a single-player game,
// and how the test takes its pictures there.

// The lobby, 615 x 425, stands in the middle of the window and 30 below it.
constexpr int LOBBY_WIDTH = 615;
constexpr int LOBBY_HEIGHT = 425;
constexpr int lobbyLeft(int windowWidth) { return (windowWidth - LOBBY_WIDTH) / 2; }
constexpr int lobbyTop(int windowHeight) { return (windowHeight - LOBBY_HEIGHT) / 2 + 30; }
// The world chat's log, 380 x 145, and below it its recipient list, 130 x
// 20, in the chat panel, 400 x 210, at the world screen's bottom left, 5 from
// the left edge and 45 above the bottom one.
constexpr int chatLogY(int windowHeight) { return windowHeight - 210 - 45 + 30; }
constexpr int CHAT_LOG_X = 5 + 10;
constexpr int CHAT_LOG_WIDTH = 380;
constexpr int CHAT_LOG_HEIGHT = 145;
constexpr int RECIPIENTS_OFFSET = 150;

inline long area(int width, int height) { return static_cast<long>(width) * height; }

// Full screen with plain filtering: the software renderer draws the world
// only so at a rate a test can wait for. The weather is off, so that the
// world stands still once the client has drawn it.
std::string worldFullScreen();
// The same with the weather on, where snow, sand or rain keep moving.
std::string worldFullScreenWithWeather();

// Presses S in the main menu and Ready in the lobby where the quick start
// clicks it; returns once the world stands in the lobby's place with the
// chat's recipient list over it. Fails the test otherwise.
void enterTheWorldFullScreen(ClientUnderTest& client, const PrivateXServer& screen);

// A panel's title, white letters on its bar, at full strength: neither the
// curtain nor the panel's own fade dims it any more.
bool showsTitleInFull(const ScreenImage& shown, int panelX, int panelY, int panelWidth);

// Waits until what the world screen shows below the turn timer, which
// counts the seconds, stays the same.
bool waitForStillWorld(const PrivateXServer& screen);

// Rests the pointer over the players panel, where it hovers no territory
// and no hint comes up over the world, and waits until the curtain has
// lifted off the world screen (the panel's title drawn in full) and the world stays still.
bool waitForTheLaidOutWorld(const ClientUnderTest& client, const PrivateXServer& screen);

// The client's own picture of its window, saved as PNG by Alt+Print; none when it does not come.
std::optional<ScreenImage> takeFirstScreenshot(ClientUnderTest& client);
// The same for the picture of that number, the client's pictures before it already taken.
std::optional<ScreenImage> takeScreenshot(ClientUnderTest& client, unsigned int number);

}  // namespace veltrane::test
