/*
 * Checks the packets that carry the map: the territories themselves and the ones a player can see.
 * Most tests start from the records of a correct 12 x 12 grid, kept as hex strings so that a
 * single record can be replaced or dropped before they are joined into a packet. A grid is taken
 * whole or not at all, and a grid taken over has to reach everything that depends on it: size,
 * edges, neighbours, route search and the players' visible territories.
 */
#include <functional>

#include "SerializerFixture.h"
#include "Veltrane/Shared/World/PathFinder.h"

namespace veltrane::shared::world::test {
namespace {

using nuvra::core::Packet;
using nuvra::core::Vector;

class MapPacketsTest : public SerializerFixture {
protected:
    // Records of a whole 12 x 12 grid, territory 13 a large city on a plain.
    static std::vector<std::string> gridRecords() {
        std::vector<std::string> records;
        for (unsigned int id = 0; id < 144; ++id) {
            unsigned int terrain = id == 14 ? 0 : 1;
            unsigned int settlement = id == 13 ? 2 : 0;
            // A record is the id in two bytes, low byte first, then column, row, terrain,
            // variation, settlement and city name index. Id 13 gives 0D 00 01 01 01 03 02 04.
            // Territory 14, to the right of the city, gets terrain 0 and is the lake that the
            // route search has to avoid.
            records.push_back(
                hexOf(packetOf({id, 0x00, id % 12, id / 12, terrain, id % 10, settlement, 0x04})));
        }
        return records;
    }

