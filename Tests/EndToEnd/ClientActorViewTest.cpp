#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ActorPixels.h"
#include "ClientUnderTest.h"
#include "Nuvra/Core/Color.h"
#include "ScreenWaits.h"
#include "Support/ChildProcess.h"
#include "Support/PrivateXServer.h"
#include "Support/ScreenImage.h"
#include "Support/TestLock.h"
#include "Veltrane/Shared/World/Actor.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"
#include "WorldProbe.h"
#include "WorldScreenEntry.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;
using nuvra::core::Vector;

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
constexpr int LOBBY_LEFT = lobbyLeft(WIDTH);
constexpr int LOBBY_TOP = lobbyTop(HEIGHT);
// The first row's team list inside the lobby, 70 x 20 at (255, 75), whose
// open list of rows of 20 begins 3 below it with "None" and then the teams
// from 1.
constexpr int TEAM_LIST_X = LOBBY_LEFT + 255 + 35;
constexpr int TEAM_LIST_Y = LOBBY_TOP + 75 + 10;
constexpr int FIRST_TEAM_Y = LOBBY_TOP + 75 + 20 + 3 + 20 + 10;
constexpr int TEAM = 1;
// The end-turn button's label at the window's top right shows white while
// the turn waits for the player, grey once he has ended it.
bool waitsForTheTurnsEnd(const ScreenImage& window) {
    return countBrighterThan(window, WIDTH - 125, 5, 120, 20, 200) > 10;
}

// The client plays single player in a 1024 x 768 window beside the probe,
// who joined its lobby as a human and whom it took into its team: the
// probe's actors are an ally's, whose orders it is shown. The game port 5121
// of the default settings and the registry's server slot are the machine's,
// so the test holds both alone. Colours as the empires have them, and no
// post effect, grid line, shadow, tree or weather over them: trees hid a pod.
class ClientActorViewTest : public ::testing::Test {
protected:
    static ClientSetup ownRegistry() {
        ClientSetup setup;
        setup.sharesRegistry = false;
        return setup;
    }

    ScreenImage window() const { return windowOf(screen.captureScreen(), frame); }

    // Waits for the condition while the probe hears the server, which would
    // drop a peer that answers no ping for twenty seconds.
    bool whileTheProbeListens(const std::function<bool()>& condition) {
        for (const auto deadline = std::chrono::steady_clock::now() + 180s;
             std::chrono::steady_clock::now() < deadline;) {
            if (condition()) {
                return true;
            }
            probe->listen(500ms);
        }
        return condition();
    }

    // The probe's actors of the kind that stand in view, clear of the panels.
    template <typename A>
    std::vector<const A*> inView(const std::vector<A*>& actors, const WorldProjection& projection) const {
        std::vector<const A*> seen;
        const shared::world::Player* ally = probe->getWorld().getLocalPlayer();
        for (const A* actor : actors) {
            if (actor != nullptr && actor->getOwner() == ally && actor->getTerritory() != nullptr &&
                showsTheWorld(whereItMayStand(projection, *actor), WIDTH, HEIGHT)) {
                seen.push_back(actor);
            }
        }
        return seen;
    }

    // Where the settlements' names show.
    std::vector<ViewRectangle> labels(const WorldProjection& projection) const {
        std::vector<ViewRectangle> found;
        for (const shared::world::Territory* territory : probe->getWorld().getTerritories()) {
            if (territory->getSettlement() != 0) {
                found.push_back(around(projection.project(labelAnchor(probe->getWorld(), *territory)),
                                       LABEL_WIDTH, LABEL_HEIGHT));
            }
        }
        return found;
    }

    // The ally's colour where the actor may stand.
    template <typename A>
    long countAllysColour(const ScreenImage& picture, const A& actor,
                          const WorldProjection& projection) const {
        return countTinted(picture, whereItMayStand(projection, actor),
                           probe->getWorld().getLocalPlayer()->getColor(true), labels(projection));
    }

    // An actor shows the ally's colour with more pixels of its hue than a
    // stray blend makes, as few as a small pod far up the view gives while
    // the world still fades in.
    static constexpr long ALLYS_PIXELS = 10;

