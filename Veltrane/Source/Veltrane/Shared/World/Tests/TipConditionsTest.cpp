/*
 * Checks the conditions behind the gameplay tips by putting turn, turn limit, player states,
 * events, units and shares straight into a world, without playing a turn. The fixture fills a
 * grid, creates two players and makes the first one local, and most conditions are judged from
 * that player's side. Tests with a table run all rows against the same world, so each row has to
 * set again whatever it depends on. The last test takes the local player away and shows which
 * conditions can still hold.
 */
#include <vector>

#include "Veltrane/Shared/World/TipConditions.h"
#include "WorldFixture.h"

namespace veltrane::shared::world::test {
namespace {

const unsigned int SpectatorState = 2;
// An index into the choices for the turn limit, not a number of turns: the rows below use 0 for 10
// turns and 1 for 15.
const unsigned int NoTurnLimit = 5;

// A world of plain territories with the local player "Ann" and another player.
class TipConditionsTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        fillGrid();
        local = getWorld().createPlayer(0, "Ann", -1);
        other = getWorld().createPlayer(1, "Ben", -1);
        // The id is the one Ann was created with; without this call the conditions about the local
        // player have nobody to look at.
        getWorld().setLocalPlayerID(0);
    }

    static TipConditions& getTips() { return getWorld().getTipConditions(); }

    // Passes the current turn along with the state, so the turn has to be set before the call.
    static void becomeSpectator(Player* player) { player->setState(SpectatorState, getWorld().getTurn()); }

    Player* local = nullptr;
    Player* other = nullptr;
};

// The last-turn tip comes one turn before the limit: with 10 turns, 9 passes while 8 and 10 fail,
// and with 15 turns it is 14.
TEST_F(TipConditionsTest, FirstAndLastTurnAreForPlayersInTheGame) {
    struct Case {
        unsigned int turn;
        unsigned int maxTurns;
        bool spectator;
        bool firstTurn;
        bool lastTurn;
    };
    const Case cases[] = {
        {1, NoTurnLimit, false, true, false},
        {1, NoTurnLimit, true, false, false},
        {2, NoTurnLimit, false, false, false},
        // Without a limit no turn is the last but one.
        {9, NoTurnLimit, false, false, false},
        {14, NoTurnLimit, false, false, false},
        // A limit of 10 turns, then one of 15.
        {9, 0, false, false, true},
        {9, 0, true, false, false},
        {10, 0, false, false, false},
        {8, 0, false, false, false},
        {14, 1, false, false, true},
    };
    World& world = getWorld();
    for (const Case& c : cases) {
        world.setTurn(c.turn);
        world.setMaxTurns(c.maxTurns);
        // Sets the state in both directions, because a spectator row would otherwise leave Ann a
        // spectator for the rows after it.
        local->setState(c.spectator ? SpectatorState : 0, c.turn);
        EXPECT_EQ(getTips().isFirstTurn(), c.firstTurn) << c.turn << " " << c.maxTurns << " " << c.spectator;
        EXPECT_EQ(getTips().isLastTurn(), c.lastTurn) << c.turn << " " << c.maxTurns << " " << c.spectator;
    }
}

TEST_F(TipConditionsTest, EventTipsLookAtTheEventsOfTheLastTurn) {
    // The first three columns describe the event to add, the other four are the expected answers.
    struct Case {
        int type;
        bool ofLocalPlayer;
        bool inSettlement;
        bool firstBattle;
        bool received;
        bool wonSettlement;
        bool flank;
    };
    // A won settlement battle needs type 5 or 6, the local player and a settlement together: two
    // of the type 6 rows each lack one of the last two, and the type 10 row fails on its type
    // alone.
    const Case cases[] = {
        // A flank victory of the local player over a settlement: tips 1, 4 and 5.
        {5, true, true, true, false, true, true},
        {6, true, true, true, false, true, false},
        {6, true, false, true, false, false, false},
        {6, false, true, true, false, false, false},
        {10, true, true, true, false, false, false},
        // Tips 3 and 5 do not ask whose event it is.
        {9, false, false, true, false, false, true},
        {7, false, false, true, false, false, true},
        {11, false, false, true, false, false, true},
        {12, false, false, true, false, false, false},
        {17, false, true, false, true, false, false},
        {18, true, true, false, true, false, false},
        {19, false, true, false, true, false, false},
        {16, true, false, false, false, false, false},
        {13, true, false, false, false, false, false},
        {4, true, false, false, false, false, false},
    };
    World& world = getWorld();
    world.setTurn(2);
    Territory* city = territoryAt(3, 3);
    city->setSettlement(1);
    Territory* plain = territoryAt(4, 4);
    for (const Case& c : cases) {
        // Without this the type 5 event of the first row would stay in the list and keep the
        // battle and flank conditions true for every later row.
        world.clearEvents();
        // An unrelated event first: the tips look through the whole list.
        world.addEvent(WorldEvent(2, other, plain));
        world.addEvent(WorldEvent(c.type, c.ofLocalPlayer ? local : other, c.inSettlement ? city : plain));
        EXPECT_EQ(getTips().isFirstBattleTurn(), c.firstBattle) << c.type;
        EXPECT_EQ(getTips().hasReceivedUnits(), c.received) << c.type;
        EXPECT_EQ(getTips().hasWonSettlementBattle(), c.wonSettlement) << c.type;
        EXPECT_EQ(getTips().hasFlankBattle(), c.flank) << c.type;
    }
    // The first battle tip belongs to the second turn and to players in the game.
    world.clearEvents();
    world.addEvent(WorldEvent(6, local, city));
    world.setTurn(3);
    EXPECT_FALSE(getTips().isFirstBattleTurn());
    // Back in the turn where this same event would count, so only the spectator state can explain
    // the second false.
    world.setTurn(2);
    becomeSpectator(local);
    EXPECT_FALSE(getTips().isFirstBattleTurn());
}

