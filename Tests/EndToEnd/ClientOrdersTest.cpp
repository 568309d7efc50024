#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <list>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ActorPixels.h"
#include "ClientUnderTest.h"
#include "IdleRival.h"
#include "Nuvra/Core/Packet.h"
#include "ScreenWaits.h"
#include "Support/BuildPaths.h"
#include "Support/ChildProcess.h"
#include "Support/PrivateXServer.h"
#include "Support/ScreenImage.h"
#include "Support/TestLock.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"
#include "Veltrane/Client/Scene/UnitModel.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"
#include "WaveOutput.h"
#include "WorldProbe.h"
#include "WorldScreenEntry.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Territory;
using shared::world::Unit;

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
constexpr int TEAM = 1;
// The lobby's alliance list of the first row, 70 x 20 at (255, 75), opens its
// rows of 20 three pixels below itself: "none" first, then the teams.
constexpr int ALLIANCE_X = 255 + 35;
constexpr int ALLIANCE_Y = 75 + 10;
constexpr int FIRST_TEAM_Y = 75 + 20 + 3 + 20 + 10;
// The lobby's Ready, 120 x 20 at (360, 395).
constexpr int READY_X = 360 + 60;
constexpr int READY_Y = 395 + 10;
// The world between the panels at 1024 x 768: right of the operations
// panel, left of the players, events and map panels, above the chat.
constexpr ViewRectangle CLEAR_VIEW{130, 60, 665, 500};
// So far inside it lies a landing's centre, so that its units stand in it too.
constexpr int UNITS_REACH = 90;
// The ground view looks for the territory under the pointer on this plane.
constexpr float HOVER_PLANE = 24;
// Loud enough to be a sound and not the output's noise floor.
constexpr float AUDIBLE = 0.01f;

// The client plays single player in a window of 1024 x 768, its music and
// announcer silent, on OpenAL Soft's wave writer; the probe is his ally in
// the lobby, so it sees his units and hears his orders, and an idle rival
// takes the computer player's place, so that no landing or march of another
// player meets the pod's units. The local server makes a small world of the
// custom rules; the models show their empires' colours, with no tree in
// front. The game port 5121 and the registry's server slot are the
// machine's: the test holds both alone.
class ClientOrdersTest : public ::testing::Test {
protected:
    static ClientSetup smallWorld() {
        ClientSetup setup;
        setup.sharesRegistry = false;
        setup.prepare = [](const InstallationTree& tree) {
            tree.writeFile("Config/VeltraneServer.cfg", "wRuleSet = 3\nwSize = 0\nwSlot1Type = 0\n");
        };
        return setup;
    }

    // Takes what reached the probe, which also answers the server's pings, and keeps the rival up.
    void listen() {
        while (std::optional<Frame> frame = probe->receive(5ms)) {
            heard.push_back(*frame);
        }
        if (rival) {
            rival->keepUp();
        }
    }
    // Listening until a frame of the type has come since the index; its index, or none.
    std::optional<std::size_t> waitForFrame(std::uint16_t type, std::size_t from) {
        std::optional<std::size_t> found;
        eventually([&] {
            listen();
            for (std::size_t index = from; index < heard.size() && !found; ++index) {
                if (heard[index].type == type) {
                    found = index;
                }
            }
            return found.has_value();
        });
        return found;
    }
    // The updates read into the probe's world until it stands in the turn,
    // which the probe then answers once. The world's state it asked for on
    // entering comes as an update of the first turn of its own.
    bool playTurn(unsigned int turn) {
        while (probe->getWorld().getTurn() != turn) {
            const std::optional<std::size_t> end = waitForFrame(WORLD_UPDATE_END, read);
            if (!end) {
                return false;
            }
            probe->read(
                std::vector<Frame>(heard.begin() + static_cast<long>(read), heard.begin() + *end + 1));
            read = *end + 1;
        }
        probe->orderPodsAndReady();
        return true;
    }

