/*
 * Checks the gate that players' orders pass before they are carried out. A packet of unit or
 * operation targets is judged against the world for the player who sent it: the turn must be the
 * current one, and each record must name something of his own and a target it may go to. One bad
 * record refuses the whole packet. The check reads without moving the packet's position, so an
 * accepted packet can still be read from its start.
 */
#include "SerializerFixture.h"
#include "Veltrane/Shared/World/OrderCheck.h"

namespace veltrane::shared::world::test {
namespace {

using nuvra::core::Packet;

// Turn 3 on a 12 x 12 grid; territory 40 is a lake, 30 and 31 plains.
class OrderCheckTest : public SerializerFixture {
protected:
    void SetUp() override {
        SerializerFixture::SetUp();
        World& world = getWorld();
        addPlayer(0, "Ann");
        addPlayer(1, "Bob");
        fillGrid();
        world.getTerritory(40)->setTerrain(0);
        world.setTurn(3);
        // The orders below refer to units and operations by id. Ids are given in order of
        // creation, separately for the two kinds, so reordering these lines changes what the tests
        // mean.
        placeUnit(0, world.getPlayer(0), world.getTerritory(30));  // unit 0
        placeUnit(2, world.getPlayer(0), world.getTerritory(30));  // unit 1, a bomber
        placeUnit(0, world.getPlayer(1), world.getTerritory(31));  // unit 2
        world.createOperation(2, world.getPlayer(0), nullptr);     // operation 0, a drop pod
        world.createOperation(0, world.getPlayer(0), nullptr);     // operation 1, a satellite
        world.createOperation(2, world.getPlayer(1), nullptr);     // operation 2
    }

    // Builds a packet the way a client sends it: the turn, then an id and a target per record, two
    // bytes each. The target is signed because -1 means no territory.
    static Packet orders(std::initializer_list<std::pair<unsigned int, int>> records, unsigned int turn = 3) {
        Packet packet;
        packet << static_cast<unsigned short>(turn);
        for (const auto& [id, target] : records) {
            packet << static_cast<unsigned short>(id) << static_cast<short>(target);
        }
        return packet;
    }
};

TEST_F(OrderCheckTest, UnitTargets) {
    struct Case {
        const char* what;
        Packet packet;
        bool accepted;
    };
    // The lake 40 is open to the bomber and closed to the trooper. Cell 12 is (0, 1) on the left
    // border, which not even a bomber may choose. In the case with another player's unit the first
    // record is fine by itself; the second spoils the packet.
    Case cases[] = {
        {"own units onto land and a bomber over a lake", orders({{0, 31}, {1, 40}}), true},
        {"nothing but the turn", orders({}), true},
        {"another player's unit among them", orders({{0, 31}, {2, 30}}), false},
        {"a unit nobody has", orders({{7, 31}}), false},
        {"a trooper onto a lake", orders({{0, 40}}), false},
        {"a border cell", orders({{1, 12}}), false},
        {"no territory", orders({{0, -1}}), false},
        {"a territory outside the grid", orders({{0, 5000}}), false},
        {"another turn", orders({{0, 31}}, 2), false},
        {"a record cut short", packetOf({0x03, 0x00, 0x00, 0x00, 0x1F}), false},
        {"no turn at all", Packet(), false},
    };
    OrderCheck check(getWorld());
    for (Case& entry : cases) {
        EXPECT_EQ(check.acceptsUnitTargets(entry.packet, 0), entry.accepted) << entry.what;
    }
}

TEST_F(OrderCheckTest, OperationTargets) {
    struct Case {
        const char* what;
        Packet packet;
        bool accepted;
    };
    // Unlike a unit, an operation may have the target -1, which takes it back into reserve. Of the
    // refused targets 143 is the last cell, a corner, and 144 the first id beyond the grid. Turn 4
    // is refused here as turn 2 was above: neither late nor early orders count.
    Case cases[] = {
        {"a drop pod onto land, a satellite over a lake", orders({{0, 31}, {1, 40}}), true},
        {"withdrawn", orders({{0, -1}}), true},
        {"another player's operation", orders({{2, 31}}), false},
        {"an operation nobody has", orders({{9, 31}}), false},
        {"a drop pod onto a lake", orders({{0, 40}}), false},
        {"a border cell", orders({{1, 143}}), false},
        {"a territory outside the grid", orders({{1, 144}}), false},
        {"another turn", orders({{0, 31}}, 4), false},
    };
    OrderCheck check(getWorld());
    for (Case& entry : cases) {
        EXPECT_EQ(check.acceptsOperationTargets(entry.packet, 0), entry.accepted) << entry.what;
    }
}

TEST_F(OrderCheckTest, ARefusalSaysWhyAndLeavesThePacketUnread) {
    OrderCheck check(getWorld());
    Packet packet = orders({{0, 31}, {2, 30}});
    EXPECT_FALSE(check.acceptsUnitTargets(packet, 0));
    // Both records were looked at before the refusal, yet the position is still 0.
    EXPECT_EQ(packet.getPosition(), 0u);
    EXPECT_EQ(getWarnings(), std::vector<std::string>{"Order for a unit of another player."});
    // The same packet is the other player's to send only for his own unit.
    EXPECT_FALSE(check.acceptsUnitTargets(orders({{2, 30}}), 7));
    EXPECT_TRUE(check.acceptsUnitTargets(orders({{2, 30}}), 1));
}

}  // namespace
}  // namespace veltrane::shared::world::test
