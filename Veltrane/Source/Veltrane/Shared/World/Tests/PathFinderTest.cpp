/*
 * Checks route searches over a grid of territories, and the step costs and distance estimates of
 * the same PathFinder. SetUp lays out the grid; the tests then change terrain or ownership and
 * query the PathFinder of that World. Changes of terrain and supply take effect without a rebuild,
 * but a new set of territories needs one. A route lists its cells with both ends included, and an
 * empty list means that there is none.
 */
#include <algorithm>
#include <list>
#include <vector>

#include "GridFixture.h"

namespace veltrane::shared::world::test {
namespace {

using nuvra::core::Vector;

// Trooper and Bomber are unit types; Lake is a terrain, so its 0 has nothing to do with Trooper's.
const unsigned int Trooper = 0;
const unsigned int Bomber = 2;
const unsigned int Lake = 0;

// An open 10 x 10 grid without lakes, and a trooper to move on it.
class PathFinderTest : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        layOutGrid(0);
    }

    static PathFinder& getPathFinder() { return getWorld().getPathFinder(); }

    static void makeLakes(const std::vector<Vector>& positions) {
        for (const Vector& position : positions) {
            getWorld().getTerritoryAt(position)->setTerrain(Lake);
        }
    }

    static std::list<Vector> route(const std::vector<Vector>& positions) {
        return std::list<Vector>(positions.begin(), positions.end());
    }

    // A computer player in the World, to own cities.
    static Player* makeComputerPlayer() {
        Player* computer = getWorld().createPlayer(1, "5", -1);
        computer->setType(1);
        return computer;
    }

    static void holdCity(Player* owner, Territory* territory) {
        territory->setSettlement(1);
        placeUnit(Trooper, owner, territory);
        // Comes last, because the unit placed above is what ties the territory to its owner.
        territory->updateOwner();
    }

    // Declared before trooper, which receives its address, so that it is built first and destroyed
    // last.
    Player human{0, "Ann"};
    Unit trooper{0, Trooper, &human, nullptr};
};

TEST_F(PathFinderTest, EqualTotalsAreExpandedInTheOrderTheyWereFound) {
    struct Case {
        Vector from;
        Vector to;
        std::list<Vector> expected;
    };
    // Many routes have the same number of steps, so these lists pin how ties are broken. Odd rows
    // lie half a cell to the right; in the first two cases the route swings to the left of the
    // straight line, through (2, 2) and not (3, 2), or through (2, 3) and not (3, 3).
    const Case cases[] = {
        {cell(2, 1), cell(2, 7),
         route({cell(2, 1), cell(2, 2), cell(2, 3), cell(2, 4), cell(2, 5), cell(2, 6), cell(2, 7)})},
        {cell(3, 2), cell(3, 8),
         route({cell(3, 2), cell(2, 3), cell(3, 4), cell(2, 5), cell(3, 6), cell(2, 7), cell(3, 8)})},
        {cell(1, 1), cell(6, 6),
         route({cell(1, 1), cell(2, 2), cell(2, 3), cell(3, 4), cell(3, 5), cell(4, 5), cell(5, 6),
                cell(6, 6)})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getPathFinder().findPath(c.from, c.to, &trooper), c.expected) << c.from << " " << c.to;
        EXPECT_EQ(getPathFinder().getStepCount(c.from, c.to, &trooper), c.expected.size() - 1);
    }
}

TEST_F(PathFinderTest, GroundUnitsGoAroundLakes) {
    makeLakes({cell(4, 3), cell(4, 4), cell(4, 5), cell(5, 4), cell(3, 4)});
    // Straight along the row it would be 4 steps; the lakes make it 6.
    EXPECT_EQ(getPathFinder().findPath(cell(2, 4), cell(6, 4), &trooper),
              route({cell(2, 4), cell(2, 5), cell(3, 5), cell(4, 6), cell(5, 6), cell(5, 5), cell(6, 4)}));
    // The territory overloads search the same way.
    World& world = getWorld();
    EXPECT_EQ(getPathFinder().getStepCount(world.getTerritoryAt(cell(2, 4)), world.getTerritoryAt(cell(6, 4)),
                                           &trooper),
              6u);
}

