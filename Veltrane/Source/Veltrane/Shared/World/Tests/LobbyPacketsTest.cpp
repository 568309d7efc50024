/*
 * Pins down the byte form of what programs exchange in the lobby: settings, players, slots and
 * seed. The writing test fills a world and compares the packets as hex. The reading tests feed
 * handmade bytes, or a packet written a moment before, to the serializer, then look at the world
 * and at the warnings collected. Much turns on the flag given to the players' reader: with true
 * the packet is the complete list and may create, overwrite and remove players, with false it is a
 * single request that may change just a few fields of an existing player.
 */
#include "SerializerFixture.h"

namespace veltrane::shared::world::test {
namespace {

using nuvra::core::Packet;

class LobbyPacketsTest : public SerializerFixture {};

TEST_F(LobbyPacketsTest, WritesTheLobbyAsBytes) {
    World& world = getWorld();
    Serializer& serializer = getSerializer();
    EXPECT_EQ(hexOf(serializer.serializeSettings()), "01 01 01 01 01 05 01 00 01 05");
    // Nobody has id 3, so the packet comes out empty and no error is raised.
    EXPECT_EQ(hexOf(serializer.serializePlayers(3)), "");

    Player* ann = world.createPlayer(2, "Ann", 4);
    ann->setTeam(1);
    ann->setEmpire(3);
    ann->setHandicap(1);
    // The share travels as one byte holding a whole number: 12.7 is cut to 12 and written as 0C,
    // not rounded to 13.
    ann->setShare(12.7f);
    // A newcomer in the lobby clears everybody's readiness.
    world.createPlayer(5, "", 6);
    ann->setReady(true);
    // A player's record is id, slot, name ending in a zero byte, team, empire, type, handicap,
    // state, share and readiness. Here that is 02, 04, "Ann" 00, 01, 03, 02, 01, 00, 0C, 01. The
    // handmade records further down follow the same order.
    EXPECT_EQ(hexOf(serializer.serializePlayers(2)), "02 04 41 6E 6E 00 01 03 02 01 00 0C 01");
    // The defaults of a fresh player show here: an empty name is just its zero byte, the empire is
    // 6 and the type 2.
    EXPECT_EQ(hexOf(serializer.serializePlayers(5)), "05 06 00 00 06 02 00 00 00 00");
    // The id -1 stands for all players; their records follow one another without a count or
    // separator, so a reader has to go on until the packet ends.
    EXPECT_EQ(hexOf(serializer.serializePlayers(-1)),
              "02 04 41 6E 6E 00 01 03 02 01 00 0C 01 05 06 00 00 06 02 00 00 00 00");

    for (unsigned int slot = 0; slot < 8; ++slot) {
        world.setSlot(slot, slot % 4);
    }
    // Each slot is a pair of index and type, so slot 5 with type 5 % 4 = 1 becomes 05 01.
    EXPECT_EQ(hexOf(serializer.serializeSlots(-1)), "00 00 01 01 02 02 03 03 04 00 05 01 06 02 07 03");
    EXPECT_EQ(hexOf(serializer.serializeSlots(6)), "06 02");
    // Slots run from 0 to 7; asking for 8 yields an empty packet.
    EXPECT_EQ(hexOf(serializer.serializeSlots(8)), "");

    world.setSeed(4660);
    // 4660 is 0x1234 and goes out low byte first.
    EXPECT_EQ(hexOf(serializer.serializeSeed()), "34 12");
}

TEST_F(LobbyPacketsTest, SeedReader) {
    World& world = getWorld();
    Packet empty;
    getSerializer().deserializeSeed(empty);
    EXPECT_EQ(world.getSeed(), 0u);
    Packet seed = packetOf({0x34, 0x12});
    getSerializer().deserializeSeed(seed);
    EXPECT_EQ(world.getSeed(), 4660u);
    // One byte is half a seed. The reader must leave the old value alone rather than store a
    // partial one.
    Packet cut = packetOf({0x01});
    getSerializer().deserializeSeed(cut);
    EXPECT_EQ(world.getSeed(), 4660u);
}

TEST_F(LobbyPacketsTest, ThePlayersRecordsReadBackIntoAnEmptyWorld) {
    World& world = getWorld();
    Player* ann = world.createPlayer(2, "Ann", 4);
    ann->setTeam(1);
    ann->setEmpire(3);
    // The fraction is lost on the way, so 57.9 comes back as exactly 57.
    ann->setShare(57.9f);
    world.createPlayer(6, "", 1)->setType(1);
    Packet packet = getSerializer().serializePlayers(-1);
    world.clear(false);

    // The world is empty by now, so the records can only be read back because the complete flag
    // lets them create players.
    getSerializer().deserializePlayers(packet, true);
    ASSERT_NE(world.getPlayer(2), nullptr);
    EXPECT_EQ(world.getPlayer(2)->getName(false), "Ann");
    EXPECT_EQ(world.getPlayer(2)->getSlot(), 4);
    EXPECT_EQ(world.getPlayer(2)->getTeam(), 1u);
    EXPECT_EQ(world.getPlayer(2)->getEmpire(), 3u);
    EXPECT_EQ(world.getPlayer(2)->getShare(), 57.0f);
    ASSERT_NE(world.getPlayer(6), nullptr);
    EXPECT_EQ(world.getPlayer(6)->getName(false), "");
    EXPECT_TRUE(world.getPlayer(6)->isComputer());
    EXPECT_EQ(world.getPlayerCount(), 2u);
}

TEST_F(LobbyPacketsTest, AnInvalidIDEndsReadingAndRemovesNobody) {
    World& world = getWorld();
    world.createPlayer(0, "Ann", 0);
    world.createPlayer(5, "Bob", 5);
    // The first record is valid and moves player 0 to slot 3 as "Z". The second has id 9, which
    // ends the reading. Bob is in neither record, and a complete packet would normally remove him;
    // since the list broke off, his absence proves nothing and he has to stay.
    Packet packet = packetOf({0x00, 0x03, 'Z', 0x00, 0x02, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00,  // id 0
                              0x09, 0x01, 'Q', 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00});
    getSerializer().deserializePlayers(packet, true);
    EXPECT_EQ(getWarnings(), std::vector<std::string>{"Invalid ID."});
    EXPECT_EQ(world.getPlayer(0)->getName(false), "Z");
    EXPECT_EQ(world.getPlayer(0)->getSlot(), 3);
    EXPECT_NE(world.getPlayer(5), nullptr);
}

TEST_F(LobbyPacketsTest, AnEmptyCompletePacketRemovesEveryPlayer) {
    World& world = getWorld();
    world.createPlayer(1, "Ann", 1);
    world.createPlayer(4, "Bob", 4);
    world.setLocalPlayerID(4);
    Packet empty;
    // Without the complete flag an empty packet says nothing about who is present, so both players
    // remain. The same packet read as complete means that nobody is left.
    getSerializer().deserializePlayers(empty, false);
    EXPECT_EQ(world.getPlayerCount(), 2u);
    getSerializer().deserializePlayers(empty, true);
    EXPECT_EQ(world.getPlayerCount(), 0u);
    // The local player was Bob, id 4. Once he is removed the lookup must give null and not a
    // player who is gone.
    EXPECT_EQ(world.getLocalPlayer(), nullptr);
}

TEST_F(LobbyPacketsTest, AClientsOwnEntryChangesOnlyItsLobbyChoices) {
    // Player 1 asks for player 2's slot, administrator rights, victory, a
    // share, readiness and another name, besides team, empire and handicap.
    const Packet record = packetOf({0x01, 0x02, 'X', '9', 0x00, 0x02, 0x04, 0x00, 0x03, 0x03, 0x5A, 0x01});
    // The values expected after the same record has been read, once as a client's request and once
    // as the complete list. Team, empire and handicap are not listed because they are taken over
    // in both cases.
    struct Case {
        bool complete;
        int slot;
        const char* name;
        unsigned int type;
        unsigned int state;
        float share;
        bool ready;
    };
    // As a request the record leaves slot 1, the name, type 2, state 0, share 0 and readiness as
    // they were. As the complete list it sets them all, the share byte 5A being 90.
    const Case cases[] = {{false, 1, "Ann", 2, 0, 0.0f, false}, {true, 2, "X9", 0, 3, 90.0f, true}};
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.complete);
        // Each case needs a world untouched by the one before, so the singletons are destroyed
        // first and the world is fetched again afterwards; a reference from the previous pass
        // would be stale.
        nuvra::core::SingletonManager::getInstance().destroyAll();
        World& world = getWorld();
        world.createPlayer(1, "Ann", 1);
        world.createPlayer(2, "Bob", 2);
        // Reading moves a packet's position, so each pass works on its own copy and the record
        // stays whole for the next.
        Packet packet = record;
        getSerializer().deserializePlayers(packet, expected.complete);
        const Player* player = world.getPlayer(1);
        EXPECT_EQ(player->getSlot(), expected.slot);
        EXPECT_EQ(player->getName(false), expected.name);
        EXPECT_EQ(player->getType(), expected.type);
        EXPECT_EQ(player->getState(), expected.state);
        EXPECT_EQ(player->getShare(), expected.share);
        EXPECT_EQ(player->isReady(), expected.ready);
        EXPECT_EQ(player->getTeam(), 2u);
        EXPECT_EQ(player->getEmpire(), 4u);
        EXPECT_EQ(player->getHandicap(), 3u);
        // Bob has no record in the packet, which removes him when it is the complete list.
        EXPECT_EQ(world.getPlayerCount(), expected.complete ? 1u : 2u);
    }
}

