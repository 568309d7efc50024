/*
 * Plays a short real game on the world singleton, writes the state to packets, empties the world,
 * fills it again from those packets and writes it a second time. Equal bytes on both sides show
 * that the readers restore what the writers put out. A field that a reader drops shows up as soon
 * as its value differs from what an emptied world holds, so the scripted turns create units,
 * fights, operations and events first. Packets are kept as hexadecimal text, which makes a
 * mismatch readable.
 */
#include <map>

#include "SerializerFixture.h"

namespace veltrane::shared::world::test {
namespace {

using nuvra::core::Packet;

// A 14 x 14 world of three players and a spectator, three turns into the
// game, as the server holds it; the client's mirror is the same World
// emptied and filled from the server's packets.
class SerializerTest : public SerializerFixture {
protected:
    // Serves both as slot number and as player id, because addPlayer seats a player in the slot of
    // his id. The view-dependent packets are written for this player.
    static const int Spectator = 3;

    void SetUp() override {
        SerializerFixture::SetUp();
        World& world = getWorld();
        world.setSize(2);
        world.setSlot(Spectator, World::SPECTATOR);
        for (unsigned int id = 0; id < 4; ++id) {
            addPlayer(id, "Player " + nuvra::core::toString(id));
        }
        world.createNewWorld(true);
    }

    // The first inner territory from the id on that a drop pod may land on.
    static Territory* findLanding(unsigned int from) {
        World& world = getWorld();
        // The probe has neither owner nor territory and is not added to the world; it exists to
        // ask the targeting rule of a drop pod, operation type 2. The result is null when no
        // territory from the given id on qualifies.
        Operation probe(0, 2, nullptr, nullptr);
        for (unsigned int id = from; id < world.getTerritories().size(); ++id) {
            Territory* territory = world.getTerritory(static_cast<int>(id));
            if (!territory->isEdge() && probe.canTarget(territory)) {
                return territory;
            }
        }
        return nullptr;
    }

    static void landDropPod(unsigned int playerID, Territory* territory) {
        Player* player = getWorld().getPlayer(playerID);
        // Looks for a drop pod the player holds but has not placed yet, which is what the null
        // territory asks for. A failed ASSERT leaves this helper alone, not the calling test.
        Operation* dropPod = player->findOperation(2, nullptr);
        ASSERT_NE(dropPod, nullptr);
        // The link is made on both sides: the operation knows its territory and the territory
        // lists the operation.
        dropPod->setTerritory(territory);
        territory->addOperation(dropPod, false, nullptr);
    }

    // Player 0 lands next to player 1 and attacks him in the second turn;
    // player 2 lands far away and sets off an explosion in the third.
    static void playThreeTurns() {
        World& world = getWorld();
        Territory* first = findLanding(30);
        ASSERT_NE(first, nullptr);
        Territory* second = nullptr;
        for (Territory* neighbour : first->getNeighbours()) {
            Operation probe(0, 2, nullptr, nullptr);
            // The loop runs on to the end, but the null check keeps the first neighbour that
            // qualifies.
            if (second == nullptr && probe.canTarget(neighbour)) {
                second = neighbour;
            }
        }
        ASSERT_NE(second, nullptr);
        landDropPod(0, first);
        landDropPod(1, second);
        landDropPod(2, findLanding(150));
        // The pods have to land in this turn, since the units ordered about below come from them.
        world.processTurn();
        for (Unit* unit : world.getUnits()) {
            // The unit list can hold empty entries, and a unit that cannot enter the target must
            // not be sent there.
            if (unit != nullptr && unit->getOwner() == world.getPlayer(0) && unit->canEnter(second)) {
                unit->setTargetTerritory(second);
            }
        }
        world.processTurn();
        // Player 2 blows up what stands in player 1's landing place.
        Player* bomber = world.getPlayer(2);
        // The explosion is created directly instead of being waited for, and is then registered
        // with both the player and the territory before the turn runs.
        Operation* explosion = world.createOperation(1, bomber, second);
        bomber->addOperation(explosion);
        second->addOperation(explosion, false, nullptr);
        world.processTurn();
    }

    using Packets = std::map<std::string, std::string>;

    // The map sorts by name, so it says nothing about the reading order; that is laid down in
    // readAll.
    static Packets writeAll() {
        Serializer& serializer = getSerializer();
        return {{"Players", hexOf(serializer.serializePlayers(-1))},
                {"Slots", hexOf(serializer.serializeSlots(-1))},
                {"Settings", hexOf(serializer.serializeSettings())},
                {"Seed", hexOf(serializer.serializeSeed())},
                {"Territories", hexOf(serializer.serializeTerritories())},
                {"Statistics", hexOf(serializer.serializeStatistics())},
                {"Units", hexOf(serializer.serializeUnits(Spectator))},
                {"Operations", hexOf(serializer.serializeOperations(Spectator))},
                {"Events", hexOf(serializer.serializeEvents(Spectator))},
                {"VisibleTerritories", hexOf(serializer.serializeVisibleTerritories(Spectator))}};
    }

    // In the order the client receives them when it joins a running game.
    static void readAll(const Packets& packets) {
        World& world = getWorld();
        Serializer& serializer = getSerializer();
        auto read = [&packets](const char* name) { return packetOfHex(packets.at(name)); };
        Packet settings = read("Settings");
        serializer.deserializeSettings(settings, false);
        Packet slots = read("Slots");
        serializer.deserializeSlots(slots);
        Packet seed = read("Seed");
        serializer.deserializeSeed(seed);
        Packet players = read("Players");
        serializer.deserializePlayers(players, true);
        // Runs once settings, slots, seed and players are in, and before the first packet about
        // territories. Units and operations come later still, as they refer to both players and
        // territories.
        world.resolveSettings();
        Packet territories = read("Territories");
        serializer.deserializeTerritories(territories);
        Packet visible = read("VisibleTerritories");
        serializer.deserializeVisibleTerritories(visible);
        Packet units = read("Units");
        serializer.deserializeUnits(units);
        Packet operations = read("Operations");
        serializer.deserializeOperations(operations);
        Packet events = read("Events");
        serializer.deserializeEvents(events);
        Packet statistics = read("Statistics");
        serializer.deserializeStatistics(statistics);
    }
};

TEST_F(SerializerTest, TheMirrorOfAPlayedWorldWritesTheSameBytes) {
    World& world = getWorld();
    ASSERT_EQ(world.getDimensions().getX(), 14);
    playThreeTurns();
    // The game starts at turn 1, so three processed turns lead to 4. This also stops the test if
    // playThreeTurns gave up early.
    ASSERT_EQ(world.getTurn(), 4u);
    Packets server = writeAll();
    // Two empty packets would match as well, so these checks make sure there is something to
    // compare.
    EXPECT_NE(server.at("Units"), "");
    EXPECT_NE(server.at("Statistics"), "");
    EXPECT_NE(server.at("Events"), "");

    // With false the players go too, as the next line confirms. Whatever the second writing shows
    // must then have come from the packets.
    world.clear(false);
    ASSERT_EQ(world.getPlayerCount(), 0u);
    readAll(server);
    Packets mirror = writeAll();
    for (const auto& [name, bytes] : server) {
        EXPECT_EQ(mirror.at(name), bytes) << name;
    }
    // A reader may give a warning and still end up with the right state, so the warnings are
    // checked separately.
    EXPECT_EQ(getWarnings(), std::vector<std::string>{});
}

}  // namespace
}  // namespace veltrane::shared::world::test
