/*
 * Plays short games against a running server through client connections and checks what ends a
 * turn, how a lost player is held, rejoins or is removed, whose orders count, and what a change of
 * seats does. Clients join through RunningServer, which also starts the game, lets a chosen time
 * elapse and collects the frames of a client. Many checks compare exact frame lists or expect none
 * at all, so frames from earlier steps have to be drained before the step under test. Player ids
 * follow the order of joining, starting with 0 for Falcon.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Network/TCPServer.h"
#include "RunningServer.h"
#include "Support/TestLock.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core::test {
namespace {

using nuvra::core::Singleton;
using shared::core::MessageType;
using shared::world::World;
using veltrane::test::bytesOf;
using veltrane::test::Frame;
using veltrane::test::FrameClient;
using veltrane::test::text;
using veltrane::test::u16;
using veltrane::test::u32;
using Types = std::vector<std::uint16_t>;
using Settings = std::vector<std::pair<std::string, std::string>>;

// A small world of the custom rule set, quick to generate.
const Settings SMALL_WORLD = {{"wRuleSet", "3"}, {"wSize", "0"}};
// A fixed key lets a test join as Raven a second time with the same key and find it again in the
// departed accounts.
const SessionKey RAVENS_KEY = {0x52, 0x61, 0x76, 0x65, 0x6E, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr unsigned int RAVEN = 1;
constexpr unsigned int BOMBER = 2;
// How long a lost player is held, in the units of pass. The hold ends when this value is reached,
// whereas a turn ends only when its limit is exceeded.
constexpr unsigned int RECONNECTION_TIME = 300000;

// Appends without replacing, so a name that occurs in both lists stays in twice. The base list is
// taken by value and SMALL_WORLD remains unchanged.
Settings with(Settings settings, const Settings& more) {
    settings.insert(settings.end(), more.begin(), more.end());
    return settings;
}

World& getWorld() { return Singleton<World>::getInstance(); }

std::size_t countType(const std::vector<Frame>& frames, std::uint16_t type) {
    return static_cast<std::size_t>(std::count_if(frames.begin(), frames.end(),
                                                  [type](const Frame& frame) { return frame.type == type; }));
}

// The unit ids of a Units payload whose owner is the player.
std::vector<unsigned int> readUnitsOf(const std::string& payload, unsigned int owner) {
    // A record has 11 bytes, with the id in the first two, low byte first, and the owner in byte
    // 4. Bytes 0x2C 0x01 give 0x2C | 0x01 << 8 = 300. The casts to unsigned char keep bytes above
    // 0x7F from turning negative, and an incomplete record at the end is skipped.
    constexpr std::size_t RECORD = 11;
    std::vector<unsigned int> ids;
    for (std::size_t position = 0; position + RECORD <= payload.size(); position += RECORD) {
        if (static_cast<unsigned char>(payload[position + 4]) == owner) {
            ids.push_back(static_cast<unsigned char>(payload[position]) |
                          (static_cast<unsigned char>(payload[position + 1]) << 8));
        }
    }
    return ids;
}

// The result points into the given vector, so the caller must keep that vector alive and unchanged
// while using it. It is null when no frame has the type.
const Frame* findType(const std::vector<Frame>& frames, std::uint16_t type) {
    auto found =
        std::find_if(frames.begin(), frames.end(), [type](const Frame& frame) { return frame.type == type; });
    return found == frames.end() ? nullptr : &*found;
}

TEST(TurnsAndDeparturesTest, ATurnEndsOnlyOnceItsTimeIsExceeded) {
    RunningServer running(with(SMALL_WORLD, {{"wTurnTimeLimit", "0"}}), {"--loopback-only"});
    std::unique_ptr<FrameClient> falcon = running.join("Falcon");
    running.startGame({falcon.get()});

    // The limit setting "0" gives a turn of 30000. Exactly 30000 leaves it running, and 1 more
    // ends it.
    running.pass(30000);
    EXPECT_TRUE(running.receiveAll(*falcon).empty());
    running.pass(1);
    std::vector<Frame> frames = running.receiveAll(*falcon);
    // The order of the frames is part of the check, and asserting it first makes the indices below
    // valid: 3 is Turn, now 2, and 5 is TurnTimer, which starts again at the full 30000 without
    // deducting the excess.
    ASSERT_EQ(typesOf(frames),
              (Types{MessageType::Players, MessageType::ReadyChanged, MessageType::WorldUpdateBegin,
                     MessageType::Turn, MessageType::Players, MessageType::TurnTimer, MessageType::Operations,
                     MessageType::Units, MessageType::Events, MessageType::VisibleTerritories,
                     MessageType::Refresh, MessageType::TurnStarted, MessageType::WorldUpdateEnd}));
    EXPECT_EQ(frames[3].payload, u32(2));
    EXPECT_EQ(frames[5].payload, bytesOf({1}) + u32(30000));
}

// Falcon and Raven, two humans without a computer player, in a running game.
class TwoHumansTest : public ::testing::Test {
protected:
    // Falcon has to join first, because the tests rely on him having id 0 and Raven having id 1.
    void SetUp() override {
        falcon = running.join("Falcon");
        raven = running.join("Raven", RAVENS_KEY);
        running.startGame({falcon.get(), raven.get()});
    }

    // Takes the notice of the loss out of Falcon's frames, so that a test can afterwards expect
    // silence. A failed ASSERT leaves only this helper, and the calling test goes on.
    void loseRaven() {
        raven->close();
        std::vector<Frame> frames = running.receiveAllFrom(*falcon, MessageType::InfoText);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].payload, text("lPlayerLeft") + text("Raven"));
    }

    // The turn time limit "5" outlasts the 299999 that pass before a held player is removed, so no
    // turn change adds frames in between. The server is declared before the clients and is
    // therefore destroyed after them.
    RunningServer running{with(SMALL_WORLD, {{"wSlot1Type", "0"}, {"wTurnTimeLimit", "5"}}),
                          {"--loopback-only"}};
    std::unique_ptr<FrameClient> falcon;
    std::unique_ptr<FrameClient> raven;
};

TEST_F(TwoHumansTest, ALostPlayerIsHeldForHisTimeAndThenTerminated) {
    loseRaven();
    EXPECT_NE(getWorld().getPlayer(RAVEN), nullptr);
    // A second loss while he is held changes nothing.
    Singleton<nuvra::network::TCPServer>::getInstance().post(MessageType::ConnectionLost, RAVEN);
    EXPECT_TRUE(running.receiveAll(*falcon).empty());

    // One short of the limit Raven is still held and no account has departed; 299999 + 1 = 300000
    // removes him. The repeated loss above has therefore not restarted his time.
    running.pass(RECONNECTION_TIME - 1);
    EXPECT_TRUE(running.receiveAll(*falcon).empty());
    EXPECT_TRUE(running.getServer().getDepartedAccounts().empty());
    running.pass(1);
    std::vector<Frame> frames = running.receiveAll(*falcon);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].type, MessageType::InfoText);
    EXPECT_EQ(frames[0].payload, text("lPlayerTerminated") + text("Raven"));
    EXPECT_EQ(getWorld().getPlayer(RAVEN), nullptr);
    ASSERT_EQ(running.getServer().getDepartedAccounts().size(), 1u);
    EXPECT_TRUE(std::equal(RAVENS_KEY.begin(), RAVENS_KEY.end(),
                           running.getServer().getDepartedAccounts()[0].sessionKey.begin()));

    // His id is free again.
    std::unique_ptr<FrameClient> osprey = running.connect();
    // Sends the join by hand instead of using join, because the answers themselves are needed: the
    // PlayerID frame must carry the id that Raven has given up.
    osprey->send(MessageType::Join, joinPayload("Osprey", {}));
    const Frame* playerID = nullptr;
    std::vector<Frame> answers = running.receiveAll(*osprey);
    playerID = findType(answers, MessageType::PlayerID);
    ASSERT_NE(playerID, nullptr);
    EXPECT_EQ(playerID->payload, bytesOf({RAVEN}));
}

// The time for reconnecting is one budget for all losses of a player. The first loss uses 100000,
// so after the second only 200000 remain: 199999 keeps him and 1 more removes him.
TEST_F(TwoHumansTest, ARejoinGoesOnWithTheTimeThatWasLeft) {
    loseRaven();
    running.pass(100000);
    std::unique_ptr<FrameClient> back = running.connect();
    back->send(MessageType::Join, joinPayload("Raven", RAVENS_KEY));
    std::vector<Frame> answers = running.receiveAll(*back);
    const Frame* playerID = findType(answers, MessageType::PlayerID);
    ASSERT_NE(playerID, nullptr);
    EXPECT_EQ(playerID->payload, bytesOf({RAVEN}));
    // Drains what the rejoin sent to Falcon, so that the next loss yields exactly one frame.
    running.receiveAll(*falcon);

    back->close();
    std::vector<Frame> frames = running.receiveAllFrom(*falcon, MessageType::InfoText);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].payload, text("lPlayerLeft") + text("Raven"));
    running.pass(RECONNECTION_TIME - 100000 - 1);
    EXPECT_TRUE(running.receiveAll(*falcon).empty());
    running.pass(1);
    frames = running.receiveAll(*falcon);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].payload, text("lPlayerTerminated") + text("Raven"));
}

TEST_F(TwoHumansTest, OrdersAreRelayedAndAppliedOnlyForTheSendersOwnUnits) {
    std::unique_ptr<FrameClient> heron = running.join("Heron");
    running.receiveAll(*falcon);
    running.receiveAll(*raven);
    // Heron watches from an open seat; a lobby entry must not make him play.
    ASSERT_TRUE(getWorld().getPlayer(2)->isSpectator());
    // A Players frame with id 2 and seat 2 is an entry for the lobby. During a game it is dropped
    // with a warning, gets no answer and leaves Heron a spectator.
    heron->send(MessageType::Players, bytesOf({2, 2}) + text("Heron") + bytesOf({0, 6, 2, 0, 0, 0, 0}));
    EXPECT_TRUE(running.receiveAll(*heron).empty());
    EXPECT_TRUE(getWorld().getPlayer(2)->isSpectator());
    EXPECT_EQ(running.countLogLines("Warning: Player list during a game."), 1u);

    // A bomber for each, each seeing his own, and for each a place to go:
    // bombers may enter every territory but those at the edge.
    World& world = getWorld();
    std::vector<shared::world::Territory*> destinations;
    for (unsigned int owner : {0u, RAVEN}) {
        for (shared::world::Territory* territory : world.getTerritories()) {
            auto inner = [](shared::world::Territory* other) { return !other->isEdge(); };
            auto neighbour =
                std::find_if(territory->getNeighbours().begin(), territory->getNeighbours().end(), inner);
            // The neighbour is dereferenced further down, so a territory without an inner
            // neighbour has to be skipped here. Empty territories only are taken, which also keeps
            // Raven's bomber out of the territory that Falcon's has just occupied.
            if (!inner(territory) || !territory->getUnits().empty() ||
                neighbour == territory->getNeighbours().end()) {
                continue;
            }
            territory->addUnit(world.createUnit(BOMBER, world.getPlayer(owner), territory), false, nullptr);
            world.getPlayer(owner)->addVisibleTerritory(territory);
            // The owners are handled in the order 0, RAVEN, so destinations[0] belongs to Falcon's
            // bomber and destinations[1] to Raven's.
            destinations.push_back(*neighbour);
            break;
        }
    }
    ASSERT_EQ(destinations.size(), 2u);

    // The whole world state for one player; the others see an empty batch.
    falcon->send(MessageType::WorldStateRequest);
    std::vector<Frame> falconsState = running.receiveAll(*falcon);
    EXPECT_EQ(typesOf(falconsState),
              (Types{MessageType::WorldUpdateBegin, MessageType::Turn, MessageType::Players,
                     MessageType::CeasedFire, MessageType::SharedRadar, MessageType::Allies,
                     MessageType::Operations, MessageType::Units, MessageType::Events,
                     MessageType::VisibleTerritories, MessageType::Refresh, MessageType::TurnStarted,
                     MessageType::WorldUpdateEnd}));
    EXPECT_EQ(typesOf(running.receiveAll(*raven)),
              (Types{MessageType::WorldUpdateBegin, MessageType::Players, MessageType::Refresh,
                     MessageType::WorldUpdateEnd}));
    // Raven's empty batch was drained above, so these frames are his own full state. Falcon and
    // Heron then get their empty batches, which must be drained before the checks for silence
    // below.
    raven->send(MessageType::WorldStateRequest);
    std::vector<Frame> ravensState = running.receiveAll(*raven);
    running.receiveAll(*falcon);
    running.receiveAll(*heron);
    const Frame* falconsUnits = findType(falconsState, MessageType::Units);
    const Frame* ravensUnits = findType(ravensState, MessageType::Units);
    ASSERT_TRUE(falconsUnits != nullptr && ravensUnits != nullptr);
    // The ids are read from the Units frames that the players received, so the orders name units
    // just as a real client would know them.
    std::vector<unsigned int> falconsUnit = readUnitsOf(falconsUnits->payload, 0);
    std::vector<unsigned int> ravensUnit = readUnitsOf(ravensUnits->payload, RAVEN);
    ASSERT_EQ(falconsUnit.size(), 1u);
    ASSERT_EQ(ravensUnit.size(), 1u);
    // An order is four bytes, the unit id followed by the index of its destination. The u16(1) in
    // front of the orders is the same for one order and for two, so it is not their count.
    auto order = [](unsigned int unit, shared::world::Territory* destination) {
        return u16(static_cast<std::uint16_t>(unit)) +
               u16(static_cast<std::uint16_t>(getWorld().getTerritoryIndex(destination)));
    };

    // Raven's unit in Falcon's orders spoils them all.
    std::string spoiled =
        u16(1) + order(falconsUnit[0], destinations[0]) + order(ravensUnit[0], destinations[1]);
    falcon->send(MessageType::UnitTargets, spoiled);
    // Falcon's valid order comes first in the frame and still has no effect, so the whole frame
    // must be checked before any order is applied. Nothing is relayed to the spectator either.
    EXPECT_TRUE(running.receiveAll(*heron).empty());
    EXPECT_NE(world.getUnit(falconsUnit[0])->getTargetTerritory(), destinations[0]);
    EXPECT_NE(world.getUnit(ravensUnit[0])->getTargetTerritory(), destinations[1]);
    EXPECT_EQ(running.countLogLines("Warning: Order for a unit of another player."), 1u);

    // His own go to the spectator as they are, then apply; an ally needs both
    // sides' cease-fire.
    struct Case {
        const char* name;
        bool ravenCeasesFire;
        std::size_t relaysToRaven;
    };
    // A cease-fire is not taken back between the cases, so the one-sided case has to come first.
    // With only Falcon's, Raven gets no relay; once Raven's is added he gets one. Heron receives
    // the bytes unchanged both times, and the sender gets no echo.
    for (const Case& c : {Case{"one side", false, 0}, Case{"both sides", true, 1}}) {
        SCOPED_TRACE(c.name);
        world.getPlayer(0)->addCeasedFire(world.getPlayer(RAVEN));
        if (c.ravenCeasesFire) {
            world.getPlayer(RAVEN)->addCeasedFire(world.getPlayer(0));
        }
        std::string own = u16(1) + order(falconsUnit[0], destinations[0]);
        falcon->send(MessageType::UnitTargets, own);
        std::vector<Frame> relayed = running.receiveAll(*heron);
        ASSERT_EQ(relayed.size(), 1u);
        EXPECT_EQ(relayed[0].type, MessageType::UnitTargets);
        EXPECT_EQ(relayed[0].payload, own);
        EXPECT_EQ(countType(running.receiveAll(*raven), MessageType::UnitTargets), c.relaysToRaven);
        EXPECT_TRUE(running.receiveAll(*falcon).empty());
        EXPECT_EQ(world.getUnit(falconsUnit[0])->getTargetTerritory(), destinations[0]);
    }

    // No player has id 5, so the call only logs the error together with the name of the method.
    running.getServer().sendToAllies(5, MessageType::UnitTargets, nuvra::core::Packet());
    EXPECT_EQ(running.countLogLines("Invalid player ID."), 1u);
    EXPECT_EQ(running.countLogLines("sendToAllies"), 1u);
}

TEST(TurnsAndDeparturesTest, TheLastHumanHeldAfterTheGameEndsReturnsToTheLobbyOnce) {
    struct Case {
        const char* name;
        const char* turnTimeLimit;
        unsigned int elapsed;
    };
    // The turn's end removes him on the way to the lobby; the end of his time
    // takes the lobby's way through his removal.
    for (const Case& c :
         {Case{"turn time limit", "0", 30001}, Case{"reconnection time", "5", RECONNECTION_TIME}}) {
        SCOPED_TRACE(c.name);
        RunningServer running(with(SMALL_WORLD, {{"wTurnTimeLimit", c.turnTimeLimit}}), {"--loopback-only"});
        std::unique_ptr<FrameClient> falcon = running.join("Falcon");
        running.startGame({falcon.get()});
        // The surrender ends the game but does not yet lead to the lobby, so Falcon can still be
        // lost while the game is over.
        falcon->send(MessageType::Surrender);
        running.receiveAll(*falcon);
        ASSERT_TRUE(getWorld().isGameOver());
        // A connection that never joined hears none of it.
        std::unique_ptr<FrameClient> watcher = running.connect();
        falcon->close();
        EXPECT_TRUE(running.receiveAll(*watcher).empty());
        EXPECT_EQ(running.countLogLines("Falcon has lost the connection and may come back."), 1u);
        ASSERT_NE(getWorld().getPlayer(0), nullptr);

        running.pass(c.elapsed);
        EXPECT_TRUE(running.receiveAll(*watcher).empty());
        // The first entry is from the start of the server and the second from this return. If the
        // removal of the player and the end of the turn both led to the lobby, there would be
        // three.
        EXPECT_EQ(running.countLogLines("Lobby entered."), 2u);
        EXPECT_EQ(getWorld().getTurn(), 0u);
        EXPECT_EQ(getWorld().getPlayer(0), nullptr);
    }
}

TEST(TurnsAndDeparturesTest, AHostWhoTakesHisOwnSeatAwayEndsTheServerAndNobodyElseGoes) {
    struct Case {
        const char* name;
        std::uint16_t type;
        std::string payload;
    };
    // Falcon sits in slot 0 and Raven in slot 2; slot 3 is closed, slot 4 empty.
    std::string intoClosedSlot = bytesOf({0, 3}) + text("Falcon") + bytesOf({0, 6, 0, 0, 0, 0, 0});
    // Servers started with --no-dedicated share one registry slot, so tests that host take the
    // same named lock. It is declared outside the loop, and each server is gone before the lock is
    // released.
    veltrane::test::TestLock lock("VeltraneProcessControl");
    // The Slots payload consists of pairs of slot and type, with type 3 for closed: slot 4, then
    // Falcon's slot 0, then Raven's slot 2. Closing slot 0 ends the server, and the pair behind it
    // must not remove Raven any more. The Players payload instead moves player 0 into the closed
    // slot 3.
    for (const Case& c : {Case{"slots", MessageType::Slots, bytesOf({4, 3, 0, 3, 2, 3})},
                          Case{"players", MessageType::Players, intoClosedSlot}}) {
        SCOPED_TRACE(c.name);
        RunningServer running(with(SMALL_WORLD, {{"wSlot3Type", "3"}}),
                              {"--loopback-only", "--no-dedicated"});
        std::unique_ptr<FrameClient> falcon = running.join("Falcon");
        std::unique_ptr<FrameClient> raven = running.join("Raven");
        ASSERT_EQ(getWorld().getPlayer(RAVEN)->getSlot(), 2);
        falcon->send(c.type, c.payload);
        running.receiveAll(*raven);
        EXPECT_EQ(running.getServer().getState(), Server::QUITTING);
        EXPECT_NE(getWorld().getPlayer(RAVEN), nullptr);
    }
}

TEST(TurnsAndDeparturesTest, AHumanSeatTurnedIntoAComputerSeatGetsAComputerPlayer) {
    RunningServer running(SMALL_WORLD, {"--loopback-only"});
    std::unique_ptr<FrameClient> falcon = running.join("Falcon");
    std::unique_ptr<FrameClient> raven = running.join("Raven");
    // Drains the frames of Raven's join, so that the first frame after the change of seats is the
    // notice of his removal.
    running.receiveAll(*falcon);
    ASSERT_EQ(getWorld().getPlayer(RAVEN)->getSlot(), 2);

    // The pair sets slot 2, where Raven sits, to type 1, a computer seat.
    falcon->send(MessageType::Slots, bytesOf({2, 1}));
    std::vector<Frame> frames = running.receiveAll(*falcon);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].payload, text("lPlayerTerminated") + text("Raven"));
    Types types = typesOf(frames);
    // Only the last six frames form the batch, since the notice of the removal and possibly others
    // come before it. The minimum keeps the start iterator inside the list when fewer have
    // arrived, and the comparison then fails cleanly.
    Types batch(types.end() - static_cast<long>(std::min<std::size_t>(6, types.size())), types.end());
    EXPECT_EQ(batch, (Types{MessageType::WorldUpdateBegin, MessageType::Players, MessageType::Slots,
                            MessageType::PlayerAccounts, MessageType::Refresh, MessageType::WorldUpdateEnd}));
    EXPECT_TRUE(raven->waitForEnd());
    // The id is signed and the check for at least 0 must come before the cast, as a negative value
    // would turn into a huge player id.
    int seated = getWorld().getPlayerIDBySlot(2);
    ASSERT_GE(seated, 0);
    EXPECT_TRUE(getWorld().getPlayer(static_cast<unsigned int>(seated))->isComputer());
}

}  // namespace
}  // namespace veltrane::server::core::test