TEST_F(LobbyPacketsTest, AClientsOwnEntryTakesOnlyAFreeSlotOfTheLobbyAndAnAvailableEmpire) {
    World& world = getWorld();
    world.createPlayer(1, "Ann", 1);
    world.createPlayer(2, "Bob", 2)->setEmpire(4);
    struct Case {
        unsigned int slotByte;
        unsigned int empire;
        int slot;
        unsigned int expectedEmpire;
    };
    // The world is kept from case to case, so the expected values build on each other. Slot 0x14
    // is 20 and outside the lobby, and empire 4 is Bob's, so Ann stays in slot 1 with empire 6.
    // Slot 0xFF is refused likewise. Slot 5 and empire 5 are both free and are granted. A slot
    // taken by another player is tried in the test above.
    const Case cases[] = {{0x14, 4, 1, 6}, {0xFF, 6, 1, 6}, {0x05, 5, 5, 5}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.slotByte);
        Packet packet = packetOf(
            {0x01, entry.slotByte, 'A', 'n', 'n', 0x00, 0x00, entry.empire, 0x02, 0x00, 0x00, 0x00, 0x00});
        getSerializer().deserializePlayers(packet, false);
        EXPECT_EQ(world.getPlayer(1)->getSlot(), entry.slot);
        EXPECT_EQ(world.getPlayer(1)->getEmpire(), entry.expectedEmpire);
    }
    // Nor does it bring a player into being.
    Packet stranger = packetOf({0x03, 0x03, 'E', 'v', 'e', 0x00, 0x00, 0x06, 0x02, 0x00, 0x00, 0x00, 0x00});
    getSerializer().deserializePlayers(stranger, false);
    EXPECT_EQ(world.getPlayer(3), nullptr);
}

