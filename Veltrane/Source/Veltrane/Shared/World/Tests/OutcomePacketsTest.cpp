/*
 * Checks the packets that report what happened in the game: events, filtered by receiver, and
 * player statistics. An event is a type, a player and a 16-bit territory ID, and for some types a
 * run of casualty rows closed by FF. The tests either fill the World and compare the serializer's
 * bytes, or read bytes and inspect the World. The readers stop at the first bad record and keep
 * what came before it.
 */
#include "SerializerFixture.h"

namespace veltrane::shared::world::test {
namespace {

using nuvra::core::Packet;

// A 12 x 12 grid in a running game with players 0-5; player 4 is a spectator.
class OutcomePacketsTest : public SerializerFixture {
protected:
    void SetUp() override {
        SerializerFixture::SetUp();
        World& world = getWorld();
        // The only step here that makes player 4 a spectator; it is done before he is added.
        world.setSlot(4, World::SPECTATOR);
        for (unsigned int id = 0; id < 6; ++id) {
            addPlayer(id, "Player " + nuvra::core::toString(id));
        }
        fillGrid();
        world.setTurn(4);
    }

    static Player* player(unsigned int id) { return getWorld().getPlayer(id); }

    static WorldEvent& addEvent(int type, unsigned int playerID, int territoryID) {
        World& world = getWorld();
        world.getEvents().emplace_back(type, world.getPlayer(playerID), world.getTerritory(territoryID));
        return world.getEvents().back();
    }
};

TEST_F(OutcomePacketsTest, EventRecordsCarryCasualtiesOnlyWhereTheyBelong) {
    // Row 2 is written as 02 and three 16-bit counts, 03 00 00 00 00 00; rows without casualties
    // are left out. Types 13 and 3 have a run even when it is empty, a lone FF, while 17 and 2
    // have none.
    WorldEvent& battle = addEvent(6, 2, 40);
    battle.getCasualties()[2][0] = 3;
    battle.getCasualties()[5][1] = 1;
    battle.getCasualties()[4][2] = 7;  // a spectator's row is never sent
    addEvent(17, 2, 41);
    addEvent(13, 2, 42);
    addEvent(3, 2, 43);
    addEvent(2, 2, -1);
    EXPECT_EQ(hexOf(getSerializer().serializeEvents(2)),
              "06 02 28 00 02 03 00 00 00 00 00 05 00 00 01 00 00 00 FF "
              "11 02 29 00 "
              "0D 02 2A 00 FF "
              "03 02 2B 00 FF "
              "02 02 FF FF");
}

TEST_F(OutcomePacketsTest, EachPlayerGetsHisOwnEventsAndTheResults) {
    addEvent(6, 2, 40);
    addEvent(13, 2, 41);
    addEvent(0, 1, -1);
    addEvent(1, 3, -1);
    addEvent(14, 4, -1);
    struct Case {
        int receiver;
        const char* packet;
    };
    // Of these receivers, the event of type 6 reaches only its player 2, type 13 also the
    // spectator 4, type 14 only its player 4, and types 0 and 1 every existing one. Receiver 6
    // doesn't exist, so he gets an empty packet and causes the one warning.
    const Case cases[] = {
        {2, "06 02 28 00 FF 0D 02 29 00 FF 00 01 FF FF 01 03 FF FF"},
        {4, "0D 02 29 00 FF 00 01 FF FF 01 03 FF FF 0E 04 FF FF"},
        {5, "00 01 FF FF 01 03 FF FF"},
        {6, ""},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(hexOf(getSerializer().serializeEvents(entry.receiver)), entry.packet) << entry.receiver;
    }
    EXPECT_EQ(getWarnings(), std::vector<std::string>{"Invalid player ID."});
}

TEST_F(OutcomePacketsTest, EventsReadBack) {
    World& world = getWorld();
    // Must be gone after reading, since the packet replaces the event list instead of adding to
    // it.
    addEvent(9, 1, 50);
    Packet packet = packetOf({0x06, 0x02, 0x28, 0x00, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05,
                              0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x12, 0x03, 0xFF, 0xFF});
    getSerializer().deserializeEvents(packet);
    ASSERT_EQ(world.getEvents().size(), 2u);
    WorldEvent& battle = world.getEvents().front();
    EXPECT_EQ(battle.getType(), 6);
    EXPECT_EQ(battle.getPlayer(), player(2));
    EXPECT_EQ(battle.getTerritory(), world.getTerritory(40));
    // Rows absent from the packet read as zeros.
    WorldEvent::Casualties expected(8, std::vector<unsigned int>(3, 0));
    expected[2][0] = 3;
    expected[5][1] = 1;
    EXPECT_EQ(battle.getCasualties(), expected);
    EXPECT_EQ(world.getEvents().back().getType(), 18);
    EXPECT_EQ(world.getEvents().back().getTerritory(), nullptr);
}

TEST_F(OutcomePacketsTest, ABadEventEndsReadingAndKeepsTheEventsBefore) {
    struct Case {
        const char* what;
        const char* second;
        const char* warning;
    };
    // Rows run from 0 to 7, so index 8 names none. FE is -2 as a signed byte; only -1, FF, closes
    // a run. An event cut short is dropped whole, even if the rows read so far were complete.
    const Case cases[] = {
        {"an unknown player", "02 09 28 00", "Invalid player ID."},
        {"an index naming no row", "06 02 28 00 08 01 00 00 00 00 00 FF", "Invalid player ID."},
        {"a negative index", "06 02 28 00 FE 01 00 00 00 00 00 FF", "Invalid player ID."},
        {"a run cut inside an entry", "06 02 28 00 02 03 00", "Packet read error."},
        {"a run cut before its marker", "06 02 28 00 02 03 00 00 00 00 00", "Packet read error."},
        {"a cut fixed part", "06 02 28", "Packet read error."},
    };
    World& world = getWorld();
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        // A good event without a run comes first: type 4, player 1, territory 30 (1E hex).
        Packet packet = packetOfHex(std::string("04 01 1E 00 ") + entry.second);
        getSerializer().deserializeEvents(packet);
        ASSERT_EQ(world.getEvents().size(), 1u);
        EXPECT_EQ(world.getEvents().front().getType(), 4);
        EXPECT_EQ(world.getEvents().front().getTerritory(), world.getTerritory(30));
        EXPECT_EQ(getWarnings().back(), entry.warning);
    }
}

TEST_F(OutcomePacketsTest, StatisticsOfEveryPlayingPlayer) {
    for (unsigned int id : {0u, 1u, 2u, 5u}) {
        getWorld().removePlayer(id);
    }
    Player* third = player(3);
    third->setReceivedUnits({4, 2, 0});
    third->setLostUnits({1, 0, 0});
    third->setUsedOperations({0, 1, 1});
    third->setTotalShare(1234.5f);
    player(4)->setTotalShare(99);
    Packet packet = getSerializer().serializeStatistics();
    // One byte of ID, three groups of three 16-bit counts, then the share as a 32-bit integer:
    // 1234.5 is rounded to 1235, D3 04 00 00. The spectator has no record, so reading the packet
    // leaves his values alone.
    EXPECT_EQ(hexOf(packet), "03 04 00 02 00 00 00 01 00 00 00 00 00 00 00 01 00 01 00 D3 04 00 00");

    third->setReceivedUnits({0, 0, 0});
    player(4)->setReceivedUnits({5, 5, 5});
    getSerializer().deserializeStatistics(packet);
    EXPECT_EQ(third->getReceivedUnits(), (std::vector<unsigned int>{4, 2, 0}));
    EXPECT_EQ(third->getTotalShare(), 1235.0f);
    EXPECT_EQ(player(4)->getReceivedUnits(), (std::vector<unsigned int>{5, 5, 5}));
    EXPECT_EQ(player(4)->getTotalShare(), 99.0f);
}

TEST_F(OutcomePacketsTest, StatisticsReaderStopsAtAnUnknownPlayer) {
    // Nine zero counts and a share of 10. Player 5 exists but comes after the unknown 7, so his
    // share stays 0.
    std::string record = " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0A 00 00 00";
    Packet packet = packetOfHex("03" + record + " 07" + record + " 05" + record);
    getSerializer().deserializeStatistics(packet);
    EXPECT_EQ(player(3)->getTotalShare(), 10.0f);
    EXPECT_EQ(player(5)->getTotalShare(), 0.0f);
    EXPECT_EQ(getWarnings(), std::vector<std::string>{"Invalid player ID."});
}

}  // namespace
}  // namespace veltrane::shared::world::test