    static Packet join(const std::vector<std::string>& records) {
        std::string hex;
        for (const std::string& record : records) {
            // The separating blank goes before every record but the first, which gives the same
            // form as hexOf, so that whole packets can be compared as text.
            hex += (hex.empty() ? "" : " ") + record;
        }
        return packetOfHex(hex);
    }
};

TEST_F(MapPacketsTest, ATerritoryRecordIsEightBytes) {
    World& world = getWorld();
    world.getTerritories().push_back(new Territory(13, Vector(1, 1), 1, 2));
    world.getTerritories()[0]->setVariation(7);
    world.getTerritories()[0]->setCityNameIndex(4);
    world.getTerritories().push_back(new Territory(14, Vector(2, 1), 2, 1));
    world.getTerritories()[1]->setCityNameIndex(-1);
    // A territory without a city name has index -1, which is written as FF.
    EXPECT_EQ(hexOf(getSerializer().serializeTerritories()),
              "0D 00 01 01 01 07 02 04 0E 00 02 01 02 00 01 FF");
}

TEST_F(MapPacketsTest, AWholeGridBuildsPlacedAndLinkedTerritories) {
    World& world = getWorld();
    std::vector<std::string> records = gridRecords();
    records[20] = "14 00 08 01 01 00 01 FF";  // a city without a name
    Packet packet = join(records);
    getSerializer().deserializeTerritories(packet);
    ASSERT_EQ(world.getTerritories().size(), 144u);
    for (unsigned int id = 0; id < 144; ++id) {
        ASSERT_NE(world.getTerritory(id), nullptr);
        EXPECT_EQ(world.getTerritory(id)->getID(), id);
    }
    Territory* city = world.getTerritory(13);
    EXPECT_EQ(city->getPosition(), Vector(1, 1, 0, 1));
    EXPECT_EQ(city->getWorldPosition(), Vector(940, 812, 0, 1));
    EXPECT_EQ(city->getSettlement(), 2u);
    EXPECT_EQ(city->getVariation(), 3);
    EXPECT_EQ(city->getCityNameIndex(), 4);
    // FF has to come back as -1 and not as 255.
    EXPECT_EQ(world.getTerritory(20)->getCityNameIndex(), -1);
    EXPECT_EQ(world.getTerritory(14)->getTerrain(), 0u);
    EXPECT_TRUE(world.getTerritory(12)->isEdge());
    // Cells on the border belong to the grid but are not linked, so no route can lead through
    // them.
    EXPECT_TRUE(world.getTerritory(12)->getNeighbours().empty());
    // The city lies at (1, 1), with the border above and to its left. That leaves 14 beside it and
    // 25 and 26 in the row below. The lake 14 is linked as well: terrain is a matter for the route
    // search, not for the links.
    EXPECT_EQ(city->getNeighbours(), (std::vector<Territory*>{world.getTerritory(14), world.getTerritory(25),
                                                              world.getTerritory(26)}));
    // The route search knows the new grid: a trooper walks around the lake.
    Unit trooper(0, 0, nullptr, city);
    // Straight through the lake the way would be 13, 14, 15. Around it the trooper goes 13, 26,
    // 27, 15, which makes the four cells expected.
    std::list<Vector> route = world.getPathFinder().findPath(city, world.getTerritory(15), &trooper);
    EXPECT_EQ(route.size(), 4u);
    EXPECT_EQ(hexOf(getSerializer().serializeTerritories()), hexOf(join(records)));
}

TEST_F(MapPacketsTest, APacketThatIsNoWholeGridChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>&)> change;
    };
    // Each change breaks one rule of a whole grid. The gap replaces id 143 by 144, in a row 12
    // that does not exist. Id 50 belongs at column 50 % 12 = 2 but claims 3. The 121 records form
    // a flawless 11 x 11 grid and fail by their size alone.
    const Case cases[] = {
        {"a gap", [](std::vector<std::string>& records) { records[143] = "90 00 00 0C 01 00 00 00"; }},
        {"a wrong column",
         [](std::vector<std::string>& records) { records[50] = "32 00 03 04 01 00 00 00"; }},
        {"an id twice", [](std::vector<std::string>& records) { records[7] = records[6]; }},
        {"a record missing", [](std::vector<std::string>& records) { records.pop_back(); }},
        {"a whole grid of a size no world has",
         [](std::vector<std::string>& records) {
             records.clear();
             for (unsigned int id = 0; id < 121; ++id) {
                 records.push_back(hexOf(packetOf({id, 0x00, id % 11, id / 11, 1, 0, 0, 0})));
             }
         }},
        {"a record cut short", [](std::vector<std::string>& records) { records[143] = "8F 00 0B"; }},
        {"nothing", [](std::vector<std::string>& records) { records.clear(); }},
    };
    World& world = getWorld();
    fillGrid();
    // Comparing the pointers later shows that the very same territories are still in place, not
    // equal ones built anew.
    std::vector<Territory*> before = world.getTerritories();
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        std::vector<std::string> records = gridRecords();
        entry.change(records);
        Packet packet = join(records);
        getSerializer().deserializeTerritories(packet);
        // Warnings pile up over the cases, so the latest one is looked at.
        EXPECT_EQ(getWarnings().back(), "Invalid territory ID.");
        EXPECT_EQ(world.getTerritories(), before);
        EXPECT_EQ(world.getDimensions(), Vector(12, 12, 0, 1));
        // The refused packets that still hold record 13 make it a large city. Settlement 0 and the
        // missing links show that neither contents nor neighbours were taken over in part.
        EXPECT_EQ(world.getTerritory(13)->getSettlement(), 0u);
        EXPECT_TRUE(world.getTerritory(13)->getNeighbours().empty());
    }
}

