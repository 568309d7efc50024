/*
 * Generates worlds from a seed and a few settings and checks the numbers of settlements, mountains
 * and lakes, the rules of the landscape, the city names and that a seed gives the same world
 * again. The path is the same in each test: generate() prepares the World singleton and runs the
 * WorldGenerator on it, then the test reads the territories back. Each call replaces the world
 * before it, so results to be compared later have to be copied out. City numbers depend on the
 * language table, which must be changed before generating.
 */
#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "GridFixture.h"
#include "Veltrane/Shared/World/WorldGenerator.h"

namespace veltrane::shared::world::test {
namespace {

// Terrain values as Territory::getTerrain returns them. The value 1, not named here, is the ground
// that settlements need.
const unsigned int Lake = 0;
const unsigned int Mountain = 2;

// The tests fill this by position, so the order of the fields matters: {2, 5, 1, 1, 1} is size 2
// with seed 5. The size is a setting and not a length; size 2 gives 14 columns and 14 rows.
struct Layout {
    unsigned int size;
    unsigned int seed;
    unsigned int civilization;
    unsigned int mountainDensity;
    unsigned int lakeDensity;
};

class WorldGeneratorTest : public GridFixture {
protected:
    // A generated world; the seed decides every draw from resolving on.
    static void generate(const Layout& layout) {
        World& world = getWorld();
        world.clear(false);
        world.setSeed(layout.seed);
        world.setCivilization(layout.civilization);
        world.setMountainDensity(layout.mountainDensity);
        world.setLakeDensity(layout.lakeDensity);
        layOutGrid(layout.size);
        // The generator is handed nothing but the World, so the seed, the settings and the grid
        // must all be in place by now.
        WorldGenerator(world).generate();
    }

    // The getter is passed as a pointer to a member function, so one helper serves several
    // properties: count(&Territory::getSettlement, 2) gives the number of large settlements.
    static unsigned int count(unsigned int (Territory::*field)() const, unsigned int value) {
        const std::vector<Territory*>& territories = getWorld().getTerritories();
        return static_cast<unsigned int>(
            std::count_if(territories.begin(), territories.end(),
                          [&](const Territory* t) { return (t->*field)() == value; }));
    }

    // Collects cities and large settlements alike, in the order of the World's territories.
    static std::vector<Territory*> getSettlements() {
        std::vector<Territory*> settlements;
        for (Territory* territory : getWorld().getTerritories()) {
            if (territory->getSettlement() != 0) {
                settlements.push_back(territory);
            }
        }
        return settlements;
    }

    // The language table holds "lCity" texts for these numbers only.
    static void setCityNames(unsigned int count) {
        // The two texts of the fixture go first; otherwise lCity7 would remain as an extra name
        // when fewer than eight are wanted.
        getStrings().remove("lCity0");
        getStrings().remove("lCity7");
        for (unsigned int number = 0; number < count; ++number) {
            getStrings().set("lCity" + nuvra::core::toString(number),
                             "City " + nuvra::core::toString(number));
        }
    }