// The host chooses a computer player's team, empire and handicap; its seat
// comes with its slot, and neither its name, type nor state is the host's.
TEST_F(LobbyPacketsTest, AComputerPlayersEntryChangesItsTeamEmpireAndHandicapOnly) {
    World& world = getWorld();
    world.createPlayer(0, "Ann", 0);
    world.createPlayer(7, "0", 1)->setType(1);
    // The record also asks for slot 3, the name "X", type 0, state 3, a share of 90 and readiness,
    // so every field that must not change differs from what the computer player has.
    Packet record = packetOf({0x07, 0x03, 'X', 0x00, 0x02, 0x04, 0x00, 0x03, 0x03, 0x5A, 0x01});
    getSerializer().deserializePlayers(record, false);
    const Player& computer = *world.getPlayer(7);
    EXPECT_EQ(computer.getSlot(), 1);
    EXPECT_EQ(computer.getName(false), "0");
    EXPECT_EQ(computer.getTeam(), 2u);
    EXPECT_EQ(computer.getEmpire(), 4u);
    EXPECT_EQ(computer.getType(), 1u);
    EXPECT_EQ(computer.getHandicap(), 3u);
    EXPECT_EQ(computer.getState(), 0u);
    EXPECT_FALSE(computer.isReady());
}

TEST_F(LobbyPacketsTest, ARecordCutShortAppliesNothing) {
    World& world = getWorld();
    world.createPlayer(1, "Ann", 1);
    world.createPlayer(2, "Bob", 2);
    // The record ends after the empire; type, handicap, state, share and readiness are missing.
    // Slot, name, team and empire could be read, yet none may be applied, so a record has to be
    // read whole before the player is touched. Player 2 stays although the packet counts as
    // complete.
    Packet packet = packetOf({0x01, 0x03, 'X', 0x00, 0x02, 0x04});
    getSerializer().deserializePlayers(packet, true);
    EXPECT_EQ(getWarnings(), std::vector<std::string>{"Packet read error."});
    EXPECT_EQ(world.getPlayer(1)->getName(false), "Ann");
    EXPECT_EQ(world.getPlayer(1)->getSlot(), 1);
    EXPECT_NE(world.getPlayer(2), nullptr);
}