// A program that resolved "by player count" from other players than the
// world was made with still takes the world's grid, and its size.
TEST_F(MapPacketsTest, AGridOfOtherDimensionsThanResolvedReplacesTheGridAndTheSize) {
    World& world = getWorld();
    world.setSize(2);
    world.resolveSettings();
    fillGrid();
    // The old grid is linked on purpose, so that links left over from it would show up among the
    // neighbours checked below.
    world.linkNeighbours();
    Player* player = addPlayer(0, "Ann");
    // Territory 180 exists in the larger grid but not among the 144 new ones, while 20 exists in
    // both. The player's set must drop the first and hold the new territory for the second.
    player->addVisibleTerritory(world.getTerritory(180));
    player->addVisibleTerritory(world.getTerritory(20));
    Packet packet = join(gridRecords());
    getSerializer().deserializeTerritories(packet);
    EXPECT_TRUE(getWarnings().empty());
    ASSERT_EQ(world.getTerritories().size(), 144u);
    EXPECT_EQ(world.getDimensions(), Vector(12, 12, 0, 1));
    EXPECT_EQ(world.getSize(true), 1u);
    // On 14 columns 143 would be (3, 10), well inside; on 12 it is the corner (11, 11). The edge
    // must follow the new dimensions.
    EXPECT_TRUE(world.getTerritory(143)->isEdge());
    EXPECT_FALSE(world.getTerritory(130)->isEdge());
    // Territory 20 was at (6, 1) on 14 columns and is now at (8, 1), with
    // the neighbours of its new place only.
    EXPECT_EQ(world.getTerritory(20)->getPosition(), Vector(8, 1, 0, 1));
    EXPECT_EQ(world.getTerritory(20)->getNeighbours(),
              (std::vector<Territory*>{world.getTerritory(19), world.getTerritory(21), world.getTerritory(32),
                                       world.getTerritory(33)}));
    EXPECT_EQ(player->getVisibleTerritories(), Player::TerritorySet{world.getTerritory(20)});
}

TEST_F(MapPacketsTest, VisibleTerritoriesAreTheKnownOnesOutsideTheLobby) {
    World& world = getWorld();
    fillGrid();
    Player* ann = addPlayer(1, "Ann");
    Player* bob = addPlayer(2, "Bob");
    ann->addVisibleTerritory(world.getTerritory(30));
    ann->addVisibleTerritory(world.getTerritory(5));
    bob->addVisibleTerritory(world.getTerritory(70));
    // Radar is shared both ways, which makes Bob's territory 70 known to Ann.
    ann->addSharedRadar(bob);
    bob->addSharedRadar(ann);
    // The world is still in the lobby, so the packet holds the player's id and no territories.
    EXPECT_EQ(hexOf(getSerializer().serializeVisibleTerritories(1)), "01");
    world.setTurn(1);
    Packet packet = getSerializer().serializeVisibleTerritories(1);
    // After the player's id come the territories in ascending order with two bytes each: 5, 30 and
    // 70, the last one known through Bob.
    EXPECT_EQ(hexOf(packet), "01 05 00 1E 00 46 00");

    ann->clearVisibleTerritories();
    // The reader puts all three into Ann's own set; where she knew 70 from is not part of the
    // packet.
    getSerializer().deserializeVisibleTerritories(packet);
    EXPECT_EQ(ann->getVisibleTerritories(),
              (Player::TerritorySet{world.getTerritory(5), world.getTerritory(30), world.getTerritory(70)}));
    // The list replaces what was there, so an id without territories empties the set.
    Packet lobby = packetOf({0x01});
    getSerializer().deserializeVisibleTerritories(lobby);
    EXPECT_TRUE(ann->getVisibleTerritories().empty());
    // The writer throws for a player who does not exist, whereas the reader merely warns, as the
    // next test shows.
    EXPECT_THROW(getSerializer().serializeVisibleTerritories(3), nuvra::core::Exception);
}

TEST_F(MapPacketsTest, VisibleTerritoriesReaderStopsAtAnUnknownTerritory) {
    World& world = getWorld();
    fillGrid();
    Player* ann = addPlayer(1, "Ann");
    ann->addVisibleTerritory(world.getTerritory(99));
    // 88 13 is 5000, which no grid here has. Territories 5 and 30 came before it and stay; 70
    // comes after it and is not read. The earlier 99 is gone, since the old set is cleared even
    // when the list breaks off.
    Packet packet = packetOf({0x01, 0x05, 0x00, 0x1E, 0x00, 0x88, 0x13, 0x46, 0x00});
    getSerializer().deserializeVisibleTerritories(packet);
    EXPECT_EQ(ann->getVisibleTerritories(),
              (Player::TerritorySet{world.getTerritory(5), world.getTerritory(30)}));
    Packet stranger = packetOf({0x04, 0x05, 0x00});
    getSerializer().deserializeVisibleTerritories(stranger);
    EXPECT_EQ(getWarnings(), (std::vector<std::string>{"Invalid territory ID.", "Invalid player ID."}));
}

}  // namespace
}  // namespace veltrane::shared::world::test
