/*
 * Checks how battles in one territory are decided and reported: who fights, who survives, which
 * event each player gets and what damage hostile sides can expect. The fixture builds a small
 * world, the tests place units and alliances in it, and one call of the resolver settles the
 * field. Results are then read from unit states, events, visible territories and paused places.
 * Alliances and last territories must be set before that call, since they decide who is hostile
 * and from where an attack came.
 */
#include <string>
#include <vector>

#include "TurnFixture.h"
#include "Veltrane/Shared/World/BattleResolver.h"

namespace veltrane::shared::world::test {
namespace {

// These are indices into the list given to buildWorld, so they have to follow its order.
const unsigned int Field = 0;
const unsigned int West = 1;
const unsigned int NorthWest = 2;
const unsigned int East = 3;

// A battlefield with three ways in: the west and the north-west border each
// other, the east borders neither.
class BattleResolverTest : public TurnFixture {
protected:
    void SetUp() override {
        TurnFixture::SetUp();
        layOutField();
    }

    static void layOutField() {
        buildWorld({Plain, Plain, Plain, Plain},
                   {{Field, West}, {Field, NorthWest}, {Field, East}, {West, NorthWest}});
    }

    // A unit that came into the field from another territory this turn.
    static Unit* arrive(unsigned int type, Player* owner, unsigned int from) {
        Unit* unit = placeUnit(type, owner, at(Field));
        // A newly placed unit has its own territory as last territory, which counts as having
        // stayed; another one here makes it an arrival.
        unit->setLastTerritory(at(from));
        return unit;
    }