    // Mountains count as land here; only lakes and the cells of the border are left out.
    static bool isInnerLand(const Territory* territory) {
        return !territory->isEdge() && territory->getTerrain() != Lake;
    }
};

TEST_F(WorldGeneratorTest, CountsFollowTheCivilizationAndTheDensities) {
    // 14 x 14 territories: 196.
    const unsigned int settlements[] = {10, 15, 20};
    // These match 10, 20 and 30 percent of 196 rounded down: 19.6, 39.2 and 58.8. The lakes below
    // match 7.5, 15 and 22.5 percent in the same way.
    const unsigned int mountains[] = {19, 39, 58};
    const unsigned int lakes[] = {14, 29, 44};
    for (unsigned int setting = 0; setting < 3; ++setting) {
        generate({2, 100 + setting, setting, setting, setting});
        EXPECT_EQ(count(&Territory::getSettlement, 2), settlements[setting]) << setting;
        unsigned int cities = count(&Territory::getSettlement, 1);
        // Cities come after the large ones and may run out of room.
        EXPECT_LE(cities, settlements[setting]) << setting;
        // At the highest setting the number of cities is only bounded from above, since
        // settlements may not touch each other and space gets short.
        if (setting < 2) {
            EXPECT_EQ(cities, settlements[setting]) << setting;
        }
        EXPECT_EQ(count(&Territory::getTerrain, Mountain), mountains[setting]) << setting;
        EXPECT_EQ(count(&Territory::getTerrain, Lake), lakes[setting]) << setting;
    }
}

TEST_F(WorldGeneratorTest, EveryLayoutKeepsTheRulesOfTheLandscape) {
    for (unsigned int size : {0u, 4u}) {
        for (unsigned int density = 0; density < 3; ++density) {
            for (unsigned int seed = 1; seed <= 3; ++seed) {
                // The lakes get thinner as the mountains get denser, and the seeds 1, 2 and 3
                // bring the civilizations 1, 2 and 0, so the 18 worlds mix their settings.
                generate({size, seed * 977, seed % 3, density, 2 - density});
                World& world = getWorld();
                SCOPED_TRACE(testing::Message()
                             << "size " << size << " density " << density << " seed " << seed);
                unsigned int points = 0;
                std::vector<Territory*> innerLand;
                for (Territory* territory : world.getTerritories()) {
                    EXPECT_GE(territory->getVariation(), 0);
                    EXPECT_LE(territory->getVariation(), 9);
                    if (isInnerLand(territory)) {
                        innerLand.push_back(territory);
                    }
                    if (territory->getSettlement() == 0) {
                        continue;
                    }
                    // A city is worth one point and a large settlement two, so the plain sum of
                    // the values must equal the World's own total.
                    points += territory->getSettlement();
                    EXPECT_FALSE(territory->isEdge()) << territory->getPositionText();
                    EXPECT_EQ(territory->getTerrain(), 1u) << territory->getPositionText();
                    for (const Territory* neighbour : territory->getNeighbours()) {
                        EXPECT_EQ(neighbour->getSettlement(), 0u) << territory->getPositionText();
                    }
                }
                EXPECT_EQ(world.getSettlementPoints(), points);
                // Without this stop, front() and back() below would be undefined on an empty list.
                ASSERT_FALSE(innerLand.empty());
                // All inner land hangs together, and the path finder knows it.
                std::vector<Territory*> reached =
                    innerLand.front()->getLandTerritoriesWithin(static_cast<unsigned int>(innerLand.size()));
                // The search was given the number of inner territories as its range, and no
                // shortest way through them can be longer. The starting territory is added by
                // hand, and the sets make order and repeated entries irrelevant.
                reached.push_back(innerLand.front());
                EXPECT_EQ(std::set<Territory*>(reached.begin(), reached.end()),
                          std::set<Territory*>(innerLand.begin(), innerLand.end()));
                // The path finder only needs a unit to judge by, so one without owner or territory
                // will do.
                Unit trooper(0, 0, nullptr, nullptr);
                EXPECT_NE(world.getPathFinder().getStepCount(innerLand.front(), innerLand.back(), &trooper),
                          PathFinder::Unreachable);
            }
        }
    }
}

TEST_F(WorldGeneratorTest, SettlementsGetNamesOfTheirOwnWhileNamesLast) {
    struct Case {
        unsigned int names;
        Layout layout;
    };
    const Case cases[] = {{10, {2, 5, 1, 1, 1}}, {10, {4, 6, 2, 0, 0}}, {300, {4, 7, 2, 1, 1}}};
    for (const Case& c : cases) {
        setCityNames(c.names);
        generate(c.layout);
        std::vector<Territory*> settlements = getSettlements();
        // More than ten settlements are needed for the cases with ten names to run out of them.
        ASSERT_GT(settlements.size(), 10u);
        std::set<int> given;
        unsigned int unnamed = 0;
        for (const Territory* settlement : settlements) {
            int number = settlement->getCityNameIndex();
            if (number == -1) {
                ++unnamed;
                continue;
            }
            // The insertion reports false for a number already in the set, which catches a name
            // given twice.
            EXPECT_TRUE(given.insert(number).second) << number;
            EXPECT_LT(number, static_cast<int>(std::min(c.names, 255u)));
        }
        // With 10 names and 40 settlements 30 stay unnamed. The comparison comes first because the
        // unsigned difference would wrap around when there are more names than settlements. With
        // 300 names the result 0 holds only up to 255 settlements, as higher numbers are not
        // given.
        size_t expectedUnnamed = c.names >= settlements.size() ? 0 : settlements.size() - c.names;
        EXPECT_EQ(unnamed, expectedUnnamed) << c.names;
    }
}

TEST_F(WorldGeneratorTest, NumbersAboveTheOneByteRangeAreNeverGiven) {
    // Only numbers from 250 on have texts, so each of them is wanted.
    getStrings().remove("lCity0");
    getStrings().remove("lCity7");
    // Fifty texts exist, but only 250 to 254 can be given. The -1 in the expected set stands for
    // the settlements left without a name.
    for (unsigned int number = 250; number < 300; ++number) {
        getStrings().set("lCity" + nuvra::core::toString(number), "City");
    }
    generate({4, 8, 2, 1, 1});
    std::set<int> given;
    for (const Territory* settlement : getSettlements()) {
        given.insert(settlement->getCityNameIndex());
    }
    EXPECT_EQ(given, (std::set<int>{-1, 250, 251, 252, 253, 254}));
}

TEST_F(WorldGeneratorTest, TheSeedReproducesTheWorld) {
    // The snapshot copies values instead of keeping pointers, so it stays usable after the next
    // generate().
    auto snapshot = [] {
        std::vector<std::tuple<int, unsigned int, unsigned int, int>> cells;
        for (const Territory* territory : getWorld().getTerritories()) {
            cells.emplace_back(territory->getVariation(), territory->getTerrain(), territory->getSettlement(),
                               territory->getCityNameIndex());
        }
        return cells;
    };
    // Both densities are 3, one above the settings 0 to 2 used in the other tests.
    const Layout layout{3, 4711, 1, 3, 3};
    generate(layout);
    auto first = snapshot();
    unsigned int points = getWorld().getSettlementPoints();
    generate(layout);
    EXPECT_EQ(snapshot(), first);
    EXPECT_EQ(getWorld().getSettlementPoints(), points);
    // Only the seed differs, by one, so a generator that ignored it would fail here.
    generate({3, 4712, 1, 3, 3});
    EXPECT_NE(snapshot(), first);
}

}  // namespace
}  // namespace veltrane::shared::world::test
