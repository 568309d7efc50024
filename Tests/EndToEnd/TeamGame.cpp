/*
 * Drives the client through its window with clicks, keys and screenshots, while a probe in the
 * same team follows the game over the network, so that a test can set what the screen shows
 * against what the server sent. Call enterTheFirstTurn first: it fills in the frame, the probe,
 * the rival and the commander that the other methods rely on. What listen receives is appended to
 * heard and stays there, and read marks how far readTurn has applied it to the probe's world.
 * World points become window pixels through the probe's projection, and screen pixels once the
 * frame's corner is added.
 */
#include "TeamGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <list>
#include <thread>

#include "ActorPixels.h"
#include "Nuvra/Core/Packet.h"
#include "ScreenWaits.h"
#include "Support/BuildPaths.h"
#include "Support/ChildProcess.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"
#include "Veltrane/Client/Scene/UnitModel.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::test {

using namespace std::chrono_literals;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Territory;

namespace {

constexpr int TEAM = 1;
// The lobby's alliance list of the first row, 70 x 20 at (255, 75), opens its
// rows of 20 three pixels below itself: "none" first, then the teams.
constexpr int ALLIANCE_X = 255 + 35;
constexpr int ALLIANCE_Y = 75 + 10;
// The closed list ends at 95 and its rows begin at 98; "none" fills them to 118, so the middle of
// the first team's row is 128.
constexpr int FIRST_TEAM_Y = 75 + 20 + 3 + 20 + 10;
// So far inside the clear view lies a landing's centre, so that its units stand in it too.
constexpr int UNITS_REACH = 90;
// The ground view looks for the territory under the pointer on this plane.
constexpr float HOVER_PLANE = 24;

}  // namespace

std::string TeamGame::windowSettings() {
    // The text ends with a line break, so a test can append its own lines directly.
    return "vFullScreen = 0\nvWindowDisplayMode = 1024x768x32\n" + ClientUnderTest::PLAIN_FILTERING +
           ClientUnderTest::PLAIN_WORLD + "pFirstGame = 0\ngPopupTips = 0\ngScrollSpeed = 0\n";
}

ClientSetup TeamGame::smallWorld() {
    ClientSetup setup;
    setup.sharesRegistry = false;
    setup.prepare = [](const InstallationTree& tree) {
        tree.writeFile("Config/VeltraneServer.cfg",
                       "wRuleSet = 3\nwSize = 0\nwSlot1Type = 0\nwTurnTimeLimit = 5\n");
    };
    return setup;
}

// Both are kept as references and must outlive this object.
TeamGame::TeamGame(ClientUnderTest& client, PrivateXServer& screen) : client(client), screen(screen) {}

void TeamGame::enterTheFirstTurn(unsigned int probesEmpire) {
    ASSERT_TRUE(client.waitForLog("Complete.\n")) << client.readLog();
    const std::optional<PrivateXServer::WindowFrame> found = client.waitForWindow("Veltrane");
    ASSERT_TRUE(found);
    frame = *found;
    ASSERT_TRUE(openTheSinglePlayerLobby(
        client, [&] { return windowOf(screen.captureScreen(), frame); }, WIDTH, HEIGHT))
        << client.readLog();
    const int lobbyX = frame.x + lobbyLeft(WIDTH);
    const int lobbyY = frame.y + lobbyTop(HEIGHT);

    // The local player in the first alliance, and the probe beside him.
    ASSERT_TRUE(client.click(lobbyX + ALLIANCE_X, lobbyY + ALLIANCE_Y));
    // The list needs time to open before the second click can meet one of its rows.
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(client.click(lobbyX + ALLIANCE_X, lobbyY + FIRST_TEAM_Y));
    probe.emplace(5121);
    ASSERT_TRUE(probe->joinTeam("Probe", TEAM, probesEmpire)) << serverLog();
    shared::world::World& world = getWorld();
    for (const shared::world::Player* player : world.getPlayers()) {
        // The rival joins only further down, so the one human here besides the probe's own player
        // is the client's. The list can hold null entries.
        if (player != nullptr && !player->isComputer() && player != world.getLocalPlayer()) {
            commander = player;
        }
    }
    ASSERT_NE(commander, nullptr);
    // The team chosen by the clicks may reach the probe only in a later batch, so batches are read
    // up to their Refresh until the commander's team shows.
    ASSERT_TRUE(eventually([&] {
        probe->read(probe->receiveThrough(REFRESH, 200ms));
        return commander->getTeam() == TEAM;
    })) << serverLog();
    rival.emplace(5121, "Rival");

    ASSERT_TRUE(client.click(frame.x + lobbyReadyX(WIDTH), frame.y + lobbyReadyY(HEIGHT)));
    probe->send(READY);
    rival->getReady();
    ASSERT_TRUE(probe->enterWorld()) << serverLog();
    ASSERT_TRUE(readTurn(1)) << serverLog();
    // The client builds its terrain from the same tiles.
    Singleton<client::scene::HeightfieldManager>::getInstance().addDirectory(
        sourcePath("Data/Heightfields/"));
    // surfacePoint and modelPoint read this ground, so it has to be built before they are used,
    // and the tiles have to be added before it is built.
    Singleton<client::scene::Ground>::getInstance().build();
}

