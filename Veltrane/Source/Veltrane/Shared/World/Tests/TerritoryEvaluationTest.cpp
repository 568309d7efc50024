/*
 * Places units around one territory and checks how it sums up the support and the threat a given
 * player can expect there. evaluateSupport and evaluateThreat store their results in the
 * territory, and the getters read what the latest evaluation left. Who counts depends on distance,
 * state, orders, cease-fires and sight, so the fixture offers players in different relations to
 * the evaluating one. The support and threat tests let all their units stand on the grid together
 * and compare totals, while the effectiveness test replaces the enemies for each case.
 */
#include <list>
#include <set>
#include <vector>

#include "GridFixture.h"
#include "Veltrane/Shared/World/PathFinder.h"

namespace veltrane::shared::world::test {
namespace {

const unsigned int Trooper = 0;
const unsigned int Tank = 1;
const unsigned int Bomber = 2;
const unsigned int Destroyed = 5;

// The order must match the array in of, which is indexed by these values.
enum Side { Self, Ally, OneSided, Enemy };

// A 10 x 10 grid around the evaluated territory at (4, 4), with the
// evaluating player, a mutual ally, a player who ceased fire only one way,
// an enemy and a radar partner of the evaluating player.
class TerritoryEvaluationTest : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        layOutGrid(0);
        World& world = getWorld();
        self = world.createPlayer(0, "Ann", -1);
        ally = world.createPlayer(1, "Ben", -1);
        oneSided = world.createPlayer(2, "Cay", -1);
        enemy = world.createPlayer(3, "Dee", -1);
        partner = world.createPlayer(4, "Eve", -1);
        // An alliance needs a cease-fire from both sides. The third player grants one without
        // getting it back, so he must count as hostile.
        self->addCeasedFire(ally);
        ally->addCeasedFire(self);
        oneSided->addCeasedFire(self);
        self->addSharedRadar(partner);
        partner->addSharedRadar(self);
        centre = territoryAt(4, 4);
    }

    // A unit at the given distance from the centre: 0 the centre itself,
    // 1 its neighbour (5, 4), 2 at (4, 2), 3 at (4, 1).
    Unit* unitAt(unsigned int steps, unsigned int type, Player* owner, bool orderedHere) {
        // Indexed by the distance, so steps must lie between 0 and 3. Distance 1 moves along the
        // row to column 5, while 2 and 3 move up column 4.
        const int rows[] = {4, 4, 2, 1};
        Territory* place = territoryAt(steps == 1 ? 5 : 4, rows[steps]);
        // Confirms that the chosen place really is that far away on the grid, since the cases rely
        // on it.
        EXPECT_EQ(getWorld().getPathFinder().getStepCount(place, centre, nullptr), steps);
        Unit* unit = placeUnit(type, owner, place);
        // A unit not ordered to the centre gets its own place as target, which means it stays.
        unit->setTargetTerritory(orderedHere ? centre : place);
        return unit;
    }

    Player* of(Side side) const {
        Player* const players[] = {self, ally, oneSided, enemy};
        return players[side];
    }

    Player* self = nullptr;
    Player* ally = nullptr;
    Player* oneSided = nullptr;
    Player* enemy = nullptr;
    Player* partner = nullptr;
    Territory* centre = nullptr;
};

