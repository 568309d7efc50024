/*
 * Checks the byte records in which units and operations are sent to a player, and what reading
 * them does to a world that already holds actors. The writers filter by receiver, so the expected
 * bytes depend on ownership, shared radar, sight and the spectator role. The readers take a packet
 * as a complete picture: actors it does not list are deleted, listed ones are created or updated,
 * and territories and players are linked to them again. One world plays both sides, so a packet
 * read back changes the actors it was written from.
 */
#include <algorithm>
#include <cmath>

#include "SerializerFixture.h"

namespace veltrane::shared::world::test {
namespace {

using nuvra::core::Packet;
using nuvra::core::Vector;

// A 12 x 12 grid in a running game with players 0-3; player 3 is a spectator.
class ActorPacketsTest : public SerializerFixture {
protected:
    void SetUp() override {
        SerializerFixture::SetUp();
        World& world = getWorld();
        for (unsigned int id = 0; id < 3; ++id) {
            addPlayer(id, "Player " + nuvra::core::toString(id));
        }
        world.setSlot(3, World::SPECTATOR);
        addPlayer(3, "Watcher");
        fillGrid();
        world.setTurn(2);
    }

    static Player* player(unsigned int id) { return getWorld().getPlayer(id); }
    static Territory* territory(int id) { return getWorld().getTerritory(id); }

    // Spells out the eleven bytes expected for one unit: ID, type, state, owner, then current,
    // last and target territory. IDs of units and territories take two bytes, low byte first, so
    // territory 5000 (0x1388) becomes 88 13.
    static std::string unitRecord(unsigned int id, unsigned int type, unsigned int state, unsigned int owner,
                                  unsigned int territory, unsigned int last, unsigned int target) {
        return hexOf(packetOf({id & 0xFF, id >> 8, type, state, owner, territory & 0xFF, territory >> 8,
                               last & 0xFF, last >> 8, target & 0xFF, target >> 8}));
    }
};

// The unit stands in 30, came from 29 and is ordered to 31. An enemy who sees it gets the current
// territory 30 in place of the target, so the record looks like that of a unit without orders.
TEST_F(ActorPacketsTest, AnEnemysOrderStaysHidden) {
    Unit* unit = placeUnit(1, player(0), territory(30));
    unit->setLastTerritory(territory(29));
    unit->setTargetTerritory(territory(31));
    unit->setState(2, false);
    player(1)->addSharedRadar(player(0));
    player(0)->addSharedRadar(player(1));
    struct Case {
        unsigned int receiver;
        unsigned int shownTarget;
    };
    // Owner, radar partner, enemy, spectator.
    const Case cases[] = {{0, 31}, {1, 31}, {2, 30}, {3, 31}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.receiver);
        player(entry.receiver)->addVisibleTerritory(territory(30));
        EXPECT_EQ(hexOf(getSerializer().serializeUnits(static_cast<int>(entry.receiver))),
                  unitRecord(0, 1, 2, 0, 30, 29, entry.shownTarget));
    }
}

// Player 1 sees 30 but not 50, so the packet holds unit 0 alone. Reading it must also take unit 1
// out of the list of territory 50, which would otherwise keep a pointer to a unit the world no
// longer has.
TEST_F(ActorPacketsTest, AUnitOutOfSightIsLeftOutAndDeletedOnTheReceiversSide) {
    Unit* seen = placeUnit(0, player(0), territory(30));
    placeUnit(0, player(0), territory(50));
    player(1)->addVisibleTerritory(territory(30));
    Packet packet = getSerializer().serializeUnits(1);
    EXPECT_EQ(hexOf(packet), unitRecord(0, 0, 0, 0, 30, 30, 30));

    getSerializer().deserializeUnits(packet);
    World& world = getWorld();
    EXPECT_EQ(world.getUnit(0), seen);
    EXPECT_EQ(world.getUnit(1), nullptr);
    EXPECT_TRUE(territory(50)->getUnits().empty());
    EXPECT_EQ(territory(30)->getUnits(), std::list<Unit*>{seen});
}

TEST_F(ActorPacketsTest, WritersRefuseAnUnknownReceiver) {
    EXPECT_EQ(hexOf(getSerializer().serializeUnits(5)), "");
    EXPECT_EQ(hexOf(getSerializer().serializeOperations(-1)), "");
    EXPECT_EQ(getWarnings(), (std::vector<std::string>{"Invalid player ID.", "Invalid player ID."}));
}

TEST_F(ActorPacketsTest, AnEnemysOperationsAreSentOnlyOnceTheGameIsOver) {
    World& world = getWorld();
    Operation* placed = world.createOperation(2, player(0), territory(40));
    world.createOperation(0, player(0), nullptr);
    // Two records of seven bytes: ID, type, state, owner and territory, with two bytes each for ID
    // and territory. 28 00 is territory 40, and FF FF stands for no territory, as for an operation
    // in reserve.
    const std::string both = "00 00 02 00 00 28 00 01 00 00 00 00 FF FF";
    EXPECT_EQ(hexOf(getSerializer().serializeOperations(0)), both);
    EXPECT_EQ(hexOf(getSerializer().serializeOperations(3)), both);
    EXPECT_EQ(hexOf(getSerializer().serializeOperations(2)), "");
    player(1)->addSharedRadar(player(0));
    player(0)->addSharedRadar(player(1));
    EXPECT_EQ(hexOf(getSerializer().serializeOperations(1)), both);

    // Only player 0's state changes here, yet the enemy who got an empty packet above now gets
    // both records.
    player(0)->setState(3, 2);
    EXPECT_EQ(hexOf(getSerializer().serializeOperations(2)), both);
    EXPECT_NE(placed, nullptr);
}

TEST_F(ActorPacketsTest, AnInvalidUnitFieldThrowsAndLeavesThePlacesAsTheyWere) {
    struct Case {
        std::string record;
        const char* error;
    };
    // Each record breaks one field and keeps the others valid, so the message tells which check
    // fired. Type 3 is the first after 0 to 2, and 144 the first territory ID past a 12 x 12 grid.
    // 0xFFFF is refused because a unit needs a territory, whereas an operation may do without.
    const Case cases[] = {
        {unitRecord(1, 3, 0, 0, 30, 30, 30), "Invalid type."},
        {unitRecord(1, 0, 200, 0, 30, 30, 30), "Invalid state."},
        {unitRecord(1, 0, 0, 9, 30, 30, 30), "Invalid player ID."},
        {unitRecord(1, 0, 0, 0, 0xFFFF, 30, 30), "Invalid territory ID."},
        {unitRecord(1, 0, 0, 0, 30, 5000, 30), "Invalid last territory ID."},
        {unitRecord(1, 0, 0, 0, 30, 30, 144), "Invalid target territory ID."},
    };
    Unit* standing = placeUnit(0, player(0), territory(20));
    player(0)->addOccupiedTerritory(territory(20));
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.error);
        // The valid first record would move unit 0 from 20 to 30. A reader that linked units
        // record by record would leave it in 30 when the second record throws, so the lists
        // checked below must not show any part of the packet.
        Packet packet = packetOfHex(unitRecord(0, 0, 4, 0, 30, 20, 30) + " " + entry.record);
        try {
            getSerializer().deserializeUnits(packet);
            ADD_FAILURE() << "no exception";
        } catch (const nuvra::core::Exception& exception) {
            EXPECT_NE(std::string(exception.what()).find(entry.error), std::string::npos) << exception.what();
        }
        EXPECT_EQ(territory(20)->getUnits(), std::list<Unit*>{standing});
        EXPECT_TRUE(territory(30)->getUnits().empty());
        EXPECT_EQ(player(0)->getOccupiedTerritories(), Player::TerritorySet{territory(20)});
    }
}

