/*
 * Tests a single territory without a generated world: its texts, production, ownership, the
 * placing of units inside it and its links to neighbours. Territories, units and players are
 * mostly plain local objects joined by pointers, so the links between them are made by hand.
 * Adding a unit does not change the owner; updateOwner has to be called after units or their
 * states change, and production and supply then depend on that owner. Where chance plays a part,
 * the tests seed the shared generator first and try many seeds.
 */
#include <cmath>
#include <memory>
#include <set>

#include "Nuvra/Core/Random.h"
#include "WorldFixture.h"

namespace veltrane::shared::world::test {
namespace {

using nuvra::core::Vector;

class TerritoryTest : public WorldFixture {
protected:
    // A settlement owned by the player through one active trooper.
    static void holdWithTrooper(Territory& territory, Player& player, Unit& trooper) {
        // Works for territories without a settlement too. The check matters because production
        // depends on the owner, and a missing one would make a later zero mean something else.
        territory.addUnit(&trooper, false, nullptr);
        territory.updateOwner();
        ASSERT_EQ(territory.getOwner(), &player);
    }
};

TEST_F(TerritoryTest, ConstructionAndReducedSetters) {
    // Terrain and settlement are reduced modulo 3: terrain 5 becomes 2 and settlement 4 becomes 1.
    // The setters below do the same, turning 4 into 1 and 5 into 2.
    Territory territory(55, Vector(4, 7), 5, 4);
    EXPECT_EQ(territory.getID(), 55u);
    EXPECT_EQ(territory.getTerrain(), 2u);
    EXPECT_EQ(territory.getSettlement(), 1u);
    EXPECT_EQ(territory.getWorldPosition(), Vector(4, 7));
    EXPECT_EQ(territory.getCityNameIndex(), 0);
    EXPECT_FALSE(territory.isEdge());
    EXPECT_EQ(territory.getOwner(), nullptr);
    territory.setTerrain(4);
    EXPECT_EQ(territory.getTerrain(), 1u);
    territory.setSettlement(5);
    EXPECT_EQ(territory.getSettlement(), 2u);
    EXPECT_EQ(Territory::getMovementCost(), 1.0f);
}

TEST_F(TerritoryTest, TextsNameThePositionAndTheSettlement) {
    Territory plain(0, Vector(4, 7), 1, 0);
    EXPECT_EQ(plain.getKey(), "X4Y7");
    EXPECT_EQ(plain.getPositionText(), "(4, 7)");
    // Without a settlement the position stands in for the name.
    EXPECT_EQ(plain.getCityName(), "(4, 7)");

    Territory city(1, Vector(10, 2), 1, 1);
    city.setCityNameIndex(7);
    EXPECT_EQ(city.getCityName(), "Nordhaven (10, 2)");
    // A negative index means no name and is accepted silently; the single warning expected at the
    // end comes from index 3.
    city.setCityNameIndex(-1);
    EXPECT_EQ(city.getCityName(), "(10, 2)");
    // A number from a server whose table is larger than ours.
    city.setCityNameIndex(3);
    EXPECT_EQ(city.getCityName(), "(10, 2)");
    EXPECT_EQ(getWarnings(), std::vector<std::string>{"\"lCity3\" does not exist."});
}

TEST_F(TerritoryTest, ProductionCompletesUnitsAndKeepsTheRemainder) {
    Player player(0, "Ann");
    Territory city(0, Vector(2, 2), 1, 1);
    Unit trooper(0, 0, &player, &city);
    holdWithTrooper(city, player, trooper);

    city.setProductionRate(2000);
    // Progress starts at 300, 500 and 700 and the prices are 600, 1200 and 1800. Adding 2000 gives
    // 2300, 2500 and 2700, which pays for three troopers, two tanks and one bomber.
    EXPECT_EQ(city.produceUnits(), (std::vector<unsigned int>{3, 2, 1}));
    // Left over: 500, 100 and 900 points.
    city.setProductionRate(100);
    // 500 + 100 is exactly the price of a trooper, so reaching the price is enough. The tank
    // stands at 200 and the bomber at 1000.
    EXPECT_EQ(city.produceUnits(), (std::vector<unsigned int>{1, 0, 0}));
    city.setProductionRate(1100);
    // 0 + 1100, 200 + 1100 and 1000 + 1100 each pay for one unit. This works out only if the
    // remainders were carried over correctly.
    EXPECT_EQ(city.produceUnits(), (std::vector<unsigned int>{1, 1, 1}));
}

TEST_F(TerritoryTest, APausedSettlementProducesNothingAndKeepsItsProgress) {
    Player player(0, "Ann");
    Territory city(0, Vector(2, 2), 1, 2);
    Unit trooper(0, 0, &player, &city);
    holdWithTrooper(city, player, trooper);
    city.setProductionRate(300);
    // Lasts for one call of produceUnits, and that call uses it up.
    city.addProductionPause(1);
    EXPECT_EQ(city.produceUnits(), (std::vector<unsigned int>{0, 0, 0}));
    // The pause is over and the progress of 300 is still there.
    EXPECT_EQ(city.produceUnits(), (std::vector<unsigned int>{1, 0, 0}));
}

TEST_F(TerritoryTest, OnlyAnOwnedSettlementProduces) {
    Player player(0, "Ann");
    Territory plain(0, Vector(2, 2), 1, 0);
    Unit trooper(0, 0, &player, &plain);
    holdWithTrooper(plain, player, trooper);
    // 5000 points would pay for units of every type, so the zeros must come from the missing
    // settlement here and from the missing owner below.
    plain.setProductionRate(5000);
    EXPECT_EQ(plain.produceUnits(), (std::vector<unsigned int>{0, 0, 0}));
    Territory unowned(1, Vector(3, 2), 1, 1);
    unowned.setProductionRate(5000);
    EXPECT_EQ(unowned.produceUnits(), (std::vector<unsigned int>{0, 0, 0}));
}

TEST_F(TerritoryTest, OwnerIsThePlayerWithTheStrongestActiveUnits) {
    Player ann(0, "Ann");
    Player bob(1, "Bob");
    Territory territory(0, Vector(2, 2), 1, 0);
    Unit annTank(0, 1, &ann, &territory);
    Unit bobTrooper(1, 0, &bob, &territory);
    territory.addUnit(&annTank, false, nullptr);
    territory.addUnit(&bobTrooper, false, nullptr);
    territory.updateOwner();
    // A tank has strength 2 and a trooper 1.
    EXPECT_EQ(territory.getOwner(), &ann);

    // The tank stays in the territory but is no longer active, so it stops counting towards
    // ownership.
    annTank.setState(5, false);
    territory.updateOwner();
    EXPECT_EQ(territory.getOwner(), &bob);

    bobTrooper.setState(1, false);
    territory.updateOwner();
    // With nobody active left the territory falls back to no owner; the last one does not keep it.
    EXPECT_EQ(territory.getOwner(), nullptr);
}

TEST_F(TerritoryTest, ATieIsBrokenByTheSeededGenerator) {
    Player ann(0, "Ann");
    Player bob(1, "Bob");
    Territory territory(0, Vector(2, 2), 1, 0);
    Unit annTank(0, 1, &ann, &territory);
    // Two troopers of strength 1 equal Ann's tank of strength 2.
    Unit bobTroopers[] = {Unit(1, 0, &bob, &territory), Unit(2, 0, &bob, &territory)};
    territory.addUnit(&annTank, false, nullptr);
    for (Unit& trooper : bobTroopers) {
        territory.addUnit(&trooper, false, nullptr);
    }
    std::set<Player*> owners;
    for (unsigned int seed = 1; seed <= 40; ++seed) {
        nuvra::core::seedRandom(seed);
        territory.updateOwner();
        Player* owner = territory.getOwner();
        owners.insert(owner);
        // The first update may have drawn from the generator, so it is seeded again to repeat the
        // same choice.
        nuvra::core::seedRandom(seed);
        territory.updateOwner();
        EXPECT_EQ(territory.getOwner(), owner) << seed;
    }
    // Over forty seeds both players must win at least once, which rules out a fixed preference.
    EXPECT_EQ(owners, (std::set<Player*>{&ann, &bob}));
}

TEST_F(TerritoryTest, FreeOffsetPrefersTheLeastCrowdedCell) {
    Territory territory(0, Vector(2, 2), 1, 0);
    for (unsigned int seed = 1; seed <= 60; ++seed) {
        nuvra::core::seedRandom(seed);
        // In an empty territory the middle cell is chosen, and the seed merely shifts the offset
        // within it, by up to 0.09375 along each axis.
        Vector free = territory.findFreeOffset();
        EXPECT_GE(free.getX(), -0.09375f);
        EXPECT_LE(free.getX(), 0.09375f);
        EXPECT_GE(free.getY(), -0.09375f);
        EXPECT_LE(free.getY(), 0.09375f);
    }

    Unit centre(0, 0, nullptr, &territory);
    // Off the exact middle but still inside the centre cell, which is now the crowded one.
    centre.setOffset(Vector(0.05f, -0.05f, 0));
    territory.addUnit(&centre, false, nullptr);
    auto inCentre = [](float axis) { return axis >= -0.09375f && axis <= 0.09375f; };
    // The side cells lie 0.25 from the middle with the same play: 0.25 - 0.09375 = 0.15625 and
    // 0.25 + 0.09375 = 0.34375.
    auto onSide = [](float axis) { return std::fabs(axis) >= 0.15625f && std::fabs(axis) <= 0.34375f; };
    std::set<std::pair<bool, bool>> sides;
    for (unsigned int seed = 1; seed <= 60; ++seed) {
        nuvra::core::seedRandom(seed);
        Vector free = territory.findFreeOffset();
        bool horizontal = onSide(free.getX()) && inCentre(free.getY());
        bool vertical = inCentre(free.getX()) && onSide(free.getY());
        EXPECT_TRUE(horizontal || vertical) << free;
        // A cell at positive x gives true and false, one at positive y gives false and true. The
        // two cells on the negative sides both give false twice, so four sides make three
        // different pairs.
        sides.insert({free.getX() > 0.1f, free.getY() > 0.1f});
    }
    EXPECT_EQ(sides.size(), 3u);
}

TEST_F(TerritoryTest, SeparatingPushesTheOthersAway) {
    Territory territory(0, Vector(2, 2), 1, 0);
    Unit newcomer(0, 0, nullptr, &territory);
    Unit sameSpot(1, 0, nullptr, &territory);
    Unit near(2, 0, nullptr, &territory);
    Operation far(0, 0, nullptr, &territory);
    newcomer.setOffset(Vector(0, 0, 0));
    sameSpot.setOffset(Vector(0, 0, 0));
    near.setOffset(Vector(0.2f, 0, 0));
    far.setOffset(Vector(-0.375f, -0.375f, 0));
    // Without the flag a unit is added where it is and pushes nobody, so the starting offsets stay
    // as set.
    territory.addUnit(&sameSpot, false, nullptr);
    territory.addUnit(&near, false, nullptr);
    territory.addOperation(&far, false, nullptr);

    std::list<Actor*> moved;
    territory.addUnit(&newcomer, true, &moved);
    EXPECT_EQ(newcomer.getOffset(), Vector(0, 0, 0));
    // Two units on the same spot have no direction between them; the other one is moved along y.
    EXPECT_NEAR(sameSpot.getOffset().getX(), 0, 1e-6);
    EXPECT_NEAR(sameSpot.getOffset().getY(), 0.1f, 1e-6);
    // The push fades with distance: 0.1 on the same spot, 0.00625 at a distance of 0.2 and nothing
    // for the operation in the corner.
    EXPECT_NEAR(near.getOffset().getX(), 0.20625f, 1e-6);
    EXPECT_EQ(far.getOffset(), Vector(-0.375f, -0.375f, 0));
    // The moved actors come in the order of the territory's list, newest first. Neither the
    // newcomer nor the untouched operation is reported.
    EXPECT_EQ(moved, (std::list<Actor*>{&near, &sameSpot}));
    EXPECT_EQ(territory.getUnits().front(), &newcomer);
}

TEST_F(TerritoryTest, UnitsKeepTheirOrderWhenMovedTogether) {
    Territory from(0, Vector(2, 2), 1, 0);
    Territory to(1, Vector(3, 2), 1, 0);
    Unit first(0, 0, nullptr, &from);
    Unit second(1, 0, nullptr, &from);
    Unit resident(2, 0, nullptr, &to);
    std::list<Unit*> group{&first, &second};
    to.addUnit(&resident, false, nullptr);
    // Adding the units one by one would put each in front of the last and turn their order round.
    // The group is moved as a whole, which leaves the caller's list empty.
    to.addUnits(group, false, nullptr);
    EXPECT_TRUE(group.empty());
    EXPECT_EQ(to.getUnits(), (std::list<Unit*>{&first, &second, &resident}));
    to.removeUnit(&second);
    // Removing a unit that is no longer there changes nothing.
    to.removeUnit(&second);
    EXPECT_EQ(to.getUnits(), (std::list<Unit*>{&first, &resident}));
}

TEST_F(TerritoryTest, CountsOfTheUnitsInside) {
    Player ann(0, "Ann");
    Player bob(1, "Bob");
    Territory territory(0, Vector(2, 2), 1, 0);
    Territory elsewhere(1, Vector(3, 2), 1, 0);
    Unit staying(0, 1, &ann, &territory);
    Unit leaving(1, 2, &ann, &territory);
    Unit destroyed(2, 0, &bob, &territory);
    Unit bobTank(3, 1, &bob, &territory);
    leaving.setTargetTerritory(&elsewhere);
    destroyed.setState(1, false);
    for (Unit* unit : {&staying, &leaving, &destroyed, &bobTank}) {
        territory.addUnit(unit, false, nullptr);
    }
    // The destroyed trooper and the leaving bomber still count here, because these numbers cover
    // whatever stands inside.
    EXPECT_EQ(territory.getUnitCounts(), (std::vector<unsigned int>{1, 2, 1}));
    EXPECT_EQ(territory.getUnitCount(&ann), 2u);
    EXPECT_FLOAT_EQ(territory.getStrength(&ann), 5);
    // The destroyed trooper adds 1 to the tank's 2, unlike in updateOwner, where inactive units
    // have no weight.
    EXPECT_FLOAT_EQ(territory.getStrength(&bob), 3);
    // Players come in the order of the unit list, newest unit first, and appear once however many
    // units they have.
    EXPECT_EQ(territory.getPlayersPresent(), (std::vector<Player*>{&bob, &ann}));
    // A unit is leaving when its target is another territory. One without a new order counts as
    // staying.
    EXPECT_EQ(territory.getStayingUnitCounts(&ann), (std::vector<unsigned int>{0, 1, 0}));
    EXPECT_EQ(territory.getLeavingUnitCounts(&ann), (std::vector<unsigned int>{0, 0, 1}));
    EXPECT_EQ(territory.getStayingUnitCounts(nullptr), (std::vector<unsigned int>{0, 0, 0}));
}

// c - n1 - a1, c - n2 - a3, and a2 next to both n1 and n2.
class TerritoryReachTest : public TerritoryTest {
protected:
    void SetUp() override {
        TerritoryTest::SetUp();
        for (unsigned int id = 0; id < 6; ++id) {
            territories.push_back(std::make_unique<Territory>(id, Vector(static_cast<float>(id), 1), 1, 0));
        }
        // The order of the links decides the order of each neighbour list, and the tests below
        // compare whole lists in order.
        link(centre(), n1());
        link(centre(), n2());
        link(n1(), a1());
        link(n1(), a2());
        link(n2(), a2());
        link(n2(), a3());
    }