TEST_F(TerritoryEvaluationTest, SupportCountsActiveOwnAndAlliedUnitsOrderedHereThatArriveThisTurn) {
    struct Case {
        const char* what;
        unsigned int steps;
        unsigned int type;
        Side owner;
        bool orderedHere;
        bool destroyed;
        bool counted;
    };
    // Reach decides between otherwise equal rows: a bomber counts from two steps away but not from
    // three, whereas a trooper two steps away is too far. A one-sided cease-fire does not make a
    // supporter.
    const Case cases[] = {
        {"own trooper inside", 0, Trooper, Self, true, false, true},
        {"own tank next door", 1, Tank, Self, true, false, true},
        {"own trooper two steps away", 2, Trooper, Self, true, false, false},
        {"own bomber two steps away", 2, Bomber, Self, true, false, true},
        {"own bomber three steps away", 3, Bomber, Self, true, false, false},
        {"own tank ordered elsewhere", 1, Tank, Self, false, false, false},
        {"own destroyed tank", 1, Tank, Self, true, true, false},
        {"allied tank next door", 1, Tank, Ally, true, false, true},
        {"allied bomber two steps away", 2, Bomber, Ally, true, false, true},
        {"one-sided cease-fire trooper", 0, Trooper, OneSided, true, false, false},
        {"enemy trooper", 0, Trooper, Enemy, true, false, false},
    };
    std::set<Actor*> expectedActors;
    float expectedSupport = 0;
    float expectedAllied = 0;
    std::vector<unsigned int> expectedCounts(3, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Units of earlier rows stay on the grid, so the expected values add up over the whole
        // table and are compared once it is finished.
        Unit* unit = unitAt(c.steps, c.type, of(c.owner), c.orderedHere);
        if (c.destroyed) {
            unit->setState(Destroyed, false);
        }
        if (!c.counted) {
            continue;
        }
        expectedActors.insert(unit);
        float value = Unit::getStrength(static_cast<int>(c.type), -1, -1);
        // With strengths of 1, 2 and 3 for trooper, tank and bomber, the counted rows add up to 1
        // + 2 + 3 + 2 + 3 = 11.
        expectedSupport += value;
        // Allied strength is a part of the total, not an addition to it: 2 + 3 = 5 of the 11.
        expectedAllied += of(c.owner) == ally ? value : 0;
        ++expectedCounts[c.type];
    }
    // A second evaluation starts afresh instead of adding up.
    for (unsigned int pass = 0; pass < 2; ++pass) {
        centre->evaluateSupport(self);
        std::list<Actor*>& actors = centre->getSupportingActors();
        EXPECT_EQ(std::set<Actor*>(actors.begin(), actors.end()), expectedActors);
        // The set ignores order but would also hide a unit listed twice, so the length is compared
        // too.
        EXPECT_EQ(actors.size(), expectedActors.size());
        EXPECT_FLOAT_EQ(centre->getSupportStrength(), expectedSupport);
        EXPECT_FLOAT_EQ(centre->getAlliedSupportStrength(), expectedAllied);
        // Entry 0 holds the supporting units by type, entry 1 the threatening ones.
        EXPECT_EQ(centre->getEvaluationCounts()[0], expectedCounts);
    }
}

