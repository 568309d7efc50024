/*
 * Compares the remembered step counts with those the world's path finder works out afresh, for
 * land and air units of both players. The tests also change terrain, the whole graph or supply
 * between two plannings and expect the new figures. beginPlanning marks the point from which such
 * changes must be seen, so it is called before the first query and again after each change. The
 * supply that matters to bombers comes from cities placed by holdCitiesWhere.
 */
#include <algorithm>
#include <functional>
#include <vector>

#include "GridFixture.h"
#include "Veltrane/Shared/World/StepCounts.h"

namespace veltrane::shared::world::test {
namespace {

using nuvra::core::Vector;

const unsigned int Trooper = 0;
const unsigned int Tank = 1;
const unsigned int Bomber = 2;
const unsigned int Lake = 0;

// An open 10 x 10 grid, a human and a computer player.
class StepCountsTest : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        layOutGrid(0);
        human = getWorld().createPlayer(0, "Ann", -1);
        computer = getWorld().createPlayer(1, "5", -1);
        computer->setType(1);
    }

    static PathFinder& getPathFinder() { return getWorld().getPathFinder(); }
    static Territory* at(int column, int row) { return getWorld().getTerritoryAt(cell(column, row)); }

    // A city of the computer player in every inner territory the test picks.
    void holdCitiesWhere(const std::function<bool(const Vector&)>& picked) {
        for (Territory* territory : getWorld().getTerritories()) {
            if (!territory->isEdge() && picked(territory->getPosition())) {
                // A settlement gives supply through its owner, and the owner follows from the
                // units inside, hence the trooper and then updateOwner.
                territory->setSettlement(1);
                placeUnit(Trooper, computer, territory);
                territory->updateOwner();
            }
        }
    }

    Player* human = nullptr;
    Player* computer = nullptr;
};

TEST_F(StepCountsTest, EveryCountIsThePathFindersForEveryKindOfMover) {
    // The lake at (4, 4) lies on the straight row from (2, 4) to (6, 4), so movers that cannot
    // cross water need another way than bombers.
    at(4, 3)->setTerrain(Lake);
    at(4, 4)->setTerrain(Lake);
    at(3, 5)->setTerrain(Lake);
    // Everywhere but at (2, 4) and around it.
    std::vector<Vector> around = World::getNeighbourPositions(cell(2, 4));
    around.push_back(cell(2, 4));
    // Supply also reaches the territories next to a city. Leaving out the neighbours as well makes
    // (2, 4) a place without supply, so that bombers of the two players find different conditions.
    holdCitiesWhere([&around](const Vector& position) {
        return std::find(around.begin(), around.end(), position) == around.end();
    });
    // The movers stand nowhere, because the start of each path is passed in separately.
    Unit movers[] = {{10, Trooper, human, nullptr},
                     {11, Tank, computer, nullptr},
                     {12, Bomber, human, nullptr},
                     {13, Bomber, computer, nullptr},
                     {14, Trooper, computer, nullptr}};
    // Besides ordinary routes there is one that ends where it starts and one that starts in a
    // lake.
    const std::vector<std::pair<Territory*, Territory*>> pairs = {{at(2, 1), at(2, 7)},
                                                                  {at(2, 4), at(6, 4)},
                                                                  {at(1, 1), at(8, 8)},
                                                                  {at(5, 5), at(5, 5)},
                                                                  {at(4, 4), at(1, 1)}};
    StepCounts counts(getWorld());
    counts.beginPlanning();
    // Asked twice, the second time from what was remembered.
    for (int round = 0; round < 2; ++round) {
        for (const Unit& mover : movers) {
            for (const auto& [from, to] : pairs) {
                EXPECT_EQ(counts.get(from, to, &mover), getPathFinder().getStepCount(from, to, &mover))
                    << "unit " << mover.getID() << " from " << from->getPosition() << " to "
                    << to->getPosition();
            }
        }
    }
}

TEST_F(StepCountsTest, ANewLakeOrANewGraphIsSeenByTheNextPlanning) {
    Unit trooper(10, Trooper, human, nullptr);
    StepCounts counts(getWorld());
    counts.beginPlanning();
    // Asking now puts the answer 4 into memory, so the query after the lakes appear would show a
    // stale value.
    EXPECT_EQ(counts.get(at(2, 4), at(6, 4), &trooper), 4u);

    // A lake ring around the target.
    for (const Vector& position : World::getNeighbourPositions(cell(6, 4))) {
        // With water on all sides of (6, 4) a trooper has no way in, whatever route he takes.
        getWorld().getTerritoryAt(position)->setTerrain(Lake);
    }
    counts.beginPlanning();
    EXPECT_EQ(counts.get(at(2, 4), at(6, 4), &trooper), PathFinder::Unreachable);

    // The old territories go before the new grid is laid out, so the territories are looked up
    // again below instead of being kept in variables.
    getWorld().clearTerritories();
    layOutGrid(1);
    counts.beginPlanning();
    EXPECT_EQ(counts.get(at(1, 1), at(10, 1), &trooper), 9u);
}

TEST_F(StepCountsTest, ABomberSeesNewSupplyInTheNextPlanning) {
    Unit bomber(10, Bomber, computer, nullptr);
    StepCounts counts(getWorld());
    {
        // The guard lasts until the closing brace and is gone before the cities below change the
        // supply.
        PathFinder::SteadySupply steady(getPathFinder());
        counts.beginPlanning();
        // Without supply anywhere every step costs alike.
        EXPECT_EQ(counts.get(at(1, 1), at(1, 8), &bomber), 7u);
        EXPECT_EQ(getPathFinder().getStepCount(at(1, 1), at(1, 8), &bomber), 7u);
    }
    // Cities from the fifth column on: the flight swings out through their supply.
    holdCitiesWhere([](const Vector& position) { return position.getX() >= 5; });
    // A bomber takes the cheapest route, not the shortest, and the count is the number of steps on
    // it. The length of the detour depends on the costs, so it is taken from the path finder and
    // only required to exceed the former 7.
    unsigned int detour = getPathFinder().getStepCount(at(1, 1), at(1, 8), &bomber);
    EXPECT_GT(detour, 7u);
    counts.beginPlanning();
    // A remembered 7 would fail here.
    EXPECT_EQ(counts.get(at(1, 1), at(1, 8), &bomber), detour);
}

}  // namespace
}  // namespace veltrane::shared::world::test
