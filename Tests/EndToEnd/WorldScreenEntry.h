#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ClientUnderTest.h"
#include "Nuvra/Core/Vector.h"
#include "Support/PrivateXServer.h"
#include "Support/ScreenImage.h"

namespace veltrane::shared::world {
class Territory;
class World;
}  // namespace veltrane::shared::world

namespace veltrane::test {

// How a full-screen client reaches the world screen of a single-player game,
// and how the test takes its pictures there.

// The lobby, 615 x 425, stands in the middle of the window and 30 below it.
constexpr int LOBBY_WIDTH = 615;
constexpr int LOBBY_HEIGHT = 425;
constexpr int lobbyLeft(int windowWidth) { return (windowWidth - LOBBY_WIDTH) / 2; }
constexpr int lobbyTop(int windowHeight) { return (windowHeight - LOBBY_HEIGHT) / 2 + 30; }
// The middle of Ready, 120 x 20 at (360, 395) inside the lobby.
constexpr int lobbyReadyX(int windowWidth) { return lobbyLeft(windowWidth) + 360 + 60; }
constexpr int lobbyReadyY(int windowHeight) { return lobbyTop(windowHeight) + 395 + 10; }
// The world chat's log, 380 x 145, and below it its recipient list, 130 x
// 20, in the chat panel, 400 x 210, at the world screen's bottom left, 5 from
// the left edge and 45 above the bottom one.
constexpr int chatLogY(int windowHeight) { return windowHeight - 210 - 45 + 30; }
constexpr int CHAT_LOG_X = 5 + 10;
constexpr int CHAT_LOG_WIDTH = 380;
constexpr int CHAT_LOG_HEIGHT = 145;
constexpr int RECIPIENTS_OFFSET = 150;

inline long area(int width, int height) { return static_cast<long>(width) * height; }

// The lobby's frame in its place in a window of that size.
bool showsTheLobbyInAWindow(const ScreenImage& shown, int windowWidth, int windowHeight);
// The main menu's frame, a little below the middle of a window of that size.
bool showsTheMainMenuInAWindow(const ScreenImage& shown, int windowWidth, int windowHeight);

// A rectangle of window pixels.
struct ViewRectangle {
    int x;
    int y;
    int width;
    int height;

    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool overlaps(const ViewRectangle& other) const {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
               other.y < y + height;
    }
    // What both cover; empty (no width or height) when they do not overlap.
    ViewRectangle intersection(const ViewRectangle& other) const {
        const int left = std::max(x, other.x);
        const int top = std::max(y, other.y);
        return {left, top, std::max(std::min(x + width, other.x + other.width) - left, 0),
                std::max(std::min(y + height, other.y + other.height) - top, 0)};
    }
};

// What the world screen lays over the world in a window of that size
// without a dialog: the top row of buttons and labels, the operations panel
// at the top left, the players, events and map panels down the right edge,
// the chat at the bottom left and the row of buttons along the bottom edge.
std::vector<ViewRectangle> worldScreenPanels(int windowWidth, int windowHeight);
// Inside the window and clear of every panel.
bool showsTheWorld(const ViewRectangle& rectangle, int windowWidth, int windowHeight);
// Of that size, centred on the pixel.
ViewRectangle around(const nuvra::core::Vector& pixel, int width, int height);

// The mean of each channel over the rectangle's pixels.
struct MeanColour {
    double red = 0;
    double green = 0;
    double blue = 0;
    double brightness() const { return red + green + blue; }
};
MeanColour meanColour(const ScreenImage& picture, const ViewRectangle& area);

// Where a settlement's name stands: in front of it towards the camera, 0.4
// of a row, and 24 above the ground; its frame is 128 x 16 pixels.
nuvra::core::Vector labelAnchor(const shared::world::World& world,
                                const shared::world::Territory& settlement);
constexpr int LABEL_WIDTH = 128;
constexpr int LABEL_HEIGHT = 16;

// Full screen with plain filtering: the software renderer draws the world
// only so at a rate a test can wait for. The weather is off, so that the
// world stands still once the client has drawn it. So are the shadows and
// the post effects (ClientUnderTest::PLAIN_WORLD): a test that looks at them
// turns them on.
std::string worldFullScreen();
// The same with the weather on, where snow, sand or rain keep moving.
std::string worldFullScreenWithWeather();

// Presses S in the main menu; true once the local server has made the player
// its administrator and the lobby has faded in over the window's picture,
// the window of that size.
bool openTheSinglePlayerLobby(ClientUnderTest& client, const std::function<ScreenImage()>& window,
                              int windowWidth, int windowHeight);

// Presses S in the main menu and Ready in the lobby where the quick start
// clicks it; returns once the world stands in the lobby's place with the
// chat's recipient list over it and the players panel coming in at the top
// right (the menus' backdrop lights the recipients' place too). Fails the
// test otherwise.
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
// The same for the picture of that number, once those before it were taken.
std::optional<ScreenImage> takeScreenshot(ClientUnderTest& client, int number);
// Returns once the client has drawn a whole frame after what it was sent
// before, its next two pictures taken (the count of those it took so far
// goes up by two): it takes a picture in the pass that reads the key, which
// may be the pass that read what came before.
bool waitForWholeFrame(ClientUnderTest& client, int& picturesTaken);

// The client's window, cut out of what the screen shows.
ScreenImage windowOf(const ScreenImage& screen, const PrivateXServer::WindowFrame& frame);

}  // namespace veltrane::test