TEST_F(TerritoryEvaluationTest, ThreatCountsHostileUnitsWithinReachWhereThePlayerLooksHimself) {
    struct Case {
        const char* what;
        unsigned int steps;
        unsigned int type;
        Side owner;
        bool destroyed;
        bool counted;
    };
    // Threats need no order: what stands within reach counts.
    const Case cases[] = {
        {"enemy tank next door", 1, Tank, Enemy, false, true},
        {"enemy trooper two steps away", 2, Trooper, Enemy, false, false},
        {"enemy bomber two steps away", 2, Bomber, Enemy, false, true},
        {"enemy bomber three steps away", 3, Bomber, Enemy, false, false},
        {"destroyed enemy tank", 1, Tank, Enemy, true, false},
        {"one-sided cease-fire trooper inside", 0, Trooper, OneSided, false, true},
        {"allied tank inside", 0, Tank, Ally, false, false},
        {"own tank inside", 0, Tank, Self, false, false},
    };
    std::vector<unsigned int> expectedCounts(3, 0);
    float expectedThreat = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // None of these units is ordered to the centre, which shows that a threat is judged by
        // reach alone.
        Unit* unit = unitAt(c.steps, c.type, of(c.owner), false);
        if (c.destroyed) {
            unit->setState(Destroyed, false);
        }
        // Every place used is made visible, even the one three steps away. A unit that is left out
        // is therefore left out for its distance, state or owner and not for lack of sight.
        self->addVisibleTerritory(unit->getTerritory());
        if (c.counted) {
            // The tank, the bomber and the trooper that count give 2 + 3 + 1 = 6.
            expectedThreat += Unit::getStrength(static_cast<int>(c.type), -1, -1);
            ++expectedCounts[c.type];
        }
    }
    centre->evaluateThreat(self, nullptr);
    EXPECT_FLOAT_EQ(centre->getThreatStrength(), expectedThreat);
    EXPECT_EQ(centre->getEvaluationCounts()[1], expectedCounts);

    // A tank on the other side, seen only by the radar partner, stays unknown;
    // an excluded territory hides what stands in it.
    Territory* partnersView = territoryAt(3, 4);
    // This tank would count by distance and owner, so an unchanged result can only come from the
    // missing sight.
    placeUnit(Tank, enemy, partnersView);
    partner->addVisibleTerritory(partnersView);
    centre->evaluateThreat(self, nullptr);
    EXPECT_FLOAT_EQ(centre->getThreatStrength(), expectedThreat);
    Player::TerritorySet excluded{territoryAt(5, 4)};
    centre->evaluateThreat(self, &excluded);
    // The excluded place holds the living enemy tank of strength 2. The trooper in the centre and
    // the bomber two steps away remain.
    EXPECT_FLOAT_EQ(centre->getThreatStrength(), expectedThreat - 2);
    EXPECT_EQ(centre->getEvaluationCounts()[1], (std::vector<unsigned int>{1, 0, 1}));

    // Without any sight of his own the player knows of no threat at all.
    self->clearVisibleTerritories();
    // The sum drops to zero although the units still stand there, so nothing of the former
    // evaluation may survive.
    centre->evaluateThreat(self, nullptr);
    EXPECT_FLOAT_EQ(centre->getThreatStrength(), 0);
    EXPECT_EQ(centre->getEvaluationCounts()[1], (std::vector<unsigned int>{0, 0, 0}));
}

TEST_F(TerritoryEvaluationTest, EffectivenessWeighsEachTypeAgainstTheThreateningUnits) {
    struct Case {
        unsigned int terrain;
        std::vector<unsigned int> enemies;
        std::vector<float> effectiveness;
    };
    const unsigned int Plain = 1;
    const unsigned int Mountain = 2;
    // The factors against the single enemies are multiplied, so no enemies give 1. Against two
    // tanks a trooper has 0.75 x 0.75 = 0.5625 and a bomber 1.5 x 1.5 = 2.25. Against a trooper
    // and a bomber a tank has 1.5 x 0.75 = 1.125. On the mountain the trooper's factor against a
    // tank rises to 1.125, which squared is 1.265625.
    const Case cases[] = {
        {Plain, {}, {1, 1, 1}},
        {Plain, {Tank, Tank}, {0.5625f, 1, 2.25f}},
        {Plain, {Trooper, Bomber}, {1.5f, 1.125f, 0.75f}},
        // On a mountain a trooper fights at 1.5 and a tank at 1.5.
        {Mountain, {Tank, Tank}, {1.265625f, 0.5625f, 2.25f}},
    };
    Territory* enemySide = territoryAt(5, 4);
    // Without sight of this place the enemies would not be counted and the results would stay at
    // 1.
    self->addVisibleTerritory(enemySide);
    for (const Case& c : cases) {
        centre->setTerrain(c.terrain);
        // Takes away the enemies of the previous case, which would otherwise multiply into this
        // one.
        enemySide->clearUnits();
        for (unsigned int type : c.enemies) {
            placeUnit(type, enemy, enemySide);
        }
        // Must come before getEffectiveness, which works from the threatening units found here.
        centre->evaluateThreat(self, nullptr);
        for (unsigned int type = 0; type < 3; ++type) {
            // The unit names the centre as its place but is not added to it, so it does not take
            // part in the evaluation.
            Unit own(100 + type, type, self, centre);
            EXPECT_FLOAT_EQ(centre->getEffectiveness(&own), c.effectiveness[type])
                << "terrain " << c.terrain << ", enemies " << c.enemies.size() << ", type " << type;
        }
    }
}

}  // namespace
}  // namespace veltrane::shared::world::test