    // Whether every one of them shows the ally's colour where it may stand.
    template <typename A>
    bool allShowTheAllysColour(const ScreenImage& picture, const std::vector<const A*>& actors,
                               const WorldProjection& projection) const {
        return std::all_of(actors.begin(), actors.end(), [&](const A* actor) {
            return countAllysColour(picture, *actor, projection) > ALLYS_PIXELS;
        });
    }

    template <typename A>
    void expectTheAllysColour(const ScreenImage& picture, const std::vector<const A*>& actors,
                              const WorldProjection& projection) const {
        for (const A* actor : actors) {
            SCOPED_TRACE(actor->getTypeName() + " " + std::to_string(actor->getID()) + " in territory " +
                         std::to_string(actor->getTerritory()->getID()));
            EXPECT_GT(countAllysColour(picture, *actor, projection), ALLYS_PIXELS);
        }
    }

    TestLock gamePort{"game-port-5121"};
    TestLock registry{ClientUnderTest::REGISTRY_LOCK};
    PrivateXServer screen;
    ClientUnderTest client{screen,
                           "vFullScreen = 0\nvWindowDisplayMode = 1024x768x32\n" +
                               ClientUnderTest::PLAIN_FILTERING +
                               "pFirstGame = 0\ngPopupTips = 0\ngScrollSpeed = 0\ngAllianceColors = 0\n"
                               "vBloom = 0\nvDesaturation = 0\nvVegetation = 0\nvEnvironmentalEffects = 0\n"
                               "gGrid = 0\nvShadows = 0\n",
                           {},
                           {},
                           ownRegistry()};
    PrivateXServer::WindowFrame frame;
    std::optional<WorldProbe> probe;
    // The client numbers its pictures from 1.
    int screenshots = 0;
};

