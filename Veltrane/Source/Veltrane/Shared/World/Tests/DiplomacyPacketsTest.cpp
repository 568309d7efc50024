/*
 * Checks how the sets of allies, ceased fire and shared radar travel between players and packets.
 * A packet is a plain row of player IDs with one byte each, and the owner of the set is passed
 * alongside it. Writing turns the sets of a player into such a row; reading replaces sets in the
 * world with what the row says. Unknown IDs and owners lead to warnings, which pile up during a
 * test, so the expected lists cover all calls made up to that point.
 */
#include "SerializerFixture.h"

namespace veltrane::shared::world::test {
namespace {

using nuvra::core::Packet;

// Players 1, 2 and 3; 1 and 2 have ceased fire towards each other, 3
// towards 1 without an answer.
class DiplomacyPacketsTest : public SerializerFixture {
protected:
    // Only the pair 1 and 2 is allied. The open declaration of player 3 is there to tell ceased
    // fire and alliance apart.
    void SetUp() override {
        SerializerFixture::SetUp();
        for (unsigned int id = 1; id <= 3; ++id) {
            addPlayer(id, "Player " + nuvra::core::toString(id));
        }
        player(1)->addCeasedFire(player(2));
        player(2)->addCeasedFire(player(1));
        player(3)->addCeasedFire(player(1));
    }

    static Player* player(unsigned int id) { return getWorld().getPlayer(id); }
};

TEST_F(DiplomacyPacketsTest, WritersListIDsInAscendingOrder) {
    Serializer& serializer = getSerializer();
    EXPECT_EQ(hexOf(serializer.serializeAllies(1)), "02");
    // Player 3 has declared ceased fire towards 1, but without an answer he has no allies to list.
    EXPECT_EQ(hexOf(serializer.serializeAllies(3)), "");
    // This is the missing answer, so 3 now appears both among the allies and in the ceased fire of
    // player 1.
    player(1)->addCeasedFire(player(3));
    EXPECT_EQ(hexOf(serializer.serializeAllies(1)), "02 03");
    EXPECT_EQ(hexOf(serializer.serializeCeasedFire(1)), "02 03");
    // Added as 3 and then 1, yet listed as 01 03: the order is that of the IDs and not of the
    // calls.
    player(2)->addSharedRadar(player(3));
    player(2)->addSharedRadar(player(1));
    EXPECT_EQ(hexOf(serializer.serializeSharedRadar(2)), "01 03");
    EXPECT_EQ(getWarnings(), std::vector<std::string>{});
    for (int unknown : {-1, 0, 8}) {
        EXPECT_EQ(hexOf(serializer.serializeAllies(unknown)), "");
        EXPECT_EQ(hexOf(serializer.serializeCeasedFire(unknown)), "");
        EXPECT_EQ(hexOf(serializer.serializeSharedRadar(unknown)), "");
    }
    // Three unknown IDs go through three writers, which makes nine warnings, one for each call.
    EXPECT_EQ(getWarnings(), std::vector<std::string>(9, "Invalid player ID."));
}

TEST_F(DiplomacyPacketsTest, CeasedFireReplacesTheOwnersSet) {
    // Only 2 ends up in the set. The 1 is the owner himself and is dropped without a warning, and
    // 9 is no player and causes the one warning.
    Packet packet = packetOf({0x01, 0x02, 0x09});
    getSerializer().deserializeCeasedFire(1, packet);
    EXPECT_EQ(player(1)->getCeasedFire(), Player::PlayerSet{player(2)});
    EXPECT_EQ(getWarnings(), std::vector<std::string>{"Invalid player ID."});
    // An empty packet is a valid message and means that no declaration is left.
    Packet empty;
    getSerializer().deserializeCeasedFire(1, empty);
    EXPECT_TRUE(player(1)->getCeasedFire().empty());
    Packet other = packetOf({0x01});
    // Here the owner is unknown and not an entry, which has a warning of its own.
    getSerializer().deserializeCeasedFire(5, other);
    EXPECT_EQ(getWarnings().back(), "Invalid owner ID.");
}

TEST_F(DiplomacyPacketsTest, SharedRadarIDsAreSigned) {
    // As signed bytes, 0x80 is -128 and 0xFF is -1. Neither is a player, so both cause a warning
    // and only 3 is kept.
    Packet packet = packetOf({0x80, 0x03, 0xFF});
    getSerializer().deserializeSharedRadar(2, packet);
    EXPECT_EQ(player(2)->getSharedRadar(), Player::PlayerSet{player(3)});
    EXPECT_EQ(getWarnings(), std::vector<std::string>(2, "Invalid player ID."));
}

TEST_F(DiplomacyPacketsTest, AlliesMakeTheClientsPictureOfMutualCeaseFire) {
    World& world = getWorld();
    // The packet has to be written before the sets are changed below, while 1 and 2 are still
    // allied. It holds just the ID 2.
    Packet packet = getSerializer().serializeAllies(1);
    // The client of player 1 knows only his own declarations besides this packet.
    player(2)->setCeasedFire({});
    player(3)->setCeasedFire({player(2)});
    getSerializer().deserializeAllies(1, packet);
    // The client learns of the alliance by entering the declaration of the other side, from 2
    // towards 1. Player 3 is not in the packet, so his set is emptied, even of the entry for 2.
    EXPECT_EQ(player(2)->getCeasedFire(), Player::PlayerSet{player(1)});
    EXPECT_TRUE(player(3)->getCeasedFire().empty());
    EXPECT_TRUE(player(1)->isAlly(player(2)));
    EXPECT_FALSE(player(1)->isAlly(player(3)));

    // Own ID, unknown ID and a valid one. The first passes silently, 7 gives a warning, and 3 is
    // taken over although the entry before it was bad.
    Packet strange = packetOf({0x01, 0x07, 0x03});
    getSerializer().deserializeAllies(1, strange);
    EXPECT_TRUE(player(2)->getCeasedFire().empty());
    EXPECT_EQ(player(3)->getCeasedFire(), Player::PlayerSet{player(1)});
    // Reading allies changes the sets of the others only; what player 1 has declared himself stays
    // as it was.
    EXPECT_EQ(player(1)->getCeasedFire(), Player::PlayerSet{player(2)});
    Packet unread = packetOf({0x02});
    getSerializer().deserializeAllies(-1, unread);
    // With an unknown owner the packet is not read at all, so its position is still at the start.
    EXPECT_EQ(unread.getPosition(), 0u);
    EXPECT_EQ(getWarnings(), (std::vector<std::string>{"Invalid player ID.", "Invalid owner ID."}));
    EXPECT_NE(world.getPlayer(3), nullptr);
}

}  // namespace
}  // namespace veltrane::shared::world::test
