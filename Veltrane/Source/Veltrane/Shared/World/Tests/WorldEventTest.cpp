/*
 * Pins down how a WorldEvent starts out, which types count as battles, how losses are weighed and
 * how a list of events is sorted. The events are built from local players and territories, with no
 * World set up, and are compared by the addresses they point to.
 */
#include <list>

#include "Veltrane/Shared/World/WorldEvent.h"
#include "WorldFixture.h"

namespace veltrane::shared::world::test {
namespace {

using nuvra::core::Vector;

// The table has 8 rows, one per player, and 3 columns, one per unit type, and all counts start at
// 0.
TEST(WorldEventTest, NewEventHasAnEmptyCasualtyTablePerPlayer) {
    Player player(2, "Ann");
    Territory territory(0, Vector(1, 1), 1, 0);
    WorldEvent event(6, &player, &territory);
    EXPECT_EQ(event.getType(), 6);
    EXPECT_EQ(event.getPlayer(), &player);
    EXPECT_EQ(event.getTerritory(), &territory);
    EXPECT_EQ(event.getCasualties(), WorldEvent::Casualties(8, std::vector<unsigned int>(3, 0)));
}

TEST(WorldEventTest, BattlesAreTheTypesFiveToTwelve) {
    // The range runs past both ends, so 4 and 13 are checked as the nearest types that are no
    // battles.
    for (int type = 0; type < 20; ++type) {
        EXPECT_EQ(WorldEvent::isBattle(type), type >= 5 && type <= 12) << type;
    }
}

TEST(WorldEventTest, CasualtyValueWeighsEachLossByItsUnitValue) {
    WorldEvent event(3, nullptr, nullptr);
    WorldEvent::Casualties casualties = event.getCasualties();
    EXPECT_EQ(WorldEvent::getCasualtyValue(casualties), 0);
    // The first index is the player, the second the unit type. One loss each of types 0 and 2
    // weighs 4 together; two losses of type 1 add another 4, so that type weighs 2.
    casualties[0][0] = 1;
    casualties[3][2] = 1;
    EXPECT_FLOAT_EQ(WorldEvent::getCasualtyValue(casualties), 4);
    casualties[7][1] = 2;
    event.setCasualties(casualties);
    EXPECT_FLOAT_EQ(WorldEvent::getCasualtyValue(event.getCasualties()), 8);
}

TEST(WorldEventTest, SortingOrdersByTypeThenPositionAndKeepsUnorderedEventsInPlace) {
    Territory column3(0, Vector(3, 1), 1, 0);
    Territory column2Row5(1, Vector(2, 5), 1, 0);
    Territory column2Row1(2, Vector(2, 1), 1, 0);
    Player first(0, "First");
    Player second(1, "Second");
    std::list<WorldEvent> events{
        WorldEvent(13, nullptr, &column2Row1), WorldEvent(6, nullptr, &column3),
        WorldEvent(14, &first, nullptr),       WorldEvent(6, nullptr, &column2Row5),
        WorldEvent(14, &second, nullptr),      WorldEvent(6, nullptr, &column2Row1),
    };
    // std::list::sort is stable, so the two events of type 14, which have no territory to order
    // them by, keep their places. Among the events of type 6 the column counts before the row:
    // column 2 row 5 comes before column 3 row 1.
    events.sort();
    std::vector<std::pair<int, const void*>> order;
    for (const WorldEvent& event : events) {
        // An event is identified by its territory or, where it has none, by its player.
        order.push_back({event.getType(), event.getTerritory() != nullptr
                                              ? static_cast<const void*>(event.getTerritory())
                                              : static_cast<const void*>(event.getPlayer())});
    }
    std::vector<std::pair<int, const void*>> expected{
        {6, &column2Row1}, {6, &column2Row5}, {6, &column3}, {13, &column2Row1}, {14, &first}, {14, &second},
    };
    EXPECT_EQ(order, expected);
}

}  // namespace
}  // namespace veltrane::shared::world::test