TEST_F(ClientActorViewTest,
       AnAllysDropPodsStandWhereItOrderedThemAndItsLandedUnitsInItsColourAlsoAfterTheReplay) {
    ASSERT_TRUE(client.waitForLog("Complete.\n")) << client.readLog();
    std::optional<PrivateXServer::WindowFrame> found = client.waitForWindow("Veltrane");
    ASSERT_TRUE(found);
    frame = *found;
    ASSERT_EQ(frame.width, WIDTH);
    ASSERT_EQ(frame.height, HEIGHT);
    ASSERT_TRUE(openTheSinglePlayerLobby(
        client, [&] { return window(); }, WIDTH, HEIGHT))
        << client.readLog();

    // The probe joins the lobby in team 1, and the client takes its own row into that team.
    probe.emplace(5121);
    ASSERT_TRUE(probe->joinTeam("Heron", TEAM)) << client.readLog();
    ASSERT_TRUE(client.click(frame.x + TEAM_LIST_X, frame.y + TEAM_LIST_Y));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(client.click(frame.x + TEAM_LIST_X, frame.y + FIRST_TEAM_Y));
    ASSERT_TRUE(probe->waitForTeammate(TEAM)) << client.readLog();
    probe->send(READY);
    ASSERT_TRUE(client.click(frame.x + lobbyReadyX(WIDTH), frame.y + lobbyReadyY(HEIGHT)));
    ASSERT_TRUE(probe->enterWorld()) << client.readLog();
    // Every peer hears the end of each world state the server sends: the
    // probe's own, then the client's, which comes once the client has loaded
    // the world. Only then does the probe put its drop pods down around the
    // world's middle, which the client's camera shows: the client sees them
    // by the orders the server relays to the ally.
    ASSERT_TRUE(probe->readUpdate()) << client.readLog();
    ASSERT_TRUE(probe->readUpdate(180s)) << client.readLog();
    probe->orderPods(probe->getWorldCentre());
    // Over the players panel the pointer hovers no territory and scrolls nothing.
    ASSERT_TRUE(client.movePointer(frame.x + WIDTH - 115, frame.y + 120));
    const WorldProjection projection = probe->getProjection(Vector(WIDTH, HEIGHT));
    const std::vector<const shared::world::Operation*> pods =
        inView(probe->getWorld().getOperations(), projection);
    ASSERT_FALSE(pods.empty());
    EXPECT_TRUE(whileTheProbeListens([&] { return allShowTheAllysColour(window(), pods, projection); }))
        << client.readLog();
    std::optional<ScreenImage> ordered = takeScreenshot(client, ++screenshots);
    ASSERT_TRUE(ordered) << client.readLog();
    ordered->savePNG(screenshotPath("ClientActorViewDropPods"));
    window().savePNG(screenshotPath("ClientActorViewDropPodsScreen"));
    expectTheAllysColour(*ordered, pods, projection);

    // The client ends its turn too: the next turn's batch brings the landed units.
    // Once the world screen has faded in, its end-turn button shows white and
    // stands still; while the curtain still fades, it takes the keys.
    ASSERT_TRUE(whileTheProbeListens([&] {
        return waitsForTheTurnsEnd(window()) &&
               waitForStillRectangle(screen, frame.x + WIDTH - 125, frame.y + 5, 120, 20, 5s);
    })) << client.readLog();
    ASSERT_TRUE(client.pressKeys("space"));
    // The turn waits for the probe, so the button stays grey until it is
    // ready too; once it shows white again, the next turn is on the screen.
    ASSERT_TRUE(whileTheProbeListens([&] { return !waitsForTheTurnsEnd(window()); })) << client.readLog();
    probe->send(READY);
    // Updates of the turn that ended may still come before the next one's.
    const unsigned int ordersTurn = probe->getWorld().getTurn();
    for (int update = 0; update < 5 && probe->getWorld().getTurn() == ordersTurn; ++update) {
        ASSERT_TRUE(probe->playTurn()) << client.readLog();
    }
    ASSERT_TRUE(whileTheProbeListens([&] { return waitsForTheTurnsEnd(window()); })) << client.readLog();
    // A unit the landing's battle destroyed no longer stands.
    std::vector<const shared::world::Unit*> landed = inView(probe->getWorld().getUnits(), projection);
    landed.erase(std::remove_if(landed.begin(), landed.end(),
                                [](const shared::world::Unit* unit) { return !unit->isActive(); }),
                 landed.end());
    std::string units;
    for (const shared::world::Unit* unit : probe->getWorld().getUnits()) {
        if (unit != nullptr) {
            units += unit->getTypeName() + " of " + std::to_string(unit->getOwner()->getID()) + " in " +
                     (unit->getTerritory() != nullptr ? std::to_string(unit->getTerritory()->getID()) : "-") +
                     "\n";
        }
    }
    ASSERT_FALSE(landed.empty()) << "turn " << probe->getWorld().getTurn() << "\n" << units;
    for (const shared::world::Unit* unit : landed) {
        EXPECT_TRUE(unit->getType() == 0 || unit->getType() == 1) << unit->getTypeName();
    }
    // The pods land and the units rise out of the ground in the turn's
    // replay, so the client's own pictures are taken until they stand.
    std::optional<ScreenImage> arrived;
    EXPECT_TRUE(whileTheProbeListens([&] {
        arrived = takeScreenshot(client, ++screenshots);
        return arrived && allShowTheAllysColour(*arrived, landed, projection);
    })) << client.readLog();
    ASSERT_TRUE(arrived) << client.readLog();
    arrived->savePNG(screenshotPath("ClientActorViewLanded"));
    expectTheAllysColour(*arrived, landed, projection);

    // R replays the turn: the units rise out of the ground again and stand.
    ASSERT_TRUE(client.pressKeys("r"));
    probe->listen(3s);
    std::optional<ScreenImage> replayed = takeScreenshot(client, ++screenshots);
    ASSERT_TRUE(replayed) << client.readLog();
    replayed->savePNG(screenshotPath("ClientActorViewReplayed"));
    expectTheAllysColour(*replayed, landed, projection);

    EXPECT_EQ(client.readLog().find(": Error: "), std::string::npos) << client.readLog();
    client.stop();
    EXPECT_EQ(client.wait(), 0) << client.readLog();
}

}  // namespace
}  // namespace veltrane::test