TEST_F(LobbyPacketsTest, SlotsReaderStoresTypesUntilAnInvalidIndexAndRefusesUnknownTypes) {
    World& world = getWorld();
    world.setSlot(5, World::COMPUTER);
    // Read as pairs: slot 2 gets type 3, slot 5 refuses type 200, slot 4 refuses type 4, slot 1
    // gets type 2. Index 8 is invalid and ends the reading, so the last pair never reaches slot 6.
    // A bad type costs one pair, a bad index the rest of the packet.
    Packet packet = packetOf({0x02, 0x03, 0x05, 0xC8, 0x04, 0x04, 0x01, 0x02, 0x08, 0x01, 0x06, 0x01});
    getSerializer().deserializeSlots(packet);
    // A slot whose type was refused keeps the one it had.
    EXPECT_EQ(world.getSlots(), (std::vector<unsigned int>{0, 2, 3, 0, 0, 1, 0, 0}));
    EXPECT_EQ(getWarnings(),
              (std::vector<std::string>{"Invalid slot type 200.", "Invalid slot type 4.", "Invalid ID."}));
}

TEST_F(LobbyPacketsTest, SettingsReaderReportsAndStoresChanges) {
    World& world = getWorld();
    nuvra::core::StringManager& strings = getStrings();
    Packet same = getSerializer().serializeSettings();
    // The result tells whether anything changed. Equal settings give false, and nothing is stored
    // even though storing was asked for.
    EXPECT_FALSE(getSerializer().deserializeSettings(same, true));
    EXPECT_EQ(strings.find("wClimate"), nullptr);

    Packet climate = packetOf({0x01, 0x02, 0x01, 0x01, 0x01, 0x05, 0x01, 0x00, 0x01, 0x05});
    EXPECT_TRUE(getSerializer().deserializeSettings(climate, true));
    EXPECT_EQ(world.getClimate(false), 2u);
    // Climate alone has changed, but all ten settings are stored, each as text under its own key.
    const std::pair<const char*, const char*> stored[] = {{"wCivilization", "1"},
                                                          {"wClimate", "2"},
                                                          {"wDynamicAlliances", "1"},
                                                          {"wInvasionForce", "1"},
                                                          {"wLakeDensity", "1"},
                                                          {"wMaxTurns", "5"},
                                                          {"wMountainDensity", "1"},
                                                          {"wPublicSpectatorChat", "0"},
                                                          {"wSize", "1"},
                                                          {"wTurnTimeLimit", "5"}};
    for (const auto& [key, value] : stored) {
        ASSERT_NE(strings.find(key), nullptr) << key;
        EXPECT_EQ(strings.get(key), value) << key;
    }

    // Out of range, the stored value is reduced and differs from the next packet's again.
    for (int pass = 0; pass < 2; ++pass) {
        // The civilization byte 5 ends up as 2. The comparison is made with the raw 5, so the
        // second, identical packet counts as a change too.
        Packet civilization = packetOf({0x05, 0x02, 0x01, 0x01, 0x01, 0x05, 0x01, 0x00, 0x01, 0x05});
        EXPECT_TRUE(getSerializer().deserializeSettings(civilization, false));
        EXPECT_EQ(world.getCivilization(), 2u);
    }
    // The packets above were read with false as second argument: the world changed, the stored
    // text did not.
    EXPECT_EQ(strings.get("wCivilization"), "1");

    // Three of ten bytes: the zeros that did arrive must not be applied, so civilization is still
    // 2.
    Packet cut = packetOf({0x00, 0x00, 0x00});
    EXPECT_FALSE(getSerializer().deserializeSettings(cut, true));
    EXPECT_EQ(world.getCivilization(), 2u);
}

}  // namespace
}  // namespace veltrane::shared::world::test