    static BattleResolver resolver() { return BattleResolver(getWorld()); }
};

TEST_F(BattleResolverTest, MutualAlliesDoNotFight) {
    Player* ann = join(0);
    Player* bob = join(1);
    ally(ann, bob);
    Unit* trooper = placeUnit(Trooper, ann, at(Field));
    Unit* tank = placeUnit(Tank, bob, at(Field));
    resolver().resolveBattles();
    EXPECT_TRUE(getWorld().getEvents().empty());
    EXPECT_TRUE(trooper->isActive());
    EXPECT_TRUE(tank->isActive());
    EXPECT_TRUE(ann->getVisibleTerritories().empty());
    EXPECT_FALSE(isPaused(at(Field), ann));
}

// Bob and Cid are hostile, but Ann is allied with both. The battle is reported without losses: the
// three participants get event 6, which winners get below, and Dee, who has no unit there, gets
// 12.
TEST_F(BattleResolverTest, AnAllyOfBothHostileSidesKeepsEveryoneAlive) {
    Player* ann = join(0);
    Player* bob = join(1);
    Player* cid = join(2);
    Player* dee = join(3);
    ally(ann, bob);
    ally(ann, cid);
    std::vector<Unit*> units = {placeUnit(Trooper, ann, at(Field)), placeUnit(Tank, bob, at(Field)),
                                placeUnit(Trooper, cid, at(Field)), placeUnit(Bomber, cid, at(Field))};
    resolver().resolveBattles();
    for (const Unit* unit : units) {
        EXPECT_TRUE(unit->isActive()) << unit->getID();
    }
    for (const Player* participant : {ann, bob, cid}) {
        EXPECT_EQ(eventTypesOf(participant), std::vector<int>{6}) << participant->getID();
    }
    EXPECT_EQ(eventTypesOf(dee), std::vector<int>{12});
    for (WorldEvent& event : getWorld().getEvents()) {
        EXPECT_EQ(event.getCasualties(), noCasualties());
        EXPECT_EQ(event.getTerritory(), at(Field));
    }
}

TEST_F(BattleResolverTest, EqualForcesDrawAndDestroyEachOther) {
    Player* ann = join(0);
    Player* bob = join(1);
    Unit* trooper = placeUnit(Trooper, ann, at(Field));
    Unit* enemy = placeUnit(Trooper, bob, at(Field));
    Unit* wreck = placeUnit(Tank, bob, at(Field));
    // The tank is destroyed before the battle. If it still fought, the forces would not be equal,
    // and if it were counted again, Bob's losses would show a tank besides the trooper.
    getWorld().destroyUnit(wreck);
    resolver().resolveBattles();
    EXPECT_EQ(trooper->getState(), 1u);
    EXPECT_EQ(enemy->getState(), 1u);
    // A wreck of earlier in the turn neither fights nor dies again.
    EXPECT_EQ(wreck->getState(), 1u);
    EXPECT_EQ(bob->getLostUnits(), (std::vector<unsigned int>{1, 0, 0}));
    WorldEvent::Casualties casualties = noCasualties();
    casualties[0][Trooper] = 1;
    casualties[1][Trooper] = 1;
    for (WorldEvent& draw : eventsOfType(8)) {
        EXPECT_EQ(draw.getCasualties(), casualties);
    }
    for (Player* participant : {ann, bob}) {
        EXPECT_EQ(eventTypesOf(participant), std::vector<int>{8});
        EXPECT_EQ(participant->getVisibleTerritories().count(at(Field)), 1u);
    }
    EXPECT_TRUE(isPaused(at(Field), ann));
}

TEST_F(BattleResolverTest, AttacksFromApartGiveTheWholeBattleTheFlankForm) {
    struct Arrival {
        unsigned int owner;  // 0: the attacker, 3: his ally
        unsigned int type;
        unsigned int from;
    };
    struct Case {
        std::string name;
        std::vector<Arrival> arrivals;
        int attackerEvent;
        int defenderEvent;
        int observerEvent;
        unsigned int attackerSurvivors;
    };
    // Two ways in count as apart when they do not border each other; then 5, 9 and 11 replace 6,
    // 10 and 12 for attacker, defender and observer. Two troopers against one lose a unit when
    // they come from West and NorthWest, but none when they come from West and East. With three
    // ways, East alone is enough to make the difference.
    const Case cases[] = {
        {"two neighbouring ways", {{0, Trooper, West}, {0, Trooper, NorthWest}}, 6, 10, 12, 1},
        {"two ways apart", {{0, Trooper, West}, {0, Trooper, East}}, 5, 9, 11, 2},
        {"three ways", {{0, Trooper, West}, {0, Trooper, NorthWest}, {0, Trooper, East}}, 5, 9, 11, 3},
        {"a bomber is no way in", {{0, Trooper, West}, {0, Bomber, East}}, 6, 10, 12, 2},
        {"a unit that stayed is no way in", {{0, Trooper, West}, {0, Trooper, Field}}, 6, 10, 12, 1},
        {"an ally's way counts", {{0, Trooper, West}, {3, Trooper, East}}, 5, 9, 11, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layOutField();
        Player* attacker = join(0);
        Player* defender = join(1);
        Player* observer = join(2);
        Player* friendOfAttacker = join(3);
        ally(attacker, friendOfAttacker);
        placeUnit(Trooper, defender, at(Field));
        for (const Arrival& arrival : c.arrivals) {
            arrive(arrival.type, arrival.owner == 0 ? attacker : friendOfAttacker, arrival.from);
        }
        resolver().resolveBattles();
        EXPECT_EQ(eventTypesOf(attacker), std::vector<int>{c.attackerEvent});
        EXPECT_EQ(eventTypesOf(defender), std::vector<int>{c.defenderEvent});
        EXPECT_EQ(eventTypesOf(observer), std::vector<int>{c.observerEvent});
        // Only the attacker's own units are counted, hence 1 in the case where his ally brings the
        // second trooper.
        EXPECT_EQ(countActive(at(Field), attacker), c.attackerSurvivors);
        EXPECT_EQ(countActive(at(Field), defender), 0u);
    }
}

TEST_F(BattleResolverTest, EstimatedDamageOfHostileSides) {
    struct Case {
        BattleResolver::Counts counts;
        unsigned int terrain;
        std::vector<float> expected;
    };
    // Each result is the damage a side takes from the others. In the last case the bomber does
    // 2.25 to troopers and 4.5 to tanks; the mean over the two types present is 3.375, whatever
    // their numbers. The bomber takes 2 x 1.5 from the troopers and 1.5 from the tank, together
    // 4.5. An empty side takes and deals nothing.
    const Case cases[] = {
        {{{3, 1, 0}}, Plain, {0}},
        {{{1, 0, 0}, {0, 0, 0}}, Plain, {0, 0}},
        {{{1, 0, 0}, {0, 1, 0}}, Plain, {3, 0.75f}},
        {{{1, 0, 0}, {0, 1, 0}}, Mountain, {2.25f, 1.125f}},
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, Plain, {3, 0.75f, 0}},
        {{{2, 1, 0}, {0, 0, 1}}, Plain, {3.375f, 4.5f}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BattleResolver::estimateDamage(c.counts, c.terrain), c.expected);
    }
}

}  // namespace
}  // namespace veltrane::shared::world::test
