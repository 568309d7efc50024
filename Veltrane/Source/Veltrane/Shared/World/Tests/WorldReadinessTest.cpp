/*
 * Checks how the ready flags of players move when one of them toggles readiness, when all flags
 * are reset and when somebody surrenders. The tests join players to a small world, drive it
 * through toggleReady, setAllReady, processTurn and surrenderPlayer, then compare flags, events
 * and remaining actors. Turn 0 is the lobby and a later turn a running game, so the turn has to be
 * set before toggling.
 */
#include <string>
#include <vector>

#include "TurnFixture.h"

namespace veltrane::shared::world::test {
namespace {

class WorldReadinessTest : public TurnFixture {
protected:
    void SetUp() override {
        // The base fixture is set up before the world is built. The pairs 0-1 and 1-2 form a chain
        // in which 0 and 2 are not paired.
        TurnFixture::SetUp();
        buildWorld({Plain, Plain, Plain}, {{0, 1}, {1, 2}});
    }

    static Player* joinComputer(unsigned int id) {
        Player* computer = join(id);
        computer->setType(1);
        return computer;
    }

    // Keeps the order of the argument, so one comparison covers the whole group. Null entries are
    // not allowed, since each pointer is followed.
    static std::vector<bool> readinessOf(const std::vector<Player*>& players) {
        std::vector<bool> ready;
        for (const Player* player : players) {
            ready.push_back(player->isReady());
        }
        return ready;
    }
};

TEST_F(WorldReadinessTest, InTheLobbyReadinessFlipsAndInAGameItCanOnlyBeGiven) {
    World& world = getWorld();
    Player* ann = join(0);
    Player* spectator = joinSpectator(1);
    world.setTurn(0);
    std::vector<bool> annInLobby;
    // An odd number of presses shows both directions: on, off, on again.
    for (int press = 0; press < 3; ++press) {
        world.toggleReady(0);
        annInLobby.push_back(ann->isReady());
    }
    EXPECT_EQ(annInLobby, (std::vector<bool>{true, false, true}));
    spectator->setReady(false);
    // Two flips would end at false again, so true proves that a spectator's readiness is not taken
    // back even in the lobby.
    world.toggleReady(1);
    world.toggleReady(1);
    EXPECT_TRUE(spectator->isReady());

    world.setTurn(1);
    ann->setReady(false);
    world.toggleReady(0);
    world.toggleReady(0);
    EXPECT_TRUE(ann->isReady());
    // Ids of nobody change nothing.
    world.toggleReady(5);
    // Id 5 lies within the eight player entries but nobody joined with it, while 8 is one past the
    // last index.
    world.toggleReady(8);
}

TEST_F(WorldReadinessTest, ComputerPlayersAreReadyOnceEveryHumanIs) {
    World& world = getWorld();
    Player* ann = join(0);
    Player* bob = join(1);
    Player* computer = joinComputer(7);
    world.setAllReady(false);
    world.toggleReady(0);
    EXPECT_EQ(readinessOf({ann, bob, computer}), (std::vector<bool>{true, false, false}));
    // Bob is the last human outstanding, so his toggle also makes the computer player ready.
    world.toggleReady(1);
    EXPECT_EQ(readinessOf({ann, bob, computer}), (std::vector<bool>{true, true, true}));
}

TEST_F(WorldReadinessTest, WithoutAHumanLeftPlayingAnyoneEndsTheTurnForAll) {
    struct Case {
        std::string name;
        bool humanDefeated;
        bool gameOver;
        std::vector<bool> ready;
    };
    // Player 6, a computer, toggles in both rows. While the game runs this readies all three; once
    // it is over only the caller's own flag changes, giving false, true, false.
    const Case cases[] = {
        {"every human defeated", true, false, {true, true, true}},
        {"every human defeated and the game over", true, true, {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildWorld({Plain}, {});
        World& world = getWorld();
        Player* ann = join(0);
        Player* computer = joinComputer(6);
        Player* otherComputer = joinComputer(7);
        if (c.humanDefeated) {
            ann->setState(1, 1);
        }
        if (c.gameOver) {
            computer->setState(3, 1);
        }
        world.setAllReady(false);
        // Cleared separately, so that a true for the defeated Ann can only come from the toggle
        // below.
        ann->setReady(false);
        world.toggleReady(6);
        EXPECT_EQ(readinessOf({ann, computer, otherComputer}), c.ready);
    }
    // With computer players alone, too.
    buildWorld({Plain}, {});
    Player* computer = joinComputer(6);
    Player* otherComputer = joinComputer(7);
    getWorld().setAllReady(false);
    getWorld().toggleReady(7);
    EXPECT_EQ(readinessOf({computer, otherComputer}), (std::vector<bool>{true, true}));
}

TEST_F(WorldReadinessTest, SurrenderOfTheSecondToLastEndsTheGameAndKeepsTheFinalPicture) {
    World& world = getWorld();
    Player* ann = join(0);
    Player* bob = join(1);
    placeUnit(Trooper, ann, at(0));
    Unit* bobsUnit = placeUnit(Tank, bob, at(2));
    // The turn is processed before the operation is placed, so the operation is still pending when
    // Bob surrenders.
    world.processTurn();
    Operation* bobsOperation = placeOperation(DropPod, bob, at(1));

    world.surrenderPlayer(1);
    EXPECT_TRUE(bob->isDefeated());
    EXPECT_TRUE(ann->isVictorious());
    EXPECT_TRUE(world.isGameOver());
    EXPECT_EQ(world.getUnit(bobsUnit->getID()), bobsUnit);
    EXPECT_EQ(world.getOperation(bobsOperation->getID()), bobsOperation);
    EXPECT_EQ(eventsOfType(0).size(), 1u);
    EXPECT_EQ(eventsOfType(1).size(), 1u);
    EXPECT_EQ(eventsOfType(1).front().getPlayer(), bob);
    // Nothing more to give up.
    world.surrenderPlayer(1);
    world.surrenderPlayer(0);
    EXPECT_TRUE(ann->isVictorious());
}

TEST_F(WorldReadinessTest, SurrenderWhileTheGameGoesOnTakesTheActorsAway) {
    World& world = getWorld();
    Player* ann = join(0);
    Player* bob = join(1);
    Player* cid = join(2);
    placeUnit(Trooper, ann, at(0));
    placeUnit(Trooper, bob, at(1));
    Unit* cidsUnit = placeUnit(Tank, cid, at(2));
    // The ids are stored now because the surrender removes both actors, and their pointers must
    // not be followed afterwards.
    unsigned int cidsUnitID = cidsUnit->getID();
    world.processTurn();
    Operation* cidsOperation = placeOperation(Satellite, cid, at(0));
    unsigned int cidsOperationID = cidsOperation->getID();
    // Set so that the final check can see the surrender take Ann's readiness back.
    ann->setReady(true);

    world.surrenderPlayer(2);
    EXPECT_TRUE(cid->isDefeated());
    EXPECT_FALSE(world.isGameOver());
    EXPECT_EQ(world.getUnit(cidsUnitID), nullptr);
    EXPECT_TRUE(at(2)->getUnits().empty());
    EXPECT_EQ(at(2)->getOwner(), nullptr);
    EXPECT_EQ(world.getOperation(cidsOperationID), nullptr);
    EXPECT_TRUE(cid->getOperations().empty());
    EXPECT_TRUE(at(0)->getOperations().empty());
    // The unit's id is free at once; the operation's only from the next turn on.
    EXPECT_EQ(placeUnit(Trooper, ann, at(0))->getID(), cidsUnitID);
    EXPECT_NE(world.createOperation(Satellite, ann, nullptr)->getID(), cidsOperationID);
    // The defeated Cid counts as ready, so the two remaining players do not wait for him.
    EXPECT_EQ(readinessOf({ann, bob, cid}), (std::vector<bool>{false, false, true}));
}

}  // namespace
}  // namespace veltrane::shared::world::test
