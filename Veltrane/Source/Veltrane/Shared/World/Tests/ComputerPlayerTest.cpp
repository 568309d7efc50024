/*
 * Plays the computer player's turn on small hand-made maps and checks the orders it leaves behind.
 * A test places units, settlements and operations, runs a turn through play or replay, and then
 * reads the target territory of the units or the territory of the operations. Where chance has a
 * part, the turn is repeated over a range of seeds, and either each run or a count over the runs
 * is checked. The world lives on between the runs of one test, so orders from an earlier run have
 * to be undone first wherever they would distort the next one.
 */
#include <algorithm>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GridFixture.h"
#include "Nuvra/Core/Random.h"
#include "Veltrane/Shared/World/ComputerPlayer.h"
#include "Veltrane/Shared/World/PathFinder.h"
#include "WorldTypes.h"

namespace veltrane::shared::world::test {
namespace {

// Settlement value of a city; the larger settlement in these tests has the value 2.
const unsigned int City = 1;
// Number of runs in the tests that depend on chance. The limits there are fractions of it: with 40
// runs a half is 20, a quarter 10 and two thirds, rounded down, 26.
const unsigned int Seeds = 40;

// Hand-made scenarios on an open 10 x 10 grid; the computer player "Ann"
// gives the orders, the others only stand around.
class ComputerPlayerTest : public GridFixture {
protected:
    // The grid has to exist before players and units are put on it. Size 0 gives the 10 x 10
    // cells, whose border cells are edges without neighbours, so the scenarios keep to columns and
    // rows 1 to 8.
    void SetUp() override {
        GridFixture::SetUp();
        layOutGrid(0);
        World& world = getWorld();
        computer = world.createPlayer(0, "5", -1);
        computer->setType(1);
        ally = world.createPlayer(1, "Ben", -1);
        enemy = world.createPlayer(2, "Cay", -1);
        partner = world.createPlayer(3, "Dee", -1);
        // An alliance needs the declaration from both sides, so each pair is entered twice. The
        // enemy gets none and thereby stays hostile.
        for (Player* other : {ally, partner}) {
            computer->addCeasedFire(other);
            other->addCeasedFire(computer);
        }
        // Only the partner shares radar. What he alone sees is therefore known to the computer
        // player as well, which the explosion test relies on.
        computer->addSharedRadar(partner);
        partner->addSharedRadar(computer);
        // Turn 1 is the starting point of each test; those about later rules set the turn
        // themselves. The fixed seed makes tests with a single run repeatable.
        world.setTurn(1);
        nuvra::core::seedRandom(1);
    }

    // A new ComputerPlayer is made for each turn, so from one run to the next only the world and
    // the random generator carry state.
    void play() { ComputerPlayer(getWorld()).play(computer); }

    // Plays with the seed, the operations taken off the map first.
    void replay(unsigned int seed, const std::vector<Operation*>& operations) {
        nuvra::core::seedRandom(seed);
        for (Operation* operation : operations) {
            // An operation still in reserve has no territory, and there is nothing to undo for it.
            if (Territory* territory = operation->getTerritory()) {
                // The link is kept on both sides, in the list of the territory and in the
                // operation, so both are cleared. A leftover would pass for a placement of the
                // coming run.
                territory->removeOperation(operation);
                operation->setTerritory(nullptr);
            }
        }
        play();
    }

    // Plays with the seed, the units ordered to the target first.
    void replay(unsigned int seed, const std::vector<Unit*>& units, Territory* target) {
        nuvra::core::seedRandom(seed);
        for (Unit* unit : units) {
            // Tests pass the territory the units stand in, which means an order to stay. Without
            // this, a unit sent away in one run would start the next one with that order.
            unit->setTargetTerritory(target);
        }
        play();
    }

    // Lakes do not lengthen this count: in the first test the island ringed by lakes is still 2
    // steps away from the bomber.
    static unsigned int steps(const Territory* from, const Territory* to) {
        return getWorld().getPathFinder().getStepCount(from, to, nullptr);
    }

    // Units of the player in the territory, which he then holds.
    static std::vector<Unit*> station(Territory* territory, Player* owner,
                                      const std::vector<unsigned int>& types) {
        std::vector<Unit*> units;
        for (unsigned int type : types) {
            units.push_back(placeUnit(type, owner, territory));
        }
        // The owner follows from the units present, so it is worked out only after all of them are
        // placed.
        territory->updateOwner();
        return units;
    }