TEST_F(PathFinderTest, ATargetRingedByLakesIsOutOfReachOnlyOnTheGround) {
    makeLakes(World::getNeighbourPositions(cell(5, 5)));
    EXPECT_TRUE(getPathFinder().findPath(cell(2, 2), cell(5, 5), &trooper).empty());
    // The largest 32-bit number is the step count of a missing route, so it must be tested for
    // before any sum, where it would wrap.
    EXPECT_EQ(getPathFinder().getStepCount(cell(2, 2), cell(5, 5), &trooper), 4294967295u);
    Unit bomber(1, Bomber, &human, nullptr);
    std::list<Vector> flight = getPathFinder().findPath(cell(2, 2), cell(5, 5), &bomber);
    ASSERT_FALSE(flight.empty());
    EXPECT_EQ(flight.front(), cell(2, 2));
    EXPECT_EQ(flight.back(), cell(5, 5));
    // Every step of a route goes to a neighbour.
    Vector previous = flight.front();
    for (const Vector& step : flight) {
        // The first cell equals previous, so there is no step to check yet.
        if (step != previous) {
            std::vector<Territory*>& neighbours = getWorld().getTerritoryAt(previous)->getNeighbours();
            EXPECT_EQ(std::count(neighbours.begin(), neighbours.end(), getWorld().getTerritoryAt(step)), 1)
                << previous << " " << step;
        }
        previous = step;
    }
}

TEST_F(PathFinderTest, DegenerateSearches) {
    struct Case {
        const char* what;
        Vector from;
        Vector to;
        std::list<Vector> expected;
    };
    // Edge cells, here those with an x of 0 or 9, neither start nor end a route, but a search that
    // starts at its goal succeeds even there, with a single cell.
    const Case cases[] = {
        {"start is the goal", cell(4, 4), cell(4, 4), route({cell(4, 4)})},
        {"edge start", cell(0, 4), cell(3, 4), {}},
        {"edge goal", cell(3, 4), cell(9, 4), {}},
        {"edge start is the goal", cell(0, 4), cell(0, 4), route({cell(0, 4)})},
        {"start outside the grid", cell(10, 4), cell(3, 4), {}},
        {"goal outside the grid", cell(3, 4), cell(3, -1), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getPathFinder().findPath(c.from, c.to, &trooper), c.expected) << c.what;
    }
    EXPECT_EQ(getPathFinder().getStepCount(cell(4, 4), cell(4, 4), &trooper), 0u);
    EXPECT_EQ(getPathFinder().getStepCount(cell(0, 4), cell(3, 4), &trooper), 4294967295u);
}

TEST_F(PathFinderTest, StepCostsByMover) {
    Player* computer = makeComputerPlayer();
    Unit computerBomber(1, Bomber, computer, nullptr);
    Unit humanBomber(2, Bomber, &human, nullptr);
    makeLakes({cell(5, 5)});
    // A city of the computer player supplies itself and its neighbours.
    holdCity(computer, getWorld().getTerritoryAt(cell(2, 2)));
    struct Case {
        const char* what;
        Vector from;
        Vector to;
        const Actor* mover;
        float cost;
    };
    // A cost of -1 marks a step that can't be made. Bombers may enter the lake, but one of a
    // computer player pays ten times the price, 2560 instead of 256, where its owner has no
    // supply.
    const Case cases[] = {
        {"no mover", cell(4, 4), cell(5, 4), nullptr, 256},
        {"trooper on land", cell(4, 4), cell(5, 4), &trooper, 256},
        {"trooper into a lake", cell(4, 5), cell(5, 5), &trooper, -1},
        {"human bomber without supply", cell(4, 5), cell(5, 5), &humanBomber, 256},
        {"computer bomber without supply", cell(4, 5), cell(5, 5), &computerBomber, 2560},
        {"computer bomber next to its city", cell(3, 3), cell(2, 3), &computerBomber, 256},
        {"computer bomber into its city", cell(3, 3), cell(2, 2), &computerBomber, 256},
        {"target outside the grid", cell(9, 4), cell(10, 4), nullptr, -1},
        {"start outside the grid", cell(-1, 4), cell(0, 4), nullptr, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getPathFinder().getCost(c.from, c.to, c.mover), c.cost) << c.what;
    }
}

