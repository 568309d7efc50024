#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LobbyServer.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"
#include "WorldProbe.h"

namespace veltrane::test {
namespace {

// A small world of the custom rule set, quick to generate.
const std::string SMALL_WORLD = "wRuleSet = 3\nwSize = 0\n";
constexpr int TEAM = 1;

// The player's own record of the last Players frame, in that team.
std::string recordInTeam(const std::vector<Frame>& frames, const std::string& name, int team) {
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
        if (frame->type != PLAYERS) {
            continue;
        }
        for (const PlayerRecord& player : readPlayers(frame->payload)) {
            if (player.name == name) {
                return bytesOf({player.id, player.slot}) + text(player.name) +
                       bytesOf({team, player.empire, player.type, player.handicap, player.state, player.share,
                                player.ready ? 1 : 0});
            }
        }
    }
    return "";
}

TEST(WorldProbeEndToEndTest, ATeamMateOfTheLocalPlayerReadsTheWorldLandsItsDropPodsAndAnswersEachTurn) {
    LobbyServer game(SMALL_WORLD);
    ASSERT_TRUE(game.isOpen()) << game.server.readLog();
    LobbyClient& falcon = game.join("Falcon");
    WorldProbe probe(game.server.getPort());
    ASSERT_TRUE(probe.joinTeam("Heron", TEAM)) << game.server.readLog();
    const std::string falconInTeam = recordInTeam(falcon.receiveThrough(REFRESH), "Falcon", TEAM);
    ASSERT_FALSE(falconInTeam.empty());
    falcon.send(PLAYERS, falconInTeam);

    // Both ready: after the countdown the new world comes.
    falcon.send(READY);
    probe.send(READY);
    ASSERT_TRUE(probe.enterWorld()) << game.server.readLog();
    shared::world::World& world = probe.getWorld();
    const shared::world::Player* heron = world.getLocalPlayer();
    ASSERT_NE(heron, nullptr);
    EXPECT_EQ(heron->getTeam(), static_cast<unsigned int>(TEAM));

    ASSERT_TRUE(probe.playTurn()) << game.server.readLog();
    EXPECT_EQ(world.getTurn(), 1u);
    falcon.send(READY);
    // The turn over, the drop pods have landed: the probe's troopers and tanks stand on the map.
    ASSERT_TRUE(probe.playTurn()) << game.server.readLog();
    EXPECT_EQ(world.getTurn(), 2u);
    int ownUnits = 0;
    for (const shared::world::Unit* unit : world.getUnits()) {
        ownUnits += unit != nullptr && unit->getOwner() == heron ? 1 : 0;
    }
    EXPECT_GT(ownUnits, 0) << game.server.readLog();
    const std::string log = game.server.readLog();
    EXPECT_EQ(log.find("Warning", log.find("World created and entered.")), std::string::npos) << log;
}

}  // namespace
}  // namespace veltrane::test