void TeamGame::waitForTheCurtain() {
    // The curtain has lifted once the players panel's title shows in full; the pointer rests over it.
    ASSERT_TRUE(restPointer());
    ASSERT_TRUE(eventually([&] {
        // Listening inside the wait keeps the server's pings answered however long the curtain
        // takes.
        listen();
        return showsTitleInFull(screen.captureScreen(), frame.x + WIDTH - 225, frame.y + 45, 220);
    })) << client.readLog();
}

bool TeamGame::restPointer() { return client.movePointer(frame.x + WIDTH - 110, frame.y + 120); }

void TeamGame::listen() {
    // Takes frames until none arrives for 5 ms, so one call drains all that is waiting.
    while (std::optional<Frame> received = probe->receive(5ms)) {
        heard.push_back(*received);
    }
    if (rival) {
        rival->keepUp();
    }
}

std::optional<std::size_t> TeamGame::waitForFrame(std::uint16_t type, std::size_t from) {
    std::optional<std::size_t> found;
    eventually([&] {
        listen();
        // The scan starts over from the given index on each round, so a frame that was heard
        // earlier is found at once, and the first match wins.
        for (std::size_t index = from; index < heard.size() && !found; ++index) {
            if (heard[index].type == type) {
                found = index;
            }
        }
        return found.has_value();
    });
    return found;
}

bool TeamGame::readTurn(unsigned int turn) {
    // The test is for equality: asked for a turn that the world has already passed, this reads on
    // until no further batch comes and returns false.
    while (getWorld().getTurn() != turn) {
        const std::optional<std::size_t> end = waitForFrame(WORLD_UPDATE_END, read);
        if (!end) {
            return false;
        }
        // The range takes in the closing frame. With read at 4 and the end at 9, the six frames 4
        // to 9 are applied and read becomes 10.
        probe->read(std::vector<Frame>(heard.begin() + static_cast<long>(read), heard.begin() + *end + 1));
        read = *end + 1;
    }
    return true;
}

bool TeamGame::playTurn(unsigned int turn) {
    if (!readTurn(turn)) {
        return false;
    }
    probe->orderPodsAndReady();
    return true;
}

Vector TeamGame::inWindow(const Vector& world) const {
    return probe->getProjection(Vector(WIDTH, HEIGHT)).project(world);
}

Vector TeamGame::onScreen(const Vector& world) const {
    const Vector window = inWindow(world);
    // Rounded to whole pixels within the window first, then moved by the window's place on the
    // screen.
    return Vector(std::round(window.getX()) + frame.x, std::round(window.getY()) + frame.y, 0);
}

bool TeamGame::inClearView(const Vector& world, int inset) const {
    const Vector window = inWindow(world);
    // The bounds themselves count as inside. An inset of 90 leaves x from 220 to 705 and y from
    // 150 to 470.
    return window.getX() >= CLEAR_VIEW.x + inset &&
           window.getX() <= CLEAR_VIEW.x + CLEAR_VIEW.width - inset &&
           window.getY() >= CLEAR_VIEW.y + inset && window.getY() <= CLEAR_VIEW.y + CLEAR_VIEW.height - inset;
}

Vector TeamGame::hoverPoint(const Territory& territory) const {
    Vector point = territory.getWorldPosition();
    // The territory's own height is replaced, because the pointer is matched on the plane and not
    // on the terrain.
    point.setZ(HOVER_PLANE);
    return onScreen(point);
}

bool TeamGame::isTarget(const Territory* territory) const {
    // The null check stands first, so callers may pass a missing territory.
    return territory != nullptr && territory->getTerrain() != 0 && !territory->isEdge() &&
           inClearView(territory->getWorldPosition(), 0);
}

bool TeamGame::isLanding(const Territory* territory) const {
    // isTarget has ruled out null before the territory is used here.
    return isTarget(territory) && territory->getSettlement() == 0 &&
           inClearView(territory->getWorldPosition(), UNITS_REACH);
}