    Vector onScreen(const Vector& world) const {
        const Vector window = probe->getProjection(Vector(WIDTH, HEIGHT)).project(world);
        return Vector(std::round(window.getX()) + frame.x, std::round(window.getY()) + frame.y, 0);
    }
    // At least the inset inside the clear view.
    bool inClearView(const Vector& world, int inset) const {
        const Vector window = probe->getProjection(Vector(WIDTH, HEIGHT)).project(world);
        return window.getX() >= CLEAR_VIEW.x + inset &&
               window.getX() <= CLEAR_VIEW.x + CLEAR_VIEW.width - inset &&
               window.getY() >= CLEAR_VIEW.y + inset &&
               window.getY() <= CLEAR_VIEW.y + CLEAR_VIEW.height - inset;
    }
    Vector hoverPoint(const Territory& territory) const {
        Vector point = territory.getWorldPosition();
        point.setZ(HOVER_PLANE);
        return onScreen(point);
    }
    // Land a unit may enter, its centre in clear view.
    bool isTarget(const Territory* territory) const {
        return territory != nullptr && territory->getTerrain() != 0 && !territory->isEdge() &&
               inClearView(territory->getWorldPosition(), 0);
    }
    // Land without a settlement, whose defenders would meet the landing, with its units in clear view.
    bool isLanding(const Territory* territory) const {
        return isTarget(territory) && territory->getSettlement() == 0 &&
               inClearView(territory->getWorldPosition(), UNITS_REACH);
    }
    void keepPicture(const std::string& name) {
        const std::optional<ScreenImage> shot = takeScreenshot(client, ++pictures);
        ASSERT_TRUE(shot) << client.readLog();
        shot->savePNG(screenshotPath(name));
    }
    // Until the wave output stays silent for a second.
    bool waitForSilence() {
        return eventually([&] {
            listen();
            const std::size_t now = audio.getSampleCount();
            std::optional<float> loudest;
            eventually([&] { return (loudest = audio.getLoudestAfter(now, 1)).has_value(); }, 10s);
            return loudest && *loudest < AUDIBLE;
        });
    }
    std::string serverLog() const { return client.getTree().readFile("Logs/VeltraneServer.log"); }

    TestLock gamePort{"game-port-5121"};
    TestLock registry{ClientUnderTest::REGISTRY_LOCK};
    PrivateXServer screen;
    WaveOutput audio;
    ClientUnderTest client{
        screen,
        "vFullScreen = 0\nvWindowDisplayMode = 1024x768x32\n" + ClientUnderTest::PLAIN_FILTERING +
            "vEnvironmentalEffects = 0\nvVegetation = 0\naMusicVolume = 0\naAnnouncerVolume = 0\n"
            "pFirstGame = 0\ngPopupTips = 0\ngScrollSpeed = 0\ngAllianceColors = 0\ngGrid = 0\nvBloom = 0\n"
            "vDesaturation = 0\nvShadows = 0\n",
        {},
        audio.getEnvironment(),
        smallWorld()};
    PrivateXServer::WindowFrame frame;
    std::optional<WorldProbe> probe;
    std::optional<IdleRival> rival;
    std::vector<Frame> heard;
    std::size_t read = 0;
    unsigned int pictures = 0;
};

