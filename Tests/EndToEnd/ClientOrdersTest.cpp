#include <gtest/gtest.h>

#include <chrono>
#include <list>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ClientUnderTest.h"
#include "Nuvra/Core/Packet.h"
#include "ScreenWaits.h"
#include "Support/PrivateXServer.h"
#include "Support/TestLock.h"
#include "TeamGame.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"
#include "WaveOutput.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;
using nuvra::core::Vector;
using shared::world::Territory;
using shared::world::Unit;

// Loud enough to be a sound and not the output's noise floor.
constexpr float AUDIBLE = 0.01f;

// The client plays the team's game with its music and announcer silent, on
// OpenAL Soft's wave writer; the models show their empires' colours, with no
// tree in front.
class ClientOrdersTest : public ::testing::Test {
protected:
    // Until the wave output stays silent for a second.
    bool waitForSilence() {
        return eventually([&] {
            game.listen();
            const std::size_t now = audio.getSampleCount();
            std::optional<float> loudest;
            eventually([&] { return (loudest = audio.getLoudestAfter(now, 1)).has_value(); }, 10s);
            return loudest && *loudest < AUDIBLE;
        });
    }
    void keepPicture(const std::string& name) { ASSERT_TRUE(game.keepPicture(name)) << client.readLog(); }

    TestLock gamePort{"game-port-5121"};
    TestLock registry{ClientUnderTest::REGISTRY_LOCK};
    PrivateXServer screen;
    WaveOutput audio;
    ClientUnderTest client{
        screen,
        TeamGame::windowSettings() +
            "vEnvironmentalEffects = 0\nvVegetation = 0\naMusicVolume = 0\naAnnouncerVolume = 0\n"
            "gAllianceColors = 0\ngGrid = 0\n",
        {},
        audio.getEnvironment(),
        TeamGame::smallWorld()};
    TeamGame game{client, screen};
};

TEST_F(ClientOrdersTest, ADropPodAndAMovementOrderGivenAtThePointerReachTheServerAndTheAlly) {
    ASSERT_NO_FATAL_FAILURE(game.enterTheFirstTurn());
    game.getProbe().orderPodsAndReady();
    ASSERT_NO_FATAL_FAILURE(game.waitForTheCurtain());
    shared::world::World& world = game.getWorld();
    const unsigned int commanderID = game.getCommander().getID();

    // A landing in clear view with land beside it.
    const auto [landing, target] = game.findLandingBeside();
    ASSERT_NE(landing, nullptr);

    // Key 3 over it places the local player's drop pod there, and the ally hears of it.
    const shared::world::Operation* pod = game.placeDropPod(*landing);
    ASSERT_NE(pod, nullptr) << client.readLog() << game.serverLog();
    EXPECT_EQ(pod->getOwner()->getID(), commanderID);
    EXPECT_EQ(pod->getTerritory(), landing);
    keepPicture("ClientOrderDropPodPlaced");

    // Space ends the turn; in the next the troopers stand where the pod landed.
    ASSERT_TRUE(client.pressKeys("space"));
    ASSERT_TRUE(game.playTurn(2)) << game.serverLog();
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
    ASSERT_NE(trooper, nullptr) << game.serverLog();
    const Vector targetPoint = game.hoverPoint(*target);
    // The turn's sounds are over, and the world stands still once the troopers have landed.
    ASSERT_TRUE(waitForSilence()) << client.readLog();
    ASSERT_TRUE(game.waitForStillPictures()) << client.readLog();

    const std::size_t beforeOrder = game.getHeard().size();
    ASSERT_TRUE(game.pressOnModel(*trooper)) << client.readLog();
    ASSERT_TRUE(game.waitForWholeFrame()) << client.readLog();
    ASSERT_TRUE(game.pointAt(static_cast<int>(targetPoint.getX()), static_cast<int>(targetPoint.getY())))
        << client.readLog();
    // Silent in the second before the release: the peak is read before the
    // release, since it spans everything written after its first sample.
    const std::size_t secondBeforeRelease = audio.getSampleCount();
    std::optional<float> before;
    ASSERT_TRUE(eventually([&] {
        game.listen();
        return (before = audio.getLoudestAfter(secondBeforeRelease, 1)).has_value();
    }));
    EXPECT_LT(*before, AUDIBLE);
    const std::size_t atRelease = audio.getSampleCount();
    ASSERT_TRUE(
        client.releaseButton(static_cast<int>(targetPoint.getX()), static_cast<int>(targetPoint.getY())));
    const std::optional<std::size_t> ordered = game.waitForFrame(UNIT_TARGETS, beforeOrder);
    if (!ordered) {
        keepPicture("ClientOrderNotGiven");
        FAIL() << client.readLog() << game.serverLog();
    }
    nuvra::core::Packet unitTargets(game.getHeard()[*ordered].payload);
    const std::list<unsigned int> units = world.getSerializer().deserializeUnitTargets(unitTargets);
    ASSERT_EQ(units.size(), 1u);
    ASSERT_EQ(landed.count(units.front()), 1u);
    EXPECT_EQ(world.getUnit(units.front())->getTargetTerritory(), target);
    EXPECT_EQ(game.serverLog().find("Order for"), std::string::npos) << game.serverLog();

    // The acknowledgement heard in the second after the release.
    std::optional<float> after;
    ASSERT_TRUE(eventually([&] {
        game.listen();
        return (after = audio.getLoudestAfter(atRelease, 1)).has_value();
    }));
    EXPECT_GT(*after, AUDIBLE) << client.readLog();
    keepPicture("ClientOrderMovementGiven");
    EXPECT_EQ(client.readLog().find(": Error: "), std::string::npos) << client.readLog();
}

}  // namespace
}  // namespace veltrane::test
