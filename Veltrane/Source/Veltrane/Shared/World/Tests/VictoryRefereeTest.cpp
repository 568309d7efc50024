/*
 * Runs whole turns on a small world built by hand and checks which players come out victorious,
 * defeated or still playing. Each test arranges settlements, alliances or shares, calls
 * World::processTurn and then reads the player states, the events and sometimes the visible
 * territories. The tests lean on the order of the setup: the world is built first, then the
 * players join and take their holdings, and the turn number is set last, just before the turns are
 * played.
 */
#include <string>
#include <vector>

#include "TurnFixture.h"

namespace veltrane::shared::world::test {
namespace {

// The tests compare these numbers directly with Player::getState, so they have to agree with the
// states of the game code.
const unsigned int Playing = 0;
const unsigned int Defeated = 1;
const unsigned int Victorious = 3;
const unsigned int Watching = 2;

// Four territories apart from each other; each player that takes part holds
// the settlement of his own territory with a trooper.
class VictoryRefereeTest : public TurnFixture {
protected:
    void SetUp() override {
        TurnFixture::SetUp();
        buildWorld({Plain, Plain, Plain, Plain}, {});
    }

    // The id chooses both the player and the territory, so two calls with different ids never
    // compete for one settlement.
    static Player* joinHolding(unsigned int id, unsigned int settlement) {
        Player* player = join(id);
        settle(at(id), settlement);
        placeUnit(Trooper, player, at(id));
        return player;
    }

    // The states come in the order of the given list, not by player id, so the expected list has
    // to be written in that same order.
    static std::vector<unsigned int> statesOf(const std::vector<Player*>& players) {
        std::vector<unsigned int> states;
        for (const Player* player : players) {
            states.push_back(player->getState());
        }
        return states;
    }
};

TEST_F(VictoryRefereeTest, AtTheTurnLimitTheLargestTotalShareWinsWithHisAllies) {
    World& world = getWorld();
    // The setting 0 does not switch the limit off: the game below is still open at turn 9 and
    // decided at turn 10.
    world.setMaxTurns(0);
    Player* ann = joinHolding(0, 1);
    Player* bob = joinHolding(1, 1);
    Player* cid = joinHolding(2, 1);
    ally(ann, cid);
    // Ann leads Bob by 100 to 50. Cid is given no total share here and wins through his alliance
    // with Ann.
    ann->setTotalShare(100);
    bob->setTotalShare(50);
    // Starting at 8 leaves room for one turn just before the limit, so the test also catches a
    // decision that comes a turn early.
    world.setTurn(8);

    world.processTurn();
    EXPECT_EQ(world.getTurn(), 9u);
    EXPECT_EQ(statesOf({ann, bob, cid}), (std::vector<unsigned int>{Playing, Playing, Playing}));

    world.processTurn();
    EXPECT_EQ(world.getTurn(), 10u);
    EXPECT_EQ(statesOf({ann, bob, cid}), (std::vector<unsigned int>{Victorious, Defeated, Victorious}));
    // A decided game leaves one event per player: type 0 for a victor, type 1 for a defeated
    // player.
    EXPECT_EQ(eventTypesOf(ann), std::vector<int>{0});
    EXPECT_EQ(eventTypesOf(bob), std::vector<int>{1});
    EXPECT_EQ(eventTypesOf(cid), std::vector<int>{0});
    // Once the game is decided everybody sees what anybody saw.
    EXPECT_EQ(bob->getVisibleTerritories(), (World::TerritorySet{at(0), at(1), at(2)}));
    EXPECT_TRUE(world.isGameOver());
}

TEST_F(VictoryRefereeTest, ADominantAllianceWinsOverTheTurnLimit) {
    World& world = getWorld();
    world.setMaxTurns(0);
    // Ann's settlement counts 2 and the other two count 1 each, so she and Cid hold 3 of 4 points,
    // the 75 percent expected below.
    Player* ann = joinHolding(0, 2);
    Player* bob = joinHolding(1, 1);
    Player* cid = joinHolding(2, 1);
    ally(ann, cid);
    // With 1000 Bob would win by total share at turn 10, so his defeat shows that dominance is
    // decided first.
    bob->setTotalShare(1000);
    world.setTurn(9);

    world.processTurn();
    EXPECT_FLOAT_EQ(ann->getAllianceShare(), 75);
    EXPECT_EQ(statesOf({ann, bob, cid}), (std::vector<unsigned int>{Victorious, Defeated, Victorious}));
}

TEST_F(VictoryRefereeTest, TheLastOnesStandingWinWhenTheyAreAllied) {
    struct Case {
        std::string name;
        // The holders take the lowest ids, so the expected states list them before the
        // empty-handed players.
        unsigned int holders;
        unsigned int emptyHanded;
        bool alliedHolders;
        std::vector<unsigned int> states;
    };
    const Case cases[] = {
        {"two allies", 2, 1, true, {Victorious, Victorious, Defeated}},
        {"two enemies", 2, 1, false, {Playing, Playing, Defeated}},
        {"a lone survivor", 1, 1, false, {Victorious, Defeated}},
        {"alone from the start", 1, 0, false, {Playing}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildWorld({Plain, Plain, Plain, Plain}, {});
        // A city nobody holds keeps every share below dominance.
        settle(at(3), 1);
        std::vector<Player*> players;
        // With the unheld city counted, two allied holders have 2 of 3 points and a lone holder
        // has 1 of 2.
        for (unsigned int id = 0; id < c.holders + c.emptyHanded; ++id) {
            players.push_back(id < c.holders ? joinHolding(id, 1) : join(id));
        }
        if (c.alliedHolders) {
            ally(players[0], players[1]);
        }
        getWorld().processTurn();
        EXPECT_EQ(statesOf(players), c.states);
        // The first player is a holder in each case, so his state alone tells whether the game was
        // decided.
        EXPECT_EQ(getWorld().isGameOver(), c.states.front() == Victorious);
    }
}

TEST_F(VictoryRefereeTest, ADefeatIsToldOnlyInItsTurn) {
    World& world = getWorld();
    Player* ann = joinHolding(0, 1);
    Player* bob = joinHolding(1, 1);
    Player* cid = join(2);
    Player* spectator = joinSpectator(3);
    // Cid has no settlement; the landing gives him troops in the first turn, which keep him in the
    // game until they are lost.
    placeOperation(DropPod, cid, at(2));

    world.processTurn();
    EXPECT_EQ(cid->getState(), Playing);
    // Cid's landed troops fall to an explosion of Ann's.
    placeOperation(Explosion, ann, at(2));
    world.processTurn();
    EXPECT_EQ(cid->getState(), Defeated);
    // The assertion stops the test on an empty list, where front() would be undefined.
    ASSERT_EQ(eventsOfType(1).size(), 1u);
    EXPECT_EQ(eventsOfType(1).front().getPlayer(), cid);

    world.processTurn();
    EXPECT_TRUE(eventsOfType(1).empty());
    EXPECT_EQ(statesOf({ann, bob, cid, spectator}),
              (std::vector<unsigned int>{Playing, Playing, Defeated, Watching}));
    // A spectator sees whatever any player sees this turn.
    EXPECT_EQ(spectator->getVisibleTerritories(), (World::TerritorySet{at(0), at(1)}));
}

}  // namespace
}  // namespace veltrane::shared::world::test