TEST_F(PathFinderTest, AComputerBomberFliesAroundGroundWithoutSupply) {
    Player* computer = makeComputerPlayer();
    Unit bomber(1, Bomber, computer, nullptr);
    // Cities everywhere but at (2, 4) and next to it: only (2, 4) lacks supply.
    const Vector unsupplied = cell(2, 4);
    std::vector<Vector> around = World::getNeighbourPositions(unsupplied);
    for (Territory* territory : getWorld().getTerritories()) {
        const Vector& position = territory->getPosition();
        // Cities are kept off the neighbours too, because each would supply (2, 4); the neighbours
        // themselves are supplied from the next ring.
        if (!territory->isEdge() && position != unsupplied &&
            std::find(around.begin(), around.end(), position) == around.end()) {
            holdCity(computer, territory);
        }
    }
    std::list<Vector> walk = getPathFinder().findPath(cell(2, 1), cell(2, 7), &trooper);
    EXPECT_NE(std::find(walk.begin(), walk.end(), unsupplied), walk.end());
    std::list<Vector> flight = getPathFinder().findPath(cell(2, 1), cell(2, 7), &bomber);
    ASSERT_FALSE(flight.empty());
    for (const Vector& step : flight) {
        EXPECT_TRUE(getWorld().getTerritoryAt(step)->isSupplied(computer)) << step;
    }
    // Entering (2, 4) costs 2560 - 256 = 2304 more than a plain step, the price of 9 steps, so a
    // detour may be up to 9 cells longer.
    EXPECT_LE(flight.size(), walk.size() + 9);
}

TEST_F(PathFinderTest, EstimateIsTheDistanceOfTheCentres) {
    EXPECT_FLOAT_EQ(getPathFinder().getEstimate(cell(1, 1), cell(2, 1)), 256);
    // A neighbour in the next row is 128 to the side and 256 down: sqrt(16384 + 65536) is about
    // 286.2, more than the 256 that a step costs.
    EXPECT_NEAR(getPathFinder().getEstimate(cell(1, 1), cell(2, 2)), 286.2f, 0.1f);
    EXPECT_FLOAT_EQ(getPathFinder().getEstimate(cell(1, 1), cell(1, 1)), 0);
}

TEST_F(PathFinderTest, TheGraphFollowsTheTerritoriesOnlyAfterARebuild) {
    World& world = getWorld();
    world.clearTerritories();
    // Nothing of the old graph survives the territories it was built for.
    EXPECT_TRUE(getPathFinder().findPath(cell(1, 1), cell(2, 1), &trooper).empty());
    world.setSize(1);
    world.resolveSettings();
    world.createGrid();
    world.linkNeighbours();
    // The new territories exist and are linked by now, but the search knows them only after the
    // rebuild, which therefore follows linkNeighbours.
    EXPECT_TRUE(getPathFinder().findPath(cell(1, 1), cell(10, 10), &trooper).empty());
    getPathFinder().rebuild();
    std::list<Vector> walk = getPathFinder().findPath(cell(1, 1), cell(10, 10), &trooper);
    ASSERT_FALSE(walk.empty());
    EXPECT_EQ(walk.back(), cell(10, 10));
}

}  // namespace
}  // namespace veltrane::shared::world::test