TEST_F(ClientOrdersTest, ADropPodAndAMovementOrderGivenAtThePointerReachTheServerAndTheAlly) {
    ASSERT_TRUE(client.waitForLog("Complete.\n")) << client.readLog();
    const std::optional<PrivateXServer::WindowFrame> found = client.waitForWindow("Veltrane");
    ASSERT_TRUE(found);
    frame = *found;
    ASSERT_TRUE(client.pressKeys("s"));
    ASSERT_TRUE(
        waitForFileText(client.getTree().path("Logs/VeltraneServer.log"), "is an administrator.\n", 60s))
        << client.readLog();
    const int lobbyX = frame.x + lobbyLeft(WIDTH);
    const int lobbyY = frame.y + lobbyTop(HEIGHT);
    ASSERT_TRUE(eventually([&] {
        return countLit(screen.captureScreen(), lobbyX, lobbyY, LOBBY_WIDTH, LOBBY_HEIGHT) >
               area(LOBBY_WIDTH, LOBBY_HEIGHT) / 2;
    })) << client.readLog();
    // The lobby has faded in once the main menu has faded out beneath it.
    std::this_thread::sleep_for(1s);

    // The local player in the first alliance, and the probe beside him.
    ASSERT_TRUE(client.click(lobbyX + ALLIANCE_X, lobbyY + ALLIANCE_Y));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(client.click(lobbyX + ALLIANCE_X, lobbyY + FIRST_TEAM_Y));
    probe.emplace(5121);
    ASSERT_TRUE(probe->joinTeam("Probe", TEAM)) << serverLog();
    shared::world::World& world = probe->getWorld();
    const shared::world::Player* commander = nullptr;
    for (const shared::world::Player* player : world.getPlayers()) {
        if (player != nullptr && !player->isComputer() && player != world.getLocalPlayer()) {
            commander = player;
        }
    }
    ASSERT_NE(commander, nullptr);
    ASSERT_TRUE(eventually([&] {
        probe->read(probe->receiveThrough(REFRESH, 200ms));
        return commander->getTeam() == TEAM;
    })) << serverLog();
    const unsigned int commanderID = commander->getID();
    rival.emplace(5121, "Rival");

    ASSERT_TRUE(client.click(lobbyX + READY_X, lobbyY + READY_Y));
    probe->send(READY);
    rival->getReady();
    ASSERT_TRUE(probe->enterWorld()) << serverLog();
    ASSERT_TRUE(playTurn(1)) << serverLog();
    // The curtain has lifted once the players panel's title shows in full; the pointer rests over it.
    ASSERT_TRUE(client.movePointer(frame.x + WIDTH - 110, frame.y + 120));
    ASSERT_TRUE(eventually([&] {
        listen();
        return showsTitleInFull(screen.captureScreen(), frame.x + WIDTH - 225, frame.y + 45, 220);
    })) << client.readLog();

    // A landing in clear view with land beside it.
    Territory* landing = nullptr;
    Territory* target = nullptr;
    for (Territory* territory : world.getTerritories()) {
        const std::vector<Territory*>& around = territory->getNeighbours();
        const auto beside =
            std::find_if(around.begin(), around.end(), [&](const Territory* next) { return isTarget(next); });
        if (landing == nullptr && isLanding(territory) && beside != around.end()) {
            landing = territory;
            target = *beside;
        }
    }
    ASSERT_NE(landing, nullptr);

    // Key 3 over it places the local player's drop pod there, and the ally hears of it.
    const Vector landingPoint = hoverPoint(*landing);
    ASSERT_TRUE(
        client.movePointer(static_cast<int>(landingPoint.getX()), static_cast<int>(landingPoint.getY())));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(client.pressKeys("3"));
    const std::optional<std::size_t> placed = waitForFrame(OPERATION_TARGETS, read);
    ASSERT_TRUE(placed) << client.readLog() << serverLog();
    nuvra::core::Packet operationTargets(heard[*placed].payload);
    const std::list<unsigned int> pods = world.getSerializer().deserializeOperationTargets(operationTargets);
    ASSERT_EQ(pods.size(), 1u);
    const shared::world::Operation* pod = world.getOperation(pods.front());
    ASSERT_NE(pod, nullptr);
    EXPECT_EQ(pod->getOwner()->getID(), commanderID);
    EXPECT_EQ(pod->getTerritory(), landing);
    keepPicture("ClientOrderDropPodPlaced");

    // Space ends the turn; in the next the troopers stand where the pod landed.
    ASSERT_TRUE(client.pressKeys("space"));
    ASSERT_TRUE(playTurn(2)) << serverLog();
    // The pod's troopers and tanks stand close together, so a press on a
    // trooper may pick any of them.
    std::set<unsigned int> landed;
    const Unit* trooper = nullptr;
    for (const Unit* unit : world.getUnits()) {
        if (unit != nullptr && unit->getOwner() != nullptr && unit->getOwner()->getID() == commanderID &&
            unit->getTerritory() == landing && unit->isActive()) {
            landed.insert(unit->getID());
            trooper = unit->getType() == 0 ? unit : trooper;
        }
    }
    ASSERT_NE(trooper, nullptr) << serverLog();

    // Where the client shows the trooper: its model's middle over its
    // terrain, which the test builds from the same tiles.
    Singleton<client::scene::HeightfieldManager>::getInstance().addDirectory(
        sourcePath("Data/Heightfields/"));
    Singleton<client::scene::Ground>::getInstance().build();
    const Vector trooperPoint =
        onScreen(Singleton<client::scene::Ground>::getInstance().getSurfacePoint(trooper->getPosition()) +
                 client::scene::UnitModel::offsetOf(trooper->getType()));
    const Vector targetPoint = hoverPoint(*target);
    // The turn's sounds are over, and the world stands still once the troopers have landed.
    ASSERT_TRUE(waitForSilence()) << client.readLog();
    ASSERT_TRUE(eventually([&] {
        listen();
        return waitForStillRectangle(screen, frame.x + CLEAR_VIEW.x, frame.y + CLEAR_VIEW.y, CLEAR_VIEW.width,
                                     CLEAR_VIEW.height, 5s);
    })) << client.readLog();

    // The press goes onto the model as the client shows it: the pixel of the
    // commander's colour nearest the point, clear of the panels, where his
    // name shows in it too.
    const ViewRectangle searched =
        whereItMayStand(probe->getProjection(Vector(WIDTH, HEIGHT)), *trooper).intersection(CLEAR_VIEW);
    const std::optional<ViewRectangle> onModel = findTintedNearest(
        windowOf(screen.captureScreen(), frame), searched, commander->getColor(true),
        static_cast<int>(trooperPoint.getX()) - frame.x, static_cast<int>(trooperPoint.getY()) - frame.y);
    ASSERT_TRUE(onModel) << client.readLog();
    const std::size_t beforeOrder = heard.size();
    ASSERT_TRUE(client.pressButton(frame.x + onModel->x, frame.y + onModel->y));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(
        client.movePointer(static_cast<int>(targetPoint.getX()), static_cast<int>(targetPoint.getY())));
    // Silent in the second before the release: the peak is read before the
    // release, since it spans everything written after its first sample.
    const std::size_t secondBeforeRelease = audio.getSampleCount();
    std::optional<float> before;
    ASSERT_TRUE(eventually([&] {
        listen();
        return (before = audio.getLoudestAfter(secondBeforeRelease, 1)).has_value();
    }));
    EXPECT_LT(*before, AUDIBLE);
    const std::size_t atRelease = audio.getSampleCount();
    ASSERT_TRUE(
        client.releaseButton(static_cast<int>(targetPoint.getX()), static_cast<int>(targetPoint.getY())));
    const std::optional<std::size_t> ordered = waitForFrame(UNIT_TARGETS, beforeOrder);
    ASSERT_TRUE(ordered) << client.readLog() << serverLog();
    nuvra::core::Packet unitTargets(heard[*ordered].payload);
    const std::list<unsigned int> units = world.getSerializer().deserializeUnitTargets(unitTargets);
    ASSERT_EQ(units.size(), 1u);
    ASSERT_EQ(landed.count(units.front()), 1u);
    EXPECT_EQ(world.getUnit(units.front())->getTargetTerritory(), target);
    EXPECT_EQ(serverLog().find("Order for"), std::string::npos) << serverLog();

    // The acknowledgement heard in the second after the release.
    std::optional<float> after;
    ASSERT_TRUE(eventually([&] {
        listen();
        return (after = audio.getLoudestAfter(atRelease, 1)).has_value();
    }));
    EXPECT_GT(*after, AUDIBLE) << client.readLog();
    keepPicture("ClientOrderMovementGiven");
    EXPECT_EQ(client.readLog().find(": Error: "), std::string::npos) << client.readLog();
}

}  // namespace
}  // namespace veltrane::test
