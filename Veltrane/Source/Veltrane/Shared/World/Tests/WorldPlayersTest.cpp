/*
 * Checks how the World seats, renames, replaces and removes players, and how it judges the state
 * of a game from them. Most tests create players through World::createPlayer, change a few
 * properties and then query the World, with the order of creation fixing the slots and ids that
 * are expected. Ids of players, units and operations follow different rules when they become free,
 * and several tests depend on exact numbers for that reason. States appear as plain numbers: 0
 * playing, 1 defeated, 2 spectator, 3 victorious.
 */
#include <set>

#include "Nuvra/Core/Random.h"
#include "WorldFixture.h"

namespace veltrane::shared::world::test {
namespace {

using nuvra::core::Vector;

class WorldPlayersTest : public WorldFixture {
protected:
    // The position in the list is the slot number. Slots beyond the end of a shorter list keep
    // their type.
    static void setSlots(const std::vector<unsigned int>& types) {
        for (unsigned int slot = 0; slot < types.size(); ++slot) {
            getWorld().setSlot(slot, types[slot]);
        }
    }
};

TEST_F(WorldPlayersTest, ATakenIdIsRefusedWithAWarning) {
    World& world = getWorld();
    Player* first = world.createPlayer(3, "Ann", -1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(world.createPlayer(3, "Bob", -1), nullptr);
    std::vector<std::string> lines = getLogLines();
    // Exactly one line may be logged; the assertion also protects the access to lines[0].
    ASSERT_EQ(lines.size(), 1u);
    // The text is searched for within the line, so whatever stands before the closing bracket is
    // not compared. The signature of createPlayer is part of it: changing a parameter of that
    // method means changing this text.
    const std::string expected =
        "): veltrane::shared::world::Player* veltrane::shared::world::World::createPlayer(unsigned int, "
        "const "
        "std::string&, int): Warning: Player with ID 3 already exists.";
    EXPECT_NE(lines[0].find(expected), std::string::npos) << lines[0];
    EXPECT_EQ(world.getPlayer(3)->getName(false), "Ann");
    EXPECT_EQ(world.getPlayerCount(), 1u);
}

// A name already present wins over the id asked for: the existing player is returned under his old
// id 2, and 5 stays free.
TEST_F(WorldPlayersTest, AKnownNameReturnsThePlayerWhateverIdWasAsked) {
    World& world = getWorld();
    Player* ann = world.createPlayer(2, "Ann", -1);
    EXPECT_EQ(world.createPlayer(5, "Ann", -1), ann);
    EXPECT_EQ(world.getPlayer(5), nullptr);
    EXPECT_EQ(world.getPlayerCount(), 1u);
    EXPECT_EQ(ann->getID(), 2u);
}

TEST_F(WorldPlayersTest, JoiningPlayersTakeTheFirstFreeSlotThatIsNotClosed) {
    World& world = getWorld();
    // Type 3 is a closed slot and type 2 one for spectators. Only slot 7 is left, so Ann becomes a
    // spectator there and Bob finds no place.
    setSlots({3, 3, 3, 3, 3, 3, 3, 2});
    Player* player = world.createPlayer(0, "Ann", -1);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getSlot(), 7);
    EXPECT_TRUE(player->isSpectator());
    EXPECT_EQ(world.createPlayer(1, "Bob", -1), nullptr);

    world.clear(false);
    setSlots({3, 3, 3, 3, 3, 3, 3, 3});
    EXPECT_EQ(world.createPlayer(0, "Ann", -1), nullptr);
    EXPECT_EQ(world.getPlayerCount(), 0u);
    // This call names slot 0 outright instead of passing -1 for a free one, and is refused as
    // well.
    EXPECT_EQ(world.createPlayer(8, "Cid", 0), nullptr);
}

TEST_F(WorldPlayersTest, AJoinInTheLobbyMakesEveryoneConfirmAgain) {
    World& world = getWorld();
    Player* ann = world.createPlayer(0, "Ann", -1);
    Player* watcher = world.createPlayer(1, "Sam", -1);
    // Sam is never set ready by the test. Being a spectator is enough, and Bob's arrival does not
    // change that, while Ann has to confirm again.
    watcher->setState(2, 0);
    ann->setReady(true);
    Player* bob = world.createPlayer(2, "Bob", -1);
    EXPECT_FALSE(ann->isReady());
    EXPECT_FALSE(bob->isReady());
    EXPECT_FALSE(bob->isSpectator());
    EXPECT_TRUE(watcher->isReady());
}

TEST_F(WorldPlayersTest, AJoinDuringAGameMakesASpectatorWhoSeesEverything) {
    World& world = getWorld();
    fillGrid();
    Player* ann = world.createPlayer(0, "Ann", -1);
    Player* bob = world.createPlayer(1, "Bob", -1);
    ann->addVisibleTerritory(territoryAt(2, 2));
    ann->addVisibleTerritory(territoryAt(3, 2));
    bob->addVisibleTerritory(territoryAt(3, 2));
    bob->addVisibleTerritory(territoryAt(5, 5));
    ann->setReady(true);
    // The turn is set only after Ann and Bob have joined; a player created once the game runs
    // becomes a spectator, as Cid does next.
    world.setTurn(2);
    Player* late = world.createPlayer(2, "Cid", -1);
    EXPECT_TRUE(late->isSpectator());
    EXPECT_TRUE(late->isReady());
    EXPECT_TRUE(ann->isReady());
    // Cid sees the union of both views, in which the territory at column 3, row 2, seen by both,
    // appears once.
    EXPECT_EQ(late->getVisibleTerritories(),
              (World::TerritorySet{territoryAt(2, 2), territoryAt(3, 2), territoryAt(5, 5)}));
}

TEST_F(WorldPlayersTest, ComputerPlayersTakeTheHighestIdsAndDistinctNumbers) {
    World& world = getWorld();
    // The numbers are drawn at random, so twenty seeds are tried to give a clash between the two
    // names a chance to show.
    for (unsigned int seed = 1; seed <= 20; ++seed) {
        world.clear(false);
        nuvra::core::seedRandom(seed);
        // Type 1 is a slot for a computer player. Slots are filled upwards while ids are given
        // downwards: slot 0 gets id 7 and slot 1 gets id 6.
        setSlots({1, 1, 0, 0, 0, 0, 2, 2});
        world.createComputerPlayers();
        Player* first = world.getPlayer(7);
        Player* second = world.getPlayer(6);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(world.getPlayerCount(), 2u);
        EXPECT_EQ(first->getSlot(), 0);
        EXPECT_EQ(second->getSlot(), 1);
        std::set<std::string> names;
        for (Player* computer : {first, second}) {
            EXPECT_TRUE(computer->isComputer());
            // The stored name of a computer player is only his number; getName(true) turns it into
            // the text shown, such as "Computer 5".
            unsigned int number = nuvra::core::toUnsignedInt(computer->getName(false));
            EXPECT_LE(number, 56u);
            EXPECT_EQ(computer->getName(true), "Computer " + computer->getName(false));
            names.insert(computer->getName(false));
        }
        EXPECT_EQ(names.size(), 2u);
    }
}

TEST_F(WorldPlayersTest, ComputerNamesAvoidTheNamesPresent) {
    World& world = getWorld();
    // All eight ids are taken by players named "0" to "7", which leaves 8 to 56 for a computer
    // name.
    for (unsigned int id = 0; id < 8; ++id) {
        world.createPlayer(id, nuvra::core::toString(id), -1);
    }
    for (unsigned int seed = 1; seed <= 30; ++seed) {
        nuvra::core::seedRandom(seed);
        unsigned int number = nuvra::core::toUnsignedInt(world.createComputerName());
        EXPECT_GE(number, 8u);
        EXPECT_LE(number, 56u);
    }
}

TEST_F(WorldPlayersTest, ReplacingAPlayerMovesHimToAnotherId) {
    World& world = getWorld();
    Player* ann = world.createPlayer(0, "Ann", -1);
    Player* bob = world.createPlayer(1, "Bob", -1);
    // Bob grants Ann a cease-fire and radar, while Ann grants only the cease-fire. An alliance
    // needs the cease-fire from both sides.
    bob->addCeasedFire(ann);
    bob->addSharedRadar(ann);
    ann->addCeasedFire(bob);

    // The exception is caught by hand because its message is checked too. Ids run from 0 to 7, so
    // 8 is the first invalid one, both as destination and as source.
    try {
        world.replacePlayer(0, 8);
        FAIL() << "no exception";
    } catch (const nuvra::core::Exception& exception) {
        EXPECT_NE(std::string(exception.what()).find("Invalid toPlayerID."), std::string::npos);
    }
    EXPECT_THROW(world.replacePlayer(8, 0), nuvra::core::Exception);
    // The refused calls must leave both players where they were.
    EXPECT_EQ(world.getPlayer(0), ann);
    EXPECT_EQ(world.getPlayer(1), bob);

    world.replacePlayer(0, 5);
    EXPECT_EQ(world.getPlayer(0), nullptr);
    EXPECT_EQ(world.getPlayer(5), ann);
    EXPECT_EQ(ann->getID(), 5u);
    // Bob's grants still reach Ann under her new id, so the relations have to follow a player when
    // he moves.
    EXPECT_TRUE(bob->isAlly(ann));
    EXPECT_TRUE(bob->sharesRadar(ann));

    // An occupied destination is not overwritten.
    world.replacePlayer(5, 1);
    // The call returns without an exception and both players keep their ids.
    EXPECT_EQ(world.getPlayer(5), ann);
    EXPECT_EQ(world.getPlayer(1), bob);
}

TEST_F(WorldPlayersTest, RemovingAPlayerRemovesEverythingOfHis) {
    World& world = getWorld();
    fillGrid();
    Player* ann = world.createPlayer(0, "Ann", -1);
    Player* bob = world.createPlayer(1, "Bob", -1);
    world.setLocalPlayerID(0);
    bob->addCeasedFire(ann);
    bob->addSharedRadar(ann);
    Territory* territory = territoryAt(4, 4);
    placeUnit(0, bob, territory);
    Unit* annUnit = placeUnit(1, ann, territory);
    placeUnit(0, bob, territoryAt(5, 5));
    // Ann's unit of type 1 stands against Bob's of type 0 and makes her the owner. With her unit
    // gone the territory must pass to Bob.
    territory->updateOwner();
    ASSERT_EQ(territory->getOwner(), ann);
    // Ann has one operation in hand and one placed on the map, with the ids 0 and 1. Removing her
    // must find both, although the first belongs to no territory.
    Operation* held = world.createOperation(2, ann, nullptr);
    ann->addOperation(held);
    Operation* placed = world.createOperation(0, ann, territory);
    ann->addOperation(placed);
    territory->addOperation(placed, false, nullptr);
    Operation* bobs = world.createOperation(1, bob, nullptr);
    world.getEvents().push_back(WorldEvent(6, ann, territory));
    world.getEvents().push_back(WorldEvent(6, bob, territory));
    bob->setReady(true);
    // The id is read before the removal, since the unit must not be touched afterwards.
    unsigned int annUnitID = annUnit->getID();

    world.removePlayer(0);
    EXPECT_EQ(world.getPlayer(0), nullptr);
    EXPECT_EQ(world.getLocalPlayerID(), -1);
    // Bob had confirmed; a player leaving the lobby takes that back, just as a joining one does.
    EXPECT_FALSE(bob->isReady());
    EXPECT_TRUE(bob->getCeasedFire().empty());
    EXPECT_TRUE(bob->getSharedRadar().empty());
    ASSERT_EQ(world.getEvents().size(), 1u);
    EXPECT_EQ(world.getEvents().front().getPlayer(), bob);
    EXPECT_EQ(world.getUnit(annUnitID), nullptr);
    EXPECT_EQ(territory->getUnits().size(), 1u);
    EXPECT_EQ(territory->getOwner(), bob);
    EXPECT_TRUE(territory->getOperations().empty());
    EXPECT_EQ(world.getOperation(0), nullptr);
    EXPECT_EQ(world.getOperation(1), nullptr);
    EXPECT_EQ(world.getOperation(2), bobs);

    // His unit id is free at once, his operation ids only from the next turn on.
    EXPECT_EQ(world.createUnit(0, bob, territory)->getID(), annUnitID);
    // The ids 0 and 1 were Ann's and are held back, and 2 is Bob's, so 3 is the next one.
    EXPECT_EQ(world.createOperation(0, bob, nullptr)->getID(), 3u);

    // Removing a player a second time, or an id that was never in use, changes nothing.
    world.removePlayer(0);
    world.removePlayer(9);
    EXPECT_EQ(world.getPlayerCount(), 1u);
}

TEST_F(WorldPlayersTest, ARemovedOperationIdIsHeldBack) {
    World& world = getWorld();
    Player* player = world.createPlayer(0, "Ann", -1);
    for (unsigned int id = 0; id < 3; ++id) {
        EXPECT_EQ(world.createOperation(0, player, nullptr)->getID(), id);
    }
    world.removeOperation(1u);
    EXPECT_EQ(world.getOperation(1), nullptr);
    // The removed operation leaves an empty entry behind. The size stays 3, and the next operation
    // gets id 3 instead of the gap.
    EXPECT_EQ(world.getOperations().size(), 3u);
    EXPECT_EQ(world.createOperation(0, player, nullptr)->getID(), 3u);
    // This operation was not created by the World, so removing it must leave the four entries
    // alone.
    Operation stranger(9, 0, player, nullptr);
    world.removeOperation(&stranger);
    EXPECT_EQ(world.getOperations().size(), 4u);
}

TEST_F(WorldPlayersTest, UnitsRemovedWithTheirPlayerFreeTheirIdsAtOnce) {
    World& world = getWorld();
    fillGrid();
    Player* ann = world.createPlayer(0, "Ann", -1);
    Player* bob = world.createPlayer(1, "Bob", -1);
    placeUnit(0, bob, territoryAt(2, 2));
    placeUnit(0, ann, territoryAt(2, 2));
    placeUnit(0, bob, territoryAt(2, 2));
    // Ann's unit has id 1, between Bob's 0 and 2. The next unit fills that gap and the one after
    // it continues with 3.
    world.removeUnitsOf(ann);
    EXPECT_EQ(world.getUnit(1), nullptr);
    EXPECT_EQ(world.createUnit(2, bob, territoryAt(3, 3))->getID(), 1u);
    EXPECT_EQ(world.createUnit(2, bob, territoryAt(3, 3))->getID(), 3u);
}

TEST_F(WorldPlayersTest, SlotTypesActOnTheSeatedPlayers) {
    World& world = getWorld();
    setSlots({0, 2, 1, 0, 0, 0, 0, 0});
    Player* player = world.createPlayer(0, "Ann", 0);
    Player* watcher = world.createPlayer(1, "Sam", 1);
    Player* computer = world.createPlayer(2, "3", 2);
    // The slot type does not make a player created by hand a computer, so the test sets the player
    // type itself.
    computer->setType(1);
    EXPECT_TRUE(watcher->isSpectator());
    player->setState(1, 3);
    computer->setState(3, 3);

    // Defeat and victory both go back to 0, while the player in the spectator slot remains a
    // spectator.
    world.resetPlayers();
    EXPECT_EQ(player->getState(), 0u);
    EXPECT_TRUE(watcher->isSpectator());
    EXPECT_EQ(computer->getState(), 0u);

    // Slot 0 becomes a spectator slot with Ann already seated, and applySpectatorSlots then
    // changes her state to match.
    world.setSlot(0, 2);
    world.applySpectatorSlots();
    EXPECT_TRUE(player->isSpectator());
    EXPECT_FALSE(computer->isSpectator());

    world.setTurn(4);
    // The new state is recorded with the current turn, which is why 4 is the defeat turn asked for
    // next. Spectators are passed over.
    world.setPlayerStates(1);
    EXPECT_TRUE(computer->isDefeatTurn(4));
    EXPECT_TRUE(player->isSpectator());
}

TEST_F(WorldPlayersTest, ComputerPlayersAllyWithEachOther) {
    World& world = getWorld();
    Player* human = world.createPlayer(0, "Ann", -1);
    Player* first = world.createPlayer(6, "1", -1);
    Player* second = world.createPlayer(7, "2", -1);
    first->setType(1);
    second->setType(1);
    // Each computer player grants cease-fire and radar to the other ones, but not to himself and
    // not to the human.
    world.allyComputerPlayers();
    EXPECT_TRUE(first->isAlly(second));
    EXPECT_TRUE(first->isRadarPartner(second));
    EXPECT_FALSE(first->hasCeasedFire(first));
    EXPECT_FALSE(first->hasCeasedFire(human));

    // The grants go one way only: the computer players cease fire on Ann, but she has not
    // answered, so they are no allies yet.
    world.allyComputerPlayersWith(0);
    EXPECT_TRUE(first->hasCeasedFire(human));
    EXPECT_TRUE(second->sharesRadar(human));
    EXPECT_FALSE(first->isAlly(human));
}

TEST_F(WorldPlayersTest, CountsAndOutcomes) {
    World& world = getWorld();
    Player* admin = world.createPlayer(0, "Ann", -1);
    Player* human = world.createPlayer(1, "Bob", -1);
    Player* computer = world.createPlayer(2, "5", -1);
    Player* watcher = world.createPlayer(3, "Sam", -1);
    admin->setType(0);
    computer->setType(1);
    watcher->setState(2, 0);
    admin->setEmpire(2);
    watcher->setEmpire(4);

    EXPECT_EQ(world.getPlayerCount(), 4u);
    // Active players exclude the spectator Sam. The human count leaves out Sam and the computer
    // player, which makes 2, while the count without computers includes Sam and makes 3.
    EXPECT_EQ(world.getActivePlayerCount(), 3u);
    EXPECT_EQ(world.getHumanPlayerCount(), 2u);
    EXPECT_EQ(world.getNonComputerPlayerCount(), 3u);
    EXPECT_EQ(world.getSpectatorCount(), 1u);
    EXPECT_TRUE(world.hasAdministrator());
    // Ann's empire 2 is taken. Empire 4 stays available because only a spectator has it, and 9 is
    // refused although no player was given it here.
    EXPECT_FALSE(world.isEmpireAvailable(2));
    EXPECT_FALSE(world.isEmpireAvailable(9));
    EXPECT_TRUE(world.isEmpireAvailable(4));
    EXPECT_TRUE(world.isEmpireAvailable(13));
    // With the ids 0 to 3 in use, the search from below finds 4 and the one from above finds 7.
    EXPECT_EQ(world.getFirstFreePlayerID(), 4);
    EXPECT_EQ(world.getLastFreePlayerID(), 7);
    EXPECT_EQ(world.getPlayerNames(true), (std::vector<std::string>{"Ann", "Bob", "Computer 5", "Sam"}));
    // The lookup goes by the name shown, so the computer player is found as "Computer 5" and not
    // by his stored name "5".
    EXPECT_EQ(world.getPlayerByName("Computer 5"), computer);
    EXPECT_EQ(world.getPlayerIDByName("5"), -1);
    EXPECT_EQ(world.getPlayerIDByName("Sam"), 3);

    EXPECT_FALSE(world.isGameOver());
    // Both humans are defeated while the computer player still plays, which separates the check
    // for humans from the one for all players.
    admin->setState(1, 3);
    human->setState(1, 3);
    EXPECT_TRUE(world.areAllHumanPlayersDefeated());
    EXPECT_FALSE(world.areAllPlayersDefeated());
    computer->setState(3, 3);
    EXPECT_TRUE(world.hasVictor());
    EXPECT_TRUE(world.haveOnlyComputersWon());
    EXPECT_TRUE(world.isGameOver());
    // The only victor is now defeated as well. A game with nobody left counts as over too.
    computer->setState(1, 4);
    EXPECT_TRUE(world.areAllPlayersDefeated());
    EXPECT_TRUE(world.isGameOver());
}

TEST_F(WorldPlayersTest, AlliedListsAreJudgedAgainstTheirFirstEntry) {
    World& world = getWorld();
    Player* ann = world.createPlayer(0, "Ann", -1);
    Player* bob = world.createPlayer(1, "Bob", -1);
    Player* cid = world.createPlayer(2, "Cid", -1);
    ann->addCeasedFire(bob);
    bob->addCeasedFire(ann);
    // An empty list is not allied, a single player is, and null entries are skipped.
    EXPECT_FALSE(world.areAllAllied({}));
    EXPECT_TRUE(world.areAllAllied({ann}));
    EXPECT_TRUE(world.areAllAllied({ann, nullptr, bob}));
    // Cid has no cease-fire with Ann, the first entry, and so spoils the result for the whole
    // list.
    EXPECT_FALSE(world.areAllAllied({ann, bob, cid}));
}

TEST_F(WorldPlayersTest, ReadinessOfSpectatorsAndDefeatedPlayers) {
    World& world = getWorld();
    Player* playing = world.createPlayer(0, "Ann", -1);
    Player* defeated = world.createPlayer(1, "Bob", -1);
    Player* watcher = world.createPlayer(2, "Sam", -1);
    Player* computer = world.createPlayer(3, "4", -1);
    computer->setType(1);
    defeated->setState(1, 2);
    watcher->setState(2, 2);

    // With false, only Ann and the computer player lose their readiness. Bob is defeated and Sam
    // watches, so both stay ready while a human still plays.
    world.setAllReady(false);
    EXPECT_FALSE(playing->isReady());
    EXPECT_TRUE(defeated->isReady());
    EXPECT_TRUE(watcher->isReady());
    EXPECT_FALSE(computer->isReady());

    // With every human defeated, the defeated follow the given value.
    playing->setState(1, 3);
    // The computer player is still in the game but does not count as a human, so the condition for
    // the defeated is met. The spectator stays ready even now.
    world.setAllReady(false);
    EXPECT_FALSE(playing->isReady());
    EXPECT_FALSE(defeated->isReady());
    EXPECT_TRUE(watcher->isReady());
}

}  // namespace
}  // namespace veltrane::shared::world::test