std::pair<Territory*, Territory*> TeamGame::findLandingBeside() const {
    for (Territory* territory : getWorld().getTerritories()) {
        const std::vector<Territory*>& around = territory->getNeighbours();
        // The neighbour need only be a target, so it may hold a settlement that would rule it out
        // as a landing.
        const auto beside =
            std::find_if(around.begin(), around.end(), [&](const Territory* next) { return isTarget(next); });
        if (isLanding(territory) && beside != around.end()) {
            return {territory, *beside};
        }
    }
    return {nullptr, nullptr};
}

const shared::world::Operation* TeamGame::placeDropPod(const Territory& landing) {
    const Vector landingPoint = hoverPoint(landing);
    // The key acts on the territory under the pointer, so pointAt must have seen a whole frame
    // drawn there before it is pressed.
    if (!pointAt(static_cast<int>(landingPoint.getX()), static_cast<int>(landingPoint.getY())) ||
        !client.pressKeys("3")) {
        return nullptr;
    }
    // Starting at read passes over what readTurn has already applied, while an answer heard since
    // then still counts.
    const std::optional<std::size_t> placed = waitForFrame(OPERATION_TARGETS, read);
    if (!placed) {
        return nullptr;
    }
    nuvra::core::Packet operationTargets(heard[*placed].payload);
    const std::list<unsigned int> pods =
        getWorld().getSerializer().deserializeOperationTargets(operationTargets);
    // Anything but exactly one pod is ambiguous and gives null.
    return pods.size() == 1 ? getWorld().getOperation(pods.front()) : nullptr;
}

Vector TeamGame::surfacePoint(const Vector& grid) const {
    return Singleton<client::scene::Ground>::getInstance().getSurfacePoint(grid);
}

Vector TeamGame::modelPoint(const shared::world::Unit& unit) const {
    return surfacePoint(unit.getPosition()) + client::scene::UnitModel::offsetOf(unit.getType());
}

std::optional<ScreenImage> TeamGame::waitForStillPictures() {
    std::optional<ScreenImage> previous;
    std::optional<ScreenImage> still;
    eventually(
        [&] {
            listen();
            std::optional<ScreenImage> picture = takePicture();
            // Alike means that fewer than a two-hundredth of the view's 332,500 pixels changed,
            // about 1,662.
            if (picture && previous &&
                countChanged(*previous, *picture, CLEAR_VIEW.x, CLEAR_VIEW.y, CLEAR_VIEW.width,
                             CLEAR_VIEW.height) < area(CLEAR_VIEW.width, CLEAR_VIEW.height) / 200) {
                still = picture;
            }
            // A picture that failed to come clears the previous one, so the two compared are taken
            // directly one after the other.
            previous = picture;
            return still.has_value();
        },
        180s);
    return still;
}

bool TeamGame::pressOnModel(const shared::world::Unit& unit) {
    // The pixel of the commander's colour nearest the model's middle, clear
    // of the panels, where his name shows in it too.
    const Vector middle = inWindow(modelPoint(unit));
    // Cut to the clear view, so the press cannot land on a panel that covers part of the model.
    const ViewRectangle searched =
        whereItMayStand(probe->getProjection(Vector(WIDTH, HEIGHT)), unit).intersection(CLEAR_VIEW);
    const std::optional<ScreenImage> picture = takePicture();
    if (!picture) {
        return false;
    }
    const std::optional<ViewRectangle> onModel = findTintedNearest(
        *picture, searched, commander->getColor(true), static_cast<int>(std::round(middle.getX())),
        static_cast<int>(std::round(middle.getY())));
    // The match is in window pixels, hence the frame's corner. The button is pressed only after
    // the move has succeeded and a whole frame has been drawn.
    return onModel && pointAt(frame.x + onModel->x, frame.y + onModel->y) &&
           client.pressButton(frame.x + onModel->x, frame.y + onModel->y);
}

bool TeamGame::pointAt(int x, int y) { return client.movePointer(x, y) && waitForWholeFrame(); }

bool TeamGame::waitForWholeFrame() { return veltrane::test::waitForWholeFrame(client, pictures); }

// The number rises before the request, so a picture that does not come uses one up too.
std::optional<ScreenImage> TeamGame::takePicture() { return takeScreenshot(client, ++pictures); }

std::optional<ScreenImage> TeamGame::keepPicture(const std::string& name) {
    std::optional<ScreenImage> shot = takePicture();
    if (shot) {
        shot->savePNG(screenshotPath(name));
    }
    return shot;
}

std::string TeamGame::serverLog() const { return client.getTree().readFile("Logs/VeltraneServer.log"); }

shared::world::World& TeamGame::getWorld() const { return probe->getWorld(); }

}  // namespace veltrane::test