    static void link(Territory* first, Territory* second) {
        // addNeighbour links one way, so both directions are needed for paths that lead back.
        first->addNeighbour(second);
        second->addNeighbour(first);
    }

    Territory* centre() { return territories[0].get(); }
    Territory* n1() { return territories[1].get(); }
    Territory* n2() { return territories[2].get(); }
    Territory* a1() { return territories[3].get(); }
    Territory* a2() { return territories[4].get(); }
    Territory* a3() { return territories[5].get(); }

    // Owns the territories. They are held by pointer, so the links between them stay valid while
    // the vector grows.
    std::vector<std::unique_ptr<Territory>> territories;
};

TEST_F(TerritoryReachTest, NeighboursAreUniqueAndNeverTheTerritoryItself) {
    // The territory itself, a neighbour it already has and null are all ignored without changing
    // the list.
    centre()->addNeighbour(centre());
    centre()->addNeighbour(n1());
    centre()->addNeighbour(nullptr);
    EXPECT_EQ(centre()->getNeighbours(), (std::vector<Territory*>{n1(), n2()}));
}

TEST_F(TerritoryReachTest, EachRingIsCollectedInReverseOrderOfDiscovery) {
    // A distance of 0 is treated like 1, so the direct neighbours are the least one gets.
    EXPECT_EQ(centre()->getTerritoriesWithin(0), (std::vector<Territory*>{n1(), n2()}));
    EXPECT_EQ(centre()->getTerritoriesWithin(1), (std::vector<Territory*>{n1(), n2()}));
    // Going through n1 and then n2 finds a1, a2 and a3, and the second ring lists them backwards.
    // a2 borders on both but appears once.
    EXPECT_EQ(centre()->getTerritoriesWithin(2), (std::vector<Territory*>{n1(), n2(), a3(), a2(), a1()}));
    EXPECT_EQ(centre()->getTerritoriesWithin(5).size(), 5u);
    EXPECT_TRUE(centre()->isWithin(a2(), 2));
    EXPECT_FALSE(centre()->isWithin(a2(), 1));
    // The start does not belong to its own surroundings, however large the distance.
    EXPECT_FALSE(centre()->isWithin(centre(), 3));
}

TEST_F(TerritoryReachTest, LandReachNeitherIncludesNorCrossesLakes) {
    // A lake as the starting point does not stop the search; its own terrain is not looked at.
    centre()->setTerrain(0);
    a2()->setTerrain(0);
    EXPECT_EQ(centre()->getLandTerritoriesWithin(2), (std::vector<Territory*>{n1(), n2(), a3(), a1()}));
    n1()->setTerrain(0);
    // a1 is land but can be reached through n1 alone, so it drops out once n1 is water.
    EXPECT_EQ(centre()->getLandTerritoriesWithin(3), (std::vector<Territory*>{n2(), a3()}));
}

TEST_F(TerritoryReachTest, SupplyComesFromOwnAndAlliedSettlementsNextDoor) {
    Player ann(0, "Ann");
    Player bob(1, "Bob");
    n1()->setSettlement(1);
    Unit bobTrooper(0, 0, &bob, n1());
    n1()->addUnit(&bobTrooper, false, nullptr);
    // Supply goes by the owner of the settlement, so this has to run before the checks.
    n1()->updateOwner();

    EXPECT_TRUE(centre()->isSupplied(&bob));
    EXPECT_TRUE(n1()->isSupplied(&bob));
    // a3 borders on n2 alone, which has no settlement.
    EXPECT_FALSE(a3()->isSupplied(&bob));
    EXPECT_FALSE(centre()->isSupplied(&ann));
    bob.addCeasedFire(&ann);
    // Bob's offer by itself is not enough; supply is shared once both have ceased fire.
    EXPECT_FALSE(centre()->isSupplied(&ann));
    ann.addCeasedFire(&bob);
    EXPECT_TRUE(centre()->isSupplied(&ann));
    EXPECT_FALSE(centre()->isSupplied(nullptr));
}

}  // namespace
}  // namespace veltrane::shared::world::test