// Territories are judged one by one: two units of type 1 make four points in one, and types 2 and
// 0 make four in the other. Added together they would be eight and pass.
TEST_F(TipConditionsTest, AStrongForceIsWorthFiveInOneTerritoryFromTheThirdTurnOn) {
    World& world = getWorld();
    // Four points each in two territories; the other player's bomber is his.
    placeUnit(1, local, territoryAt(2, 2));
    placeUnit(1, local, territoryAt(2, 2));
    Territory* gathering = territoryAt(5, 5);
    placeUnit(2, local, gathering);
    placeUnit(0, local, gathering);
    placeUnit(2, other, gathering);
    world.setTurn(3);
    EXPECT_FALSE(getTips().hasStrongForce());
    // A destroyed trooper still counts.
    Unit* fallen = placeUnit(0, local, gathering);
    fallen->setState(3, false);
    EXPECT_TRUE(getTips().hasStrongForce());
    world.setTurn(2);
    EXPECT_FALSE(getTips().hasStrongForce());
}

TEST_F(TipConditionsTest, ShareAndSpectatorChat) {
    struct Case {
        bool spectator;
        bool publicChat;
        bool withPublicChat;
        bool withoutPublicChat;
    };
    const Case cases[] = {
        {false, true, false, false},
        {false, false, false, false},
        {true, true, true, false},
        {true, false, false, true},
    };
    World& world = getWorld();
    for (const Case& c : cases) {
        local->setState(c.spectator ? SpectatorState : 0, 0);
        world.setPublicSpectatorChat(c.publicChat);
        EXPECT_EQ(getTips().isSpectatorWithPublicChat(), c.withPublicChat) << c.spectator << c.publicChat;
        EXPECT_EQ(getTips().isSpectatorWithoutPublicChat(), c.withoutPublicChat)
            << c.spectator << c.publicChat;
    }
    EXPECT_FALSE(getTips().hasShare());
    other->setShare(10);
    EXPECT_FALSE(getTips().hasShare());
    // Half a point is enough, so the share must not be cut to a whole number before it is compared
    // with zero.
    local->setShare(0.5f);
    EXPECT_TRUE(getTips().hasShare());
}

// Events, units, share and chat setting are chosen so that the conditions would hold for a local
// player, which leaves the missing player as the only reason for a false.
TEST_F(TipConditionsTest, WithoutALocalPlayerOnlyTheEventTipsCanHold) {
    World& world = getWorld();
    world.setLocalPlayerID(-1);
    world.setTurn(2);
    world.setMaxTurns(0);
    world.setPublicSpectatorChat(true);
    Territory* city = territoryAt(3, 3);
    city->setSettlement(2);
    placeUnit(2, other, city);
    placeUnit(2, other, city);
    other->setShare(50);
    world.addEvent(WorldEvent(5, other, city));
    world.addEvent(WorldEvent(19, other, city));
    TipConditions& tips = getTips();
    EXPECT_FALSE(tips.isFirstBattleTurn());
    EXPECT_FALSE(tips.hasShare());
    EXPECT_FALSE(tips.hasWonSettlementBattle());
    EXPECT_FALSE(tips.isSpectatorWithPublicChat());
    EXPECT_FALSE(tips.isSpectatorWithoutPublicChat());
    EXPECT_TRUE(tips.hasReceivedUnits());
    EXPECT_TRUE(tips.hasFlankBattle());
    // These are turns on which the three conditions could otherwise hold: 1 for the first turn, 3
    // and later for the strong force, and 9 for the last turn, one before the limit of 10.
    for (unsigned int turn : {1u, 3u, 9u}) {
        world.setTurn(turn);
        EXPECT_FALSE(tips.isFirstTurn()) << turn;
        EXPECT_FALSE(tips.hasStrongForce()) << turn;
        EXPECT_FALSE(tips.isLastTurn()) << turn;
    }
}

}  // namespace
}  // namespace veltrane::shared::world::test
