/*
 * Runs the three production steps of a turn on small hand-made worlds: sharing out production
 * rates, turning progress into units and granting operations. Ownership is built up through hold,
 * a short-lived manager does the step, and the outcome is read back from territories, players and
 * the event list. Progress, pauses and countdowns have to live in the world's own objects, because
 * successive calls within a test go through different managers. Tests that loop over cases lay the
 * world out again for each one.
 */
#include <string>
#include <vector>

#include "TurnFixture.h"
#include "Veltrane/Shared/World/ProductionManager.h"

namespace veltrane::shared::world::test {
namespace {

// A row of five territories: two neighbouring ones on the left, three apart.
class ProductionManagerTest : public TurnFixture {
protected:
    void SetUp() override {
        TurnFixture::SetUp();
        layOut();
    }

    // Tests with several cases call this again so that a case does not inherit the settlements and
    // units of the one before.
    static void layOut() {
        buildWorld({Plain, Plain, Plain, Plain, Plain}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    }

    static ProductionManager manager() { return ProductionManager(getWorld()); }

    // A settlement the player holds with a trooper and occupies.
    static void hold(Player* player, Territory* territory, unsigned int settlement) {
        // Ownership follows from the units inside, so the trooper must stand there before
        // updateOwner runs. Occupation is a separate list kept by the player; production goes
        // through that list, so the territory has to be added to it as well.
        settle(territory, settlement);
        placeUnit(Trooper, player, territory);
        territory->updateOwner();
        player->addOccupiedTerritory(territory);
    }
};

TEST_F(ProductionManagerTest, ALoneCityGetsTheWholeBudgetLessTheHandicap) {
    struct Case {
        unsigned int handicap;
        float rate;
    };
    // Each handicap step takes a tenth of the budget of 100: handicap 1 leaves 90 and handicap 5
    // leaves 50.
    const Case cases[] = {{0, 100}, {1, 90}, {5, 50}};
    for (const Case& c : cases) {
        layOut();
        Player* ann = join(0);
        ann->setHandicap(c.handicap);
        hold(ann, at(3), 1);
        at(1)->setProductionRate(7);
        manager().updateProductionRates(getWorld().getPlayers(), getWorld().getTerritories());
        EXPECT_FLOAT_EQ(at(3)->getProductionRate(), c.rate) << "handicap " << c.handicap;
        // A territory without a settlement keeps whatever it had.
        EXPECT_FLOAT_EQ(at(1)->getProductionRate(), 7);
    }
}

TEST_F(ProductionManagerTest, TheBudgetFavoursSettlementsNearTheHeartOfTheEmpire) {
    Player* ann = join(0);
    Player* bob = join(1);
    hold(ann, at(0), 2);
    hold(ann, at(1), 1);
    hold(ann, at(4), 1);
    // Bob's city lies between Ann's, yet it has a budget of its own and neither adds to hers nor
    // takes from it.
    hold(bob, at(2), 1);
    manager().updateProductionRates(getWorld().getPlayers(), getWorld().getTerritories());
    float rates[] = {at(0)->getProductionRate(), at(1)->getProductionRate(), at(4)->getProductionRate()};
    // Ann's settlement levels are 2, 1 and 1, which at 100 a level gives 400. Adding up floats may
    // round, hence the tolerance.
    EXPECT_NEAR(rates[0] + rates[1] + rates[2], 400, 0.01);
    // The large city pulls the centre towards itself; the outpost gets least.
    EXPECT_GT(rates[1], rates[2]);
    EXPECT_GT(rates[0], rates[2]);
    EXPECT_FLOAT_EQ(at(2)->getProductionRate(), 100);
}

TEST_F(ProductionManagerTest, SettlementsTurnProgressIntoUnitsOfTheirOwner) {
    Player* ann = join(0);
    Player* bob = join(1);
    hold(ann, at(0), 1);
    // A paused settlement keeps its progress and only counts the pause down.
    hold(ann, at(4), 1);
    at(4)->addProductionPause(1);
    // A trooper costs 600 points, a tank 1200 and a bomber 1800. With 1200 added, the first pass
    // reaches 1500, 1700 and 1900 and leaves 300, 500 and 100; the second reaches 1500, 1700 and
    // 1300, which is too little for another bomber.
    at(0)->setProductionRate(1200);
    at(4)->setProductionRate(1200);
    // Bob's trooper beside Ann's: he occupies her city too, and it produces for her.
    placeUnit(Trooper, bob, at(0));
    placeUnit(Trooper, ann, at(0));
    // Ann now has two troopers against Bob's one. With one each the strengths would tie and the
    // random generator would choose the owner.
    at(0)->updateOwner();
    bob->addOccupiedTerritory(at(0));
    std::size_t before = at(0)->getUnits().size();
    // Units are looked up by id and new ones take the next free ids, so the size before the call
    // is the id of the first unit produced.
    unsigned int firstID = static_cast<unsigned int>(getWorld().getUnits().size());

    manager().produceUnits(getWorld().getPlayers());
    // From the starting progress (300, 500, 700): two troopers, a tank and a
    // bomber, for Ann's pass and again for Bob's.
    std::vector<unsigned int> types;
    for (unsigned int id = firstID; id < getWorld().getUnits().size(); ++id) {
        const Unit* unit = getWorld().getUnit(id);
        EXPECT_EQ(unit->getOwner(), ann);
        EXPECT_EQ(unit->getTerritory(), at(0));
        EXPECT_EQ(unit->getState(), 0u);
        types.push_back(unit->getType());
    }
    EXPECT_EQ(types, (std::vector<unsigned int>{0, 0, 1, 2, 0, 0, 1}));
    EXPECT_EQ(at(0)->getUnits().size(), before + types.size());
    // New units go to the front of the territory's list, so the last one made, with the highest
    // id, comes first.
    EXPECT_EQ(at(0)->getUnits().front()->getID(), firstID + types.size() - 1);
    EXPECT_EQ(ann->getReceivedUnits(), (std::vector<unsigned int>{4, 2, 1}));
    // Types 19, 18 and 17 report a trooper, a tank and a bomber, in the order the units were made.
    EXPECT_EQ(eventTypesOf(ann), (std::vector<int>{19, 19, 18, 17, 19, 19, 18}));
    EXPECT_TRUE(eventTypesOf(bob).empty());
    for (WorldEvent& event : getWorld().getEvents()) {
        EXPECT_EQ(event.getTerritory(), at(0));
        EXPECT_EQ(event.getCasualties(), noCasualties());
    }
    EXPECT_EQ(at(4)->getUnits().size(), 1u);

    getWorld().clearEvents();
    manager().produceUnits(getWorld().getPlayers());
    // The paused city's progress went on from where it stood.
    std::vector<int> fromPaused;
    for (const WorldEvent& event : getWorld().getEvents()) {
        // The other city produces in this round too, so its events are left out.
        if (event.getTerritory() == at(4)) {
            fromPaused.push_back(event.getType());
        }
    }
    // 300 + 1200 points give two troopers. Had the paused round added its rate as well, 2700
    // points would have given four.
    EXPECT_EQ(fromPaused, (std::vector<int>{19, 19, 18, 17}));
}

TEST_F(ProductionManagerTest, OperationsArriveOnTheFirstThirdAndFifthTurn) {
    Player* ann = getWorld().createPlayer(0, "Ann", 0);
    ann->setState(0, 1);
    // One entry per turn: 16 comes on turns 1, 3 and 5, 15 on turn 3 and 14 on turn 5. The quiet
    // turns in between must give no event.
    std::vector<std::vector<int>> expected = {{16}, {}, {16, 15}, {}, {16, 14}, {}};
    for (std::size_t turn = 0; turn < expected.size(); ++turn) {
        getWorld().clearEvents();
        manager().grantOperations(getWorld().getPlayers());
        EXPECT_EQ(eventTypesOf(ann), expected[turn]) << "turn " << turn + 1;
        for (WorldEvent& event : getWorld().getEvents()) {
            EXPECT_EQ(event.getTerritory(), nullptr);
            EXPECT_EQ(event.getCasualties(), noCasualties());
        }
    }
    std::vector<unsigned int> held(3, 0);
    for (const Operation* operation : ann->getOperations()) {
        // Granted operations wait with the player, without a territory, until he places them.
        EXPECT_EQ(operation->getTerritory(), nullptr);
        EXPECT_EQ(operation->getOwner(), ann);
        ++held[operation->getType()];
    }
    EXPECT_EQ(held, (std::vector<unsigned int>{3, 1, 1}));
}

TEST_F(ProductionManagerTest, WhoReceivesWhat) {
    struct Case {
        std::string name;
        unsigned int state;
        bool operations;
        bool units;
    };
    const Case cases[] = {
        {"playing", 0, true, true},
        {"victorious", 3, true, true},
        {"defeated", 1, false, true},
        {"spectator", 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layOut();
        Player* ann = join(0);
        // The first kind is due at once and the other two are far off, so a player who may receive
        // operations gets exactly one.
        ann->setOperationCountdowns({0, 1000, 1000});
        hold(ann, at(2), 1);
        ann->setState(c.state, 1);
        // 300 + 600 points pay for one trooper, while 1100 and 1300 are too few for a tank or a
        // bomber. A producing city thus ends with two units, the holding trooper included.
        at(2)->setProductionRate(600);
        manager().grantOperations(getWorld().getPlayers());
        manager().produceUnits(getWorld().getPlayers());
        EXPECT_EQ(ann->getOperations().size(), c.operations ? 1u : 0u);
        EXPECT_EQ(at(2)->getUnits().size(), c.units ? 2u : 1u);
    }
}

}  // namespace
}  // namespace veltrane::shared::world::test