TEST_F(ActorPacketsTest, AListedIDGrowsTheUnitVector) {
    World& world = getWorld();
    for (int count = 0; count < 3; ++count) {
        placeUnit(0, player(0), territory(30));
    }
    Packet packet = packetOf({0x07, 0x00, 0x02, 0x04, 0x01, 0x1E, 0x00, 0x1E, 0x00, 0x1F, 0x00});
    getSerializer().deserializeUnits(packet);
    ASSERT_EQ(world.getUnits().size(), 8u);
    // IDs index the vector, so a record for 7 needs eight places. Units 0 to 2 are gone because
    // the packet does not list them, and 3 to 6 are gaps that must be null.
    for (unsigned int id = 0; id < 7; ++id) {
        EXPECT_EQ(world.getUnit(id), nullptr) << id;
    }
    Unit* unit = world.getUnit(7);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getType(), 2u);
    EXPECT_EQ(unit->getOwner(), player(1));
    EXPECT_EQ(unit->getTargetTerritory(), territory(31));
    EXPECT_EQ(territory(30)->getUnits(), std::list<Unit*>{unit});
    EXPECT_EQ(territory(30)->getOwner(), player(1));
    EXPECT_EQ(player(1)->getOccupiedTerritories(), Player::TerritorySet{territory(30)});
}

