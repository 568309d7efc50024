/*
 * Checks the packets of unit and operation orders: the exact bytes when written, the effect on the
 * World when read. Such a packet is a turn followed by pairs of an ID and a territory ID, all
 * 16-bit numbers with the low byte first. SetUp prepares the World that the tests and the
 * serializer share, and the IDs in the packets follow from the order in which a test creates its
 * units and operations.
 */
#include "SerializerFixture.h"

namespace veltrane::shared::world::test {
namespace {

using nuvra::core::Packet;

// Turn 5 on a 12 x 12 grid with two players.
class OrderPacketsTest : public SerializerFixture {
protected:
    void SetUp() override {
        SerializerFixture::SetUp();
        addPlayer(0, "Ann");
        addPlayer(1, "Bob");
        fillGrid();
        getWorld().setTurn(5);
    }

    static Player* player(unsigned int id) { return getWorld().getPlayer(id); }
    static Territory* territory(int id) { return getWorld().getTerritory(id); }
};

TEST_F(OrderPacketsTest, UnitTargetsAreWrittenInIDOrder) {
    std::unordered_set<Unit*> ordered;
    for (int id = 0; id < 3; ++id) {
        Unit* unit = placeUnit(0, player(0), territory(30 + id));
        unit->setTargetTerritory(territory(40 + id));
        ordered.insert(unit);
    }
    // Built here and not by placeUnit; no record with ID 9 is expected.
    Unit stranger(9, 0, player(0), territory(30));
    ordered.insert(&stranger);
    EXPECT_EQ(hexOf(getSerializer().serializeUnitTargets(ordered)),
              "05 00 00 00 28 00 01 00 29 00 02 00 2A 00");
}

TEST_F(OrderPacketsTest, OperationTargetsNameTheTerritoryOrMinusOne) {
    World& world = getWorld();
    Operation* placed = world.createOperation(2, player(0), territory(17));
    Operation* held = world.createOperation(0, player(0), nullptr);
    // Passed in reverse but written by ID: 0 at territory 17 (11 hex), then 1, whose null
    // territory becomes -1, FF FF.
    EXPECT_EQ(hexOf(getSerializer().serializeOperationTargets({held, placed})),
              "05 00 00 00 11 00 01 00 FF FF");
}

TEST_F(OrderPacketsTest, OrdersOfAnotherTurnAreIgnored) {
    Unit* unit = placeUnit(0, player(0), territory(30));
    // Turn 4 here and turn 6 below both differ from the World's 5, so the unit's target stays
    // where the unit stands.
    Packet unitTargets = packetOf({0x04, 0x00, 0x00, 0x00, 0x1F, 0x00});
    EXPECT_TRUE(getSerializer().deserializeUnitTargets(unitTargets).empty());
    EXPECT_EQ(unit->getTargetTerritory(), territory(30));
    Operation* operation = getWorld().createOperation(0, player(0), nullptr);
    Packet operationTargets = packetOf({0x06, 0x00, 0x00, 0x00, 0x1F, 0x00});
    EXPECT_TRUE(getSerializer().deserializeOperationTargets(operationTargets).empty());
    EXPECT_EQ(operation->getTerritory(), nullptr);
    EXPECT_TRUE(getWarnings().empty());
}

TEST_F(OrderPacketsTest, UnitTargetsApplyUntilABadRecord) {
    struct Case {
        Packet packet;
        const char* warning;
    };
    // E7 03 is unit 999, which ends the reading before the good record for unit 1. Territory -1 is
    // no valid unit target, and the last packet stops in the middle of a territory ID.
    Case cases[] = {
        {packetOf({0x05, 0x00, 0x00, 0x00, 0x1F, 0x00, 0xE7, 0x03, 0x1F, 0x00, 0x01, 0x00, 0x1F, 0x00}),
         "Invalid unit ID."},
        {packetOf({0x05, 0x00, 0x00, 0x00, 0x1F, 0x00, 0x01, 0x00, 0xFF, 0xFF}), "Invalid territory ID."},
        {packetOf({0x05, 0x00, 0x00, 0x00, 0x1F, 0x00, 0x01, 0x00, 0x1F}), "Packet read error."},
    };
    for (Case& entry : cases) {
        SCOPED_TRACE(entry.warning);
        // A fresh World for each case lets the two units get IDs 0 and 1 again.
        nuvra::core::SingletonManager::getInstance().destroyAll();
        SetUp();
        Unit* first = placeUnit(0, player(0), territory(30));
        Unit* second = placeUnit(0, player(0), territory(32));
        EXPECT_EQ(getSerializer().deserializeUnitTargets(entry.packet), std::list<unsigned int>{0});
        EXPECT_EQ(first->getTargetTerritory(), territory(31));
        EXPECT_EQ(second->getTargetTerritory(), territory(32));
        EXPECT_EQ(getWarnings().back(), entry.warning);
    }
}

TEST_F(OrderPacketsTest, OperationTargetsPlaceAndWithdraw) {
    World& world = getWorld();
    // Takes ID 0, so that the next two get 1 and 2, the IDs used in the packets.
    world.createOperation(0, player(0), nullptr);
    Operation* other = world.createOperation(0, player(0), territory(17));
    territory(17)->addOperation(other, false, nullptr);
    Operation* operation = world.createOperation(2, player(0), territory(40));
    territory(40)->addOperation(operation, false, nullptr);

    Packet place = packetOf({0x05, 0x00, 0x02, 0x00, 0x11, 0x00});
    EXPECT_EQ(getSerializer().deserializeOperationTargets(place), std::list<unsigned int>{2});
    EXPECT_EQ(operation->getTerritory(), territory(17));
    EXPECT_EQ(territory(17)->getOperations(), (std::list<Operation*>{operation, other}));
    EXPECT_TRUE(territory(40)->getOperations().empty());

    // For an operation -1 is valid and takes it off its territory.
    Packet withdraw = packetOf({0x05, 0x00, 0x02, 0x00, 0xFF, 0xFF});
    EXPECT_EQ(getSerializer().deserializeOperationTargets(withdraw), std::list<unsigned int>{2});
    EXPECT_EQ(operation->getTerritory(), nullptr);
    EXPECT_EQ(territory(17)->getOperations(), std::list<Operation*>{other});

    // Operation 7 ends the reading after the first record. If the third were read, its territory
    // 144 (90 hex) would add a warning to the two expected below.
    Packet bad =
        packetOf({0x05, 0x00, 0x02, 0x00, 0x11, 0x00, 0x07, 0x00, 0x11, 0x00, 0x01, 0x00, 0x90, 0x00});
    EXPECT_EQ(getSerializer().deserializeOperationTargets(bad), std::list<unsigned int>{2});
    Packet badTerritory = packetOf({0x05, 0x00, 0x01, 0x00, 0x90, 0x00});
    EXPECT_TRUE(getSerializer().deserializeOperationTargets(badTerritory).empty());
    EXPECT_EQ(other->getTerritory(), territory(17));
    EXPECT_EQ(getWarnings(), (std::vector<std::string>{"Invalid operation ID.", "Invalid territory ID."}));
}

}  // namespace
}  // namespace veltrane::shared::world::test