    // The units there are destroyed and taken out: nobody gives them orders.
    static void removeUnits(Territory* territory) {
        for (Unit* unit : territory->getUnits()) {
            getWorld().destroyUnit(unit);
        }
        // The list is emptied only after the loop that walks through it, and the owner is worked
        // out last, from the territory without units.
        territory->clearUnits();
        territory->updateOwner();
    }

    // Makes the territory a city and adds the units to those already there. A second call for the
    // same city therefore builds a mixed garrison, as the surplus test does with allied and own
    // units.
    static std::vector<Unit*> hold(Territory* city, Player* owner, const std::vector<unsigned int>& types) {
        city->setSettlement(City);
        return station(city, owner, types);
    }

    // With a null territory the operation stays in reserve for the computer player to place.
    // Otherwise it is also entered in the list of the territory, as if it had been placed in an
    // earlier turn.
    static Operation* giveOperation(Player* owner, unsigned int type, Territory* territory) {
        Operation* operation = getWorld().createOperation(type, owner, territory);
        owner->addOperation(operation);
        if (territory != nullptr) {
            territory->addOperation(operation, false, nullptr);
        }
        return operation;
    }

    static void makeLakes(const std::vector<Territory*>& territories) {
        for (Territory* territory : territories) {
            territory->setTerrain(Lake);
        }
    }

    // Links between inner territories run both ways, so the order of the arguments does not
    // matter. An edge has no links and gives false.
    static bool isNeighbourOf(Territory* territory, const Territory* other) {
        std::vector<Territory*>& neighbours = territory->getNeighbours();
        return std::find(neighbours.begin(), neighbours.end(), other) != neighbours.end();
    }