// The records carry no offsets, so the reader goes by the state and by what the unit already
// holds: state 4 keeps the current offset, state 2 takes over the target offset, and state 0 gets
// a free spot.
TEST_F(ActorPacketsTest, ReadUnitsStandWhereTheirStateSays) {
    World& world = getWorld();
    Unit* stayed = placeUnit(0, player(0), territory(20));
    stayed->setState(4, false);
    stayed->setOffset(Vector(0.2f, 0.2f, 0));
    Unit* moved = placeUnit(0, player(0), territory(30));
    moved->setState(2, false);
    moved->setTargetOffset(Vector(0.1f, -0.1f, 0));
    Unit* placed = placeUnit(0, player(0), territory(40));
    // 0.3 lies outside the centre cell, which ends at 0.125, so the check below fails if the old
    // offset is kept.
    placed->setOffset(Vector(0.3f, 0.3f, 0));
    // In one territory a unit that stayed and one that arrived on its spot.
    Unit* crowded = placeUnit(0, player(1), territory(50));
    crowded->setState(4, false);
    crowded->setOffset(Vector(0, 0, 0));
    Unit* arriving = placeUnit(0, player(1), territory(50));
    arriving->setState(2, false);
    arriving->setTargetOffset(Vector(0, 0, 0));
    player(3)->addVisibleTerritories(
        Player::TerritorySet{territory(20), territory(30), territory(40), territory(50)});
    Packet packet = getSerializer().serializeUnits(3);

    getSerializer().deserializeUnits(packet);
    EXPECT_EQ(stayed->getOffset(), Vector(0.2f, 0.2f, 0));
    EXPECT_EQ(moved->getOffset(), Vector(0.1f, -0.1f, 0));
    // A free offset in an empty territory lies in the centre cell.
    EXPECT_LE(std::fabs(placed->getOffset().getX()), 0.125f);
    EXPECT_LE(std::fabs(placed->getOffset().getY()), 0.125f);
    // The arrival has the higher ID and comes later in the packet, but it keeps the contested
    // spot; the unit that stayed gives way by 0.1.
    EXPECT_EQ(arriving->getOffset(), Vector(0, 0, 0));
    EXPECT_EQ(crowded->getOffset(), Vector(0, 0.1f, 0));
    EXPECT_EQ(world.getUnits().size(), 5u);
    EXPECT_EQ(player(0)->getOccupiedTerritories(),
              (Player::TerritorySet{territory(20), territory(30), territory(40)}));
    EXPECT_EQ(territory(50)->getOwner(), player(1));
}

TEST_F(ActorPacketsTest, ReadOperationsAreHeldByTheirOwnerAndPlacedOnTheirTerritory) {
    World& world = getWorld();
    Packet packet = packetOf({0x00, 0x00, 0x02, 0x00, 0x01, 0x28, 0x00,    // drop pod on 40
                              0x02, 0x00, 0x00, 0x01, 0x01, 0xFF, 0xFF});  // satellite in reserve
    getSerializer().deserializeOperations(packet);
    ASSERT_EQ(world.getOperations().size(), 3u);
    Operation* dropPod = world.getOperation(0);
    Operation* satellite = world.getOperation(2);
    ASSERT_NE(dropPod, nullptr);
    ASSERT_NE(satellite, nullptr);
    EXPECT_EQ(world.getOperation(1), nullptr);
    EXPECT_EQ(satellite->getTerritory(), nullptr);
    // The record gives this operation state 1 but no territory, and it reads back in state 0.
    EXPECT_EQ(satellite->getState(), 0u);
    EXPECT_EQ(player(1)->getOperations(), (std::vector<Operation*>{dropPod, satellite}));
    EXPECT_EQ(territory(40)->getOperations(), std::list<Operation*>{dropPod});
    for (Territory* other : world.getTerritories()) {
        if (other != territory(40)) {
            EXPECT_TRUE(std::find(other->getOperations().begin(), other->getOperations().end(), satellite) ==
                        other->getOperations().end());
        }
    }

    // The next picture lists only the satellite: the drop pod goes.
    Packet next = packetOf({0x02, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF});
    getSerializer().deserializeOperations(next);
    // The world's entry, the territory's list and the owner's list point to the same operation, so
    // removal has to clear all three.
    EXPECT_EQ(world.getOperation(0), nullptr);
    EXPECT_TRUE(territory(40)->getOperations().empty());
    EXPECT_EQ(player(1)->getOperations(), std::vector<Operation*>{satellite});
}

// A bad operation record warns where a bad unit record throws. The first record is valid, and its
// operation exists afterwards with territory 40 set, but the lists of territory and player stay
// empty: they are not filled record by record.
TEST_F(ActorPacketsTest, AnInvalidOperationRecordEndsReadingWithEmptyPlaces) {
    struct Case {
        unsigned int type;
        unsigned int state;
        unsigned int owner;
        const char* warning;
    };
    const Case cases[] = {
        {3, 0, 0, "Invalid type."}, {0, 2, 0, "Invalid state."}, {0, 0, 8, "Invalid player ID."}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.warning);
        Packet packet = packetOf({0x00, 0x00, 0x00, 0x00, 0x00, 0x28, 0x00, 0x01, 0x00, entry.type,
                                  entry.state, entry.owner, 0x28, 0x00});
        getSerializer().deserializeOperations(packet);
        EXPECT_EQ(getWarnings().back(), entry.warning);
        ASSERT_NE(getWorld().getOperation(0), nullptr);
        EXPECT_EQ(getWorld().getOperation(0)->getTerritory(), territory(40));
        EXPECT_TRUE(territory(40)->getOperations().empty());
        EXPECT_TRUE(player(0)->getOperations().empty());
    }
}

}  // namespace
}  // namespace veltrane::shared::world::test
