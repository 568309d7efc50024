/*
 * Checks that players who join a running game build the same world as those who were there from
 * the start. Three clients start a game, one leaves until his slot is given up, then a spectator
 * and the departed player join. Each ClientWorld replays the frames its client received, in order,
 * and the results are compared with the server's world, which lives in the same process and is
 * reached through the Singleton.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RunningServer.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core::test {
namespace {

using nuvra::core::Singleton;
using shared::core::MessageType;
using shared::world::World;
using veltrane::test::Frame;
using veltrane::test::FrameClient;

constexpr unsigned int RECONNECTION_TIME = 300000;
const SessionKey RAVENS_KEY = {0x52, 0x61, 0x76, 0x65, 0x6E, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// The world a client builds from what the server has sent it: the lobby's
// settings, then the seed and the players of the game, and the territories
// once it has resolved the settings from them, as the server did.
class ClientWorld {
public:
    void read(const std::vector<Frame>& frames) {
        shared::world::Serializer& serializer = world.getSerializer();
        for (const Frame& frame : frames) {
            nuvra::core::Packet packet(frame.payload);
            switch (frame.type) {
                case MessageType::Settings:
                    serializer.deserializeSettings(packet, false);
                    break;
                case MessageType::GameStarting:
                    world.clear(false);
                    break;
                case MessageType::Seed:
                    serializer.deserializeSeed(packet);
                    break;
                case MessageType::Players:
                    serializer.deserializePlayers(packet, true);
                    break;
                case MessageType::Territories:
                    // Resolving needs the seed and the players, and reading the territories needs
                    // the resolved settings. This relies on the server sending Territories after
                    // both.
                    world.resolveSettings();
                    serializer.deserializeTerritories(packet);
                    break;
                // Other types are skipped, so whole runs of frames can be passed in without
                // sorting them first.
                default:
                    break;
            }
        }
    }

    World& get() { return world; }

private:
    World world;
};

// Returns all frames up to PlayerID and those that follow until the server falls quiet. For a game
// in progress that includes the world itself.
std::vector<Frame> join(RunningServer& running, FrameClient& client, const std::string& name,
                        const SessionKey& key = {}) {
    client.send(MessageType::Join, joinPayload(name, key));
    return running.receiveAllFrom(client, MessageType::PlayerID);
}

// Three players on a grid sized by their count; one of them leaves for good.
// Whoever joins afterwards is told of two players only, and must still be
// given the grid the world was made with.
TEST(LateJoinerWorldTest, ASpectatorAndADepartedPlayerWhoJoinAgainGetTheWorldEverybodyPlays) {
    RunningServer running({{"wRuleSet", "3"}, {"wSize", "5"}, {"wSlot1Type", "0"}}, {"--loopback-only"});
    std::unique_ptr<FrameClient> falcon = running.connect();
    std::unique_ptr<FrameClient> raven = running.connect();
    std::unique_ptr<FrameClient> heron = running.connect();
    ClientWorld falconsWorld;
    ClientWorld heronsWorld;
    falconsWorld.read(join(running, *falcon, "Falcon"));
    join(running, *raven, "Raven", RAVENS_KEY);
    heronsWorld.read(join(running, *heron, "Heron"));
    // The joins after his own have sent Falcon more frames, such as new player lists. They must be
    // read before those of the game's start to keep the order in which they were sent.
    falconsWorld.read(running.receiveAll(*falcon));
    heronsWorld.read(running.receiveAll(*heron));
    std::vector<std::vector<Frame>> started = running.startGame({falcon.get(), raven.get(), heron.get()});
    ASSERT_EQ(started.size(), 3u);
    // The results stand in the order of the clients passed to startGame: 0 is Falcon, 1 Raven, 2
    // Heron.
    falconsWorld.read(started[0]);
    heronsWorld.read(started[2]);

    World& world = Singleton<World>::getInstance();
    // The grid made for three players, which the late joiners must arrive at although two are left
    // by then.
    ASSERT_EQ(world.getDimensions(), nuvra::core::Vector(14, 14, 0, 1));
    raven->close();
    // The message to Falcon shows that the server has noticed the closed connection. Without this
    // wait the time below could pass before Raven counts as gone.
    ASSERT_FALSE(running.receiveThrough(*falcon, MessageType::InfoText).empty());
    // One pass carries the whole span, so the test need not wait for it in real time. Afterwards
    // slot 1, Raven's, is empty.
    running.pass(RECONNECTION_TIME);
    ASSERT_EQ(world.getPlayer(1), nullptr);
    ASSERT_EQ(world.getActivePlayerCount(), 2u);

    std::unique_ptr<FrameClient> osprey = running.connect();
    std::unique_ptr<FrameClient> ravenAgain = running.connect();
    ClientWorld ospreysWorld;
    ClientWorld ravensWorld;
    ospreysWorld.read(join(running, *osprey, "Osprey"));
    ravensWorld.read(join(running, *ravenAgain, "Raven", RAVENS_KEY));

    // Falcon and Heron received their worlds at the start of the game, Osprey and Raven by joining
    // later, so a difference in the last two alone points to the late join.
    for (ClientWorld* client : {&falconsWorld, &heronsWorld, &ospreysWorld, &ravensWorld}) {
        EXPECT_EQ(client->get().getDimensions(), world.getDimensions());
        EXPECT_EQ(client->get().getSize(true), world.getSize(true));
        // Must stop the test on failure, because the loop below uses the server's count as index
        // into the client's list.
        ASSERT_EQ(client->get().getTerritories().size(), world.getTerritories().size());
        for (std::size_t id = 0; id < world.getTerritories().size(); ++id) {
            ASSERT_NE(client->get().getTerritories()[id], nullptr) << id;
            EXPECT_EQ(client->get().getTerritories()[id]->getSettlement(),
                      world.getTerritories()[id]->getSettlement());
        }
    }
    EXPECT_EQ(running.countLogLines("Invalid territory ID."), 0u);
}

}  // namespace
}  // namespace veltrane::server::core::test