    // All four are created anew in SetUp with the IDs 0 to 3. Ally and partner are both at peace
    // with the computer player; only the partner shares radar with him.
    Player* computer = nullptr;
    Player* ally = nullptr;
    Player* enemy = nullptr;
    Player* partner = nullptr;
};

// The island is the only settlement on the map, so nothing else can draw the units. A ring of
// lakes cuts it off for troopers but not for the bomber.
TEST_F(ComputerPlayerTest, GroundUnitsAreNeverSentWhereTheyCannotGo) {
    Territory* island = territoryAt(5, 5);
    island->setSettlement(City);
    makeLakes(island->getNeighbours());
    // Nothing to reach: one trooper keeps the step it was ordered, the other
    // one was ordered to the island and holds its ground instead.
    Unit* keeping = placeUnit(Trooper, computer, territoryAt(2, 2));
    keeping->setTargetTerritory(territoryAt(3, 2));
    Unit* stranded = placeUnit(Trooper, computer, territoryAt(2, 6));
    stranded->setTargetTerritory(island);
    Unit* bomber = placeUnit(Bomber, computer, territoryAt(5, 3));
    ASSERT_EQ(steps(bomber->getTerritory(), island), 2u);

    play();
    EXPECT_EQ(keeping->getTargetTerritory(), territoryAt(3, 2));
    EXPECT_EQ(stranded->getTargetTerritory(), stranded->getTerritory());
    // The bomber is ordered straight to the island 2 steps away, over the lake between.
    EXPECT_EQ(bomber->getTargetTerritory(), island);
}

// IDs run row by row, so the city at (3, 4) has ID 43 and the large city at (5, 4) has 45. Taking
// the first of equal choices would pick the city, which is why the large city stands behind it.
TEST_F(ComputerPlayerTest, AmongEqualChoicesTheLargerSettlementComesFirst) {
    // One step to either side; the city comes first in id order.
    Territory* city = territoryAt(3, 4);
    city->setSettlement(City);
    Territory* largeCity = territoryAt(5, 4);
    largeCity->setSettlement(2);
    Unit* trooper = placeUnit(Trooper, computer, territoryAt(4, 4));
    play();
    EXPECT_EQ(trooper->getTargetTerritory(), largeCity);
}

// The same free city is offered twice to a trooper 2 steps away, first alone and then with an
// allied trooper next to it that is already ordered there.
TEST_F(ComputerPlayerTest, AlliesHeadingForASettlementMeetItsNeed) {
    Territory* city = territoryAt(3, 4);
    city->setSettlement(City);
    Territory* start = territoryAt(3, 6);
    ASSERT_EQ(steps(start, city), 2u);
    for (bool allyHeadsThere : {false, true}) {
        SCOPED_TRACE(allyHeadsThere);
        Territory* nextDoor = territoryAt(2, 4);
        // Both rounds share one world, so the units of the round before are removed before new
        // ones are placed.
        removeUnits(nextDoor);
        if (allyHeadsThere) {
            placeUnit(Trooper, ally, nextDoor)->setTargetTerritory(city);
        }
        removeUnits(start);
        Unit* trooper = placeUnit(Trooper, computer, start);
        play();
        if (allyHeadsThere) {
            // The ally on his way already covers the need of the city, so the trooper is ordered
            // to stay where it is.
            EXPECT_EQ(trooper->getTargetTerritory(), start);
        } else {
            // The order covers one step of the way. From (3, 6) the cells (2, 5) and (3, 5) are
            // both next to the start and next to the city, and either of them will do.
            EXPECT_EQ(steps(trooper->getTargetTerritory(), city), 1u);
            EXPECT_TRUE(isNeighbourOf(start, trooper->getTargetTerritory()));
        }
    }
}

// Four troopers stand 2 steps from an own city held by one trooper. The round without an enemy is
// the control: it shows that the enemy force, and not the city itself, draws them.
TEST_F(ComputerPlayerTest, AVisibleEnemyForceNextToACityDrawsSeveralUnits) {
    Territory* city = territoryAt(4, 4);
    hold(city, computer, {Trooper});
    Territory* enemySide = territoryAt(5, 4);
    // The territory stays visible in both rounds; only the units in it change.
    computer->addVisibleTerritory(enemySide);
    std::vector<Territory*> starts{territoryAt(2, 4), territoryAt(4, 2), territoryAt(3, 6),
                                   territoryAt(4, 6)};
    for (bool enemyThere : {false, true}) {
        SCOPED_TRACE(enemyThere);
        removeUnits(enemySide);
        if (enemyThere) {
            // A trooper counts 1 and a tank 2, so a force of 6 stands against a garrison of 1.
            station(enemySide, enemy, {Tank, Tank, Tank});
        }
        std::vector<Unit*> troopers;
        for (Territory* start : starts) {
            ASSERT_EQ(steps(start, city), 2u);
            removeUnits(start);
            troopers.push_back(placeUnit(Trooper, computer, start));
        }
        play();
        unsigned int heading = 0;
        for (Unit* trooper : troopers) {
            // A trooper that stays is still 2 steps away and is not counted. One that moves closer
            // has a target 1 step from the city.
            heading += steps(trooper->getTargetTerritory(), city) == 1 ? 1 : 0;
        }
        // Without the enemy the garrison alone meets the need.
        EXPECT_EQ(heading, enemyThere ? starts.size() : 0u);
    }
}

// The tank and the defender trade roles: the tank stops in the city, and the defender goes on
// towards the goal of the tank.
TEST_F(ComputerPlayerTest, APassingGroundUnitTakesOverTheDefenceOfACity) {
    Territory* city = territoryAt(4, 4);
    Unit* defender = hold(city, computer, {Trooper}).front();
    // Both pass by on their way west, and would be there sooner from the
    // city; the bomber is never asked.
    Unit* bomber = placeUnit(Bomber, computer, territoryAt(3, 4));
    bomber->setTargetTerritory(territoryAt(6, 4));
    Unit* tank = placeUnit(Tank, computer, territoryAt(5, 4));
    Territory* goal = territoryAt(2, 4);
    tank->setTargetTerritory(goal);
    // The exchange pays only if the defender is closer to the goal than the tank. Here it is 2
    // steps against 3.
    ASSERT_LT(steps(city, goal), steps(tank->getTerritory(), goal));
    play();
    EXPECT_EQ(tank->getTargetTerritory(), city);
    // The defender takes the first step from the city towards (2, 4), the goal the tank had.
    EXPECT_EQ(defender->getTargetTerritory(), territoryAt(3, 4));
    EXPECT_NE(bomber->getTargetTerritory(), city);
}

// Looks at which units of a mixed garrison ever leave, turn by turn. No enemy is on the map, so a
// departure can only come from surplus strength.
TEST_F(ComputerPlayerTest, SurplusGarrisonsLeaveFromTheThirdTurnOnAlliesStay) {
    Territory* city = territoryAt(4, 4);
    // The allies' troopers come first in id order, then the own tanks.
    std::vector<Unit*> allied = hold(city, ally, {Trooper, Trooper});
    std::vector<Unit*> tanks = hold(city, computer, {Tank, Tank, Tank, Tank});
    // The city has to belong to the computer player although allied units stand in it too,
    // otherwise it would not be his garrison.
    ASSERT_EQ(city->getOwner(), computer);
    // Units never step into a lake or a settlement when sent away.
    Territory* lake = territoryAt(3, 4);
    lake->setTerrain(Lake);
    Territory* alliedCity = territoryAt(5, 4);
    hold(alliedCity, ally, {Trooper});
    struct Case {
        unsigned int turn;
        std::vector<bool> mayLeave;
    };
    // Support 10: three tanks bring it below 6, the fourth always stays.
    const Case cases[] = {
        {1, {false, false, false, false}},
        {2, {false, false, false, false}},
        {3, {true, true, true, false}},
        {4, {true, true, true, false}},
    };
    // Two troopers and four tanks give 2 + 8 = 10. Each departing tank takes 2 away, so the
    // support goes from 10 to 8, 6 and 4. The third tank may still go at 6, and at 4 the fourth
    // has to stay.
    for (const Case& c : cases) {
        getWorld().setTurn(c.turn);
        std::vector<bool> left(tanks.size(), false);
        for (unsigned int seed = 1; seed <= Seeds; ++seed) {
            replay(seed, tanks, city);
            for (Unit* unit : allied) {
                EXPECT_EQ(unit->getTargetTerritory(), city);
            }
            for (std::size_t index = 0; index < tanks.size(); ++index) {
                Territory* target = tanks[index]->getTargetTerritory();
                // An entry turns true once its tank has left in at least one run. In the
                // comparison below, true means that it left at some time and false that it stayed
                // in all 40 runs.
                left[index] = left[index] || target != city;
                EXPECT_TRUE(target == city || isNeighbourOf(city, target));
                EXPECT_NE(target, lake);
                EXPECT_NE(target, alliedCity);
            }
        }
        EXPECT_EQ(left, c.mayLeave) << "turn " << c.turn;
    }
}

// From turn 3 on surplus units may leave, and here it matters which ones. The troopers are the
// weaker choice against the visible trooper, so they should go before the tanks.
TEST_F(ComputerPlayerTest, TheLeastEffectiveUnitsLeaveFirst) {
    getWorld().setTurn(3);
    Territory* city = territoryAt(4, 4);
    // Against a trooper, tanks hit at 1.5 of their worth and troopers at 1.
    std::vector<Unit*> units = hold(city, computer, {Trooper, Trooper, Trooper, Trooper, Tank, Tank});
    Territory* enemySide = territoryAt(4, 3);
    placeUnit(Trooper, enemy, enemySide);
    computer->addVisibleTerritory(enemySide);
    // Counts for each unit the runs in which it left, so the two groups can be compared by how
    // often they go.
    std::vector<unsigned int> leaving(units.size(), 0);
    for (unsigned int seed = 1; seed <= Seeds; ++seed) {
        replay(seed, units, city);
        for (std::size_t index = 0; index < units.size(); ++index) {
            leaving[index] += units[index]->getTargetTerritory() != city ? 1 : 0;
        }
    }
    // Three troopers take the support of 8 below 6. The others leave only
    // when the whole garrison withdraws from a battle it fears, now and then.
    for (std::size_t index = 0; index < units.size(); ++index) {
        // The support goes from 8 to 7, 6 and 5 with the first three troopers. The fourth trooper
        // and both tanks then remain, which are the indices 3 to 5.
        if (index < 3) {
            // At least 26 of the 40 runs are asked for, not all of them, since chance has a part
            // in the departure.
            EXPECT_GE(leaving[index], Seeds * 2 / 3) << index;
        } else {
            // At most 10 of the 40 runs, which leaves room for a withdrawal of the whole garrison.
            EXPECT_LE(leaving[index], Seeds / 4) << index;
        }
    }
}

// The turn stays at 1, where no surplus units leave, so a unit that moves out does so because of
// the enemy next door. The chance of it follows the share of the damage that the garrison would
// take.
TEST_F(ComputerPlayerTest, AGarrisonWithdrawsNearbyByItsShareOfTheExpectedDamage) {
    struct Case {
        std::vector<unsigned int> garrison;
        std::vector<unsigned int> enemies;
        unsigned int leastWithdrawals;
        unsigned int mostWithdrawals;
    };
    // Two troopers against 15 points of bombers and tanks take 87 % of the
    // damage; two tanks against a trooper 11 %.
    const Case cases[] = {
        {{Trooper, Trooper}, {Bomber, Bomber, Bomber, Tank, Tank, Tank}, Seeds / 2, Seeds},
        {{Tank, Tank}, {Trooper}, 0, Seeds / 4},
    };
    Territory* city = territoryAt(4, 4);
    Territory* enemySide = territoryAt(4, 3);
    computer->addVisibleTerritory(enemySide);
    for (const Case& c : cases) {
        // Units are added to those already in a territory, so both sides are emptied before the
        // next case is set up.
        removeUnits(city);
        removeUnits(enemySide);
        std::vector<Unit*> garrison = hold(city, computer, c.garrison);
        station(enemySide, enemy, c.enemies);
        unsigned int withdrawals = 0;
        for (unsigned int seed = 1; seed <= Seeds; ++seed) {
            replay(seed, garrison, city);
            bool withdrawn = false;
            for (Unit* unit : garrison) {
                Territory* target = unit->getTargetTerritory();
                EXPECT_TRUE(target == city || isNeighbourOf(city, target));
                // A run counts as one withdrawal however many units of the garrison leave.
                withdrawn = withdrawn || target != city;
            }
            withdrawals += withdrawn ? 1 : 0;
        }
        EXPECT_GE(withdrawals, c.leastWithdrawals) << c.enemies.size();
        EXPECT_LE(withdrawals, c.mostWithdrawals) << c.enemies.size();
    }
}

TEST_F(ComputerPlayerTest, DropPodsLandByTheNumberInReserve) {
    struct Case {
        unsigned int dropPods;
        unsigned int leastPlaced;
        unsigned int mostPlaced;
    };
    // With two or more all land each time; one lands in about half the runs.
    const Case cases[] = {{2, 2 * Seeds, 2 * Seeds}, {1, 1, Seeds - 1}};
    for (const Case& c : cases) {
        std::vector<Operation*> dropPods;
        for (unsigned int made = 0; made < c.dropPods; ++made) {
            dropPods.push_back(giveOperation(computer, DropPod, nullptr));
        }
        unsigned int placed = 0;
        for (unsigned int seed = 1; seed <= Seeds; ++seed) {
            // The drop pods are taken back into reserve first, so a territory found afterwards
            // belongs to this run.
            replay(seed, dropPods);
            for (Operation* dropPod : dropPods) {
                if (Territory* territory = dropPod->getTerritory()) {
                    ++placed;
                    EXPECT_NE(territory->getTerrain(), Lake);
                    EXPECT_FALSE(territory->isEdge());
                    std::list<Operation*>& there = territory->getOperations();
                    // The drop pod knows its territory, and the territory has to list the drop pod
                    // as well.
                    EXPECT_NE(std::find(there.begin(), there.end(), dropPod), there.end());
                }
            }
        }
        EXPECT_GE(placed, c.leastPlaced) << c.dropPods;
        EXPECT_LE(placed, c.mostPlaced) << c.dropPods;
        for (Operation* dropPod : dropPods) {
            // The drop pods of this case must not stay in reserve. Together with the one of the
            // next case they would make three, and the rule for a single one would not be tested.
            getWorld().removeOperation(dropPod);
        }
    }
}

TEST_F(ComputerPlayerTest, AfterTheFirstTurnDropPodsLandOnlyOnMountainsWithLandAround) {
    getWorld().setTurn(2);
    Operation* first = giveOperation(computer, DropPod, nullptr);
    Operation* second = giveOperation(computer, DropPod, nullptr);
    // Without a mountain there is no place to land, and nothing fails.
    play();
    EXPECT_EQ(first->getTerritory(), nullptr);
    EXPECT_EQ(second->getTerritory(), nullptr);

    // A mountain with nothing but lakes around it. It is left out of the set below, so a landing
    // there fails the test.
    Territory* isolated = territoryAt(2, 2);
    isolated->setTerrain(Mountain);
    makeLakes(isolated->getNeighbours());
    std::set<Territory*> mountains{territoryAt(6, 6), territoryAt(7, 2), territoryAt(5, 4),
                                   territoryAt(2, 7)};
    for (Territory* mountain : mountains) {
        mountain->setTerrain(Mountain);
    }
    std::set<Territory*> landings;
    for (unsigned int seed = 1; seed <= Seeds; ++seed) {
        replay(seed, {first, second});
        for (Operation* dropPod : {first, second}) {
            // Two drop pods in reserve land in each run once there is a suitable mountain. The
            // check stops the test before a null territory gets into the set.
            ASSERT_NE(dropPod->getTerritory(), nullptr);
            landings.insert(dropPod->getTerritory());
        }
    }
    EXPECT_FALSE(landings.empty());
    for (Territory* landing : landings) {
        EXPECT_EQ(mountains.count(landing), 1u) << landing->getPositionText();
    }
}

// Of four mountains the upper half is two, and those have to be the ones next to the free and the
// allied city.
TEST_F(ComputerPlayerTest, DropPodsLandNearFreeAndAlliedSettlements) {
    getWorld().setTurn(2);
    // Four mountains, each with one city next to it: a free one, an allied,
    // an enemy and an own one. Drop pods go to the upper half by score.
    Territory* nearFree = territoryAt(2, 2);
    Territory* nearAllied = territoryAt(7, 2);
    Territory* nearEnemy = territoryAt(2, 7);
    Territory* nearOwn = territoryAt(7, 7);
    for (Territory* mountain : {nearFree, nearAllied, nearEnemy, nearOwn}) {
        mountain->setTerrain(Mountain);
    }
    territoryAt(3, 2)->setSettlement(City);
    hold(territoryAt(6, 2), ally, {Trooper});
    hold(territoryAt(3, 7), enemy, {Trooper});
    hold(territoryAt(6, 7), computer, {Trooper});
    std::vector<Operation*> dropPods{giveOperation(computer, DropPod, nullptr),
                                     giveOperation(computer, DropPod, nullptr)};
    std::set<Territory*> landings;
    for (unsigned int seed = 1; seed <= Seeds; ++seed) {
        replay(seed, dropPods);
        for (Operation* dropPod : dropPods) {
            landings.insert(dropPod->getTerritory());
        }
    }
    // The sets must be equal, so over the runs both mountains have to be used and no other one. A
    // drop pod left in reserve would add a null entry and fail the test too.
    EXPECT_EQ(landings, (std::set<Territory*>{nearFree, nearAllied}));
}

TEST_F(ComputerPlayerTest, ExplosionsWaitForAStrongKnownEnemy) {
    Operation* explosion = giveOperation(computer, Explosion, nullptr);
    // Known, but no enemy: an empty plain, an own and an allied stronghold.
    Territory* empty = territoryAt(2, 2);
    Territory* own = territoryAt(3, 2);
    Territory* allied = territoryAt(4, 2);
    station(own, computer, {Bomber, Bomber, Bomber});
    station(allied, ally, {Bomber, Bomber, Bomber});
    for (Territory* territory : {empty, own, allied}) {
        computer->addVisibleTerritory(territory);
    }
    for (unsigned int seed = 1; seed <= Seeds; ++seed) {
        // The explosion is not taken off the map between the runs, since it must not be placed in
        // any of them. The first placement ends the test.
        nuvra::core::seedRandom(seed);
        play();
        ASSERT_EQ(explosion->getTerritory(), nullptr);
    }

    // Next turn the partner sees two enemy forces of 7 and 9; his own
    // explosion already waits over the stronger one.
    Territory* weaker = territoryAt(6, 6);
    Territory* stronger = territoryAt(7, 6);
    // A bomber counts 3 and a tank 2, so this force is worth 3 + 2 + 2 = 7 and the other one 3 x 3
    // = 9.
    station(weaker, enemy, {Bomber, Tank, Tank});
    station(stronger, enemy, {Bomber, Bomber, Bomber});
    for (Territory* territory : {weaker, stronger}) {
        // Only the partner gets to see the two forces. The computer player can know of them
        // through the shared radar alone.
        partner->addVisibleTerritory(territory);
    }
    giveOperation(partner, Explosion, stronger);
    getWorld().setTurn(2);
    play();
    // By strength alone the choice would fall on the force of 9. The explosion of the partner
    // already there moves it to the force of 7.
    EXPECT_EQ(explosion->getTerritory(), weaker);
    EXPECT_EQ(weaker->getOperations().front(), explosion);
}

TEST_F(ComputerPlayerTest, SatellitesWatchMountainsNextToTargetedTerritories) {
    Territory* watched = territoryAt(4, 4);
    // The trooper has no order to go elsewhere, so its own place at (4, 4) is the targeted
    // territory.
    placeUnit(Trooper, computer, watched);
    // Mountains next to the targeted territory: one free, one with the
    // partner's satellite, one with an own drop pod; one more farther away.
    Territory* free = territoryAt(5, 4);
    Territory* partnersSatellite = territoryAt(3, 4);
    Territory* ownDropPod = territoryAt(4, 5);
    Territory* faraway = territoryAt(7, 7);
    for (Territory* mountain : {free, partnersSatellite, ownDropPod, faraway}) {
        mountain->setTerrain(Mountain);
    }
    giveOperation(partner, Satellite, partnersSatellite);
    // This drop pod and the satellite of the partner are not handed to replay, so they occupy
    // their mountains in all runs.
    giveOperation(computer, DropPod, ownDropPod);
    getWorld().setTurn(2);
    // Two satellites compete for a single suitable mountain, so at least one has to stay in
    // reserve in each run.
    std::vector<Operation*> satellites{giveOperation(computer, Satellite, nullptr),
                                       giveOperation(computer, Satellite, nullptr)};
    unsigned int placed = 0;
    for (unsigned int seed = 1; seed <= Seeds; ++seed) {
        replay(seed, satellites);
        unsigned int placedNow = 0;
        for (Operation* satellite : satellites) {
            if (satellite->getTerritory() != nullptr) {
                EXPECT_EQ(satellite->getTerritory(), free);
                ++placedNow;
            }
        }
        // The one place is taken by the first satellite that goes.
        EXPECT_LE(placedNow, 1u);
        placed += placedNow;
    }
    // Without this the test would also pass if no satellite were ever placed.
    EXPECT_GT(placed, 0u);
}

TEST_F(ComputerPlayerTest, OrdersOfOtherPlayersAreLeftAlone) {
    // On turn 3 the four tanks in the city are free to leave, so the computer player has orders of
    // his own to give while those of the others are watched.
    getWorld().setTurn(3);
    Territory* city = territoryAt(4, 4);
    hold(city, computer, {Tank, Tank, Tank, Tank});
    std::vector<Unit*> others = hold(territoryAt(5, 4), ally, {Trooper, Tank});
    others.push_back(placeUnit(Tank, enemy, territoryAt(4, 3)));
    others.push_back(placeUnit(Bomber, enemy, territoryAt(6, 6)));
    computer->addVisibleTerritory(territoryAt(4, 3));
    // Far-away orders that the computer player's own units would never give.
    std::map<Unit*, Territory*> orders;
    // Each foreign unit gets a target that is remembered, so a changed order shows up whatever the
    // new target is.
    for (Unit* unit : others) {
        unit->setTargetTerritory(territoryAt(8, 8));
        orders[unit] = territoryAt(8, 8);
    }
    Operation* partnersDropPod = giveOperation(partner, DropPod, nullptr);
    Operation* enemySatellite = giveOperation(enemy, Satellite, nullptr);
    // Gives the computer player an operation of his own, with the mountain below as a place to
    // land, next to the foreign ones that have to stay in reserve.
    giveOperation(computer, DropPod, nullptr);
    territoryAt(7, 7)->setTerrain(Mountain);
    for (unsigned int seed = 1; seed <= Seeds; ++seed) {
        // Nothing is reset between the runs, so they act like 40 turns in a row with the orders of
        // the own units carried along.
        nuvra::core::seedRandom(seed);
        play();
        for (const auto& [unit, target] : orders) {
            EXPECT_EQ(unit->getTargetTerritory(), target);
        }
        EXPECT_EQ(partnersDropPod->getTerritory(), nullptr);
        EXPECT_EQ(enemySatellite->getTerritory(), nullptr);
    }
}

}  // namespace
}  // namespace veltrane::shared::world::test
