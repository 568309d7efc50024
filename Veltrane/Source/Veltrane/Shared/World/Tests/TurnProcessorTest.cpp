/*
 * Runs World::processTurn on small hand-built worlds and checks what it leaves behind: positions
 * and states of units, ids held back, events told to each player, shares and sight. A test first
 * calls buildWorld, which clears the world, then joins players and places units and operations,
 * and only then processes the turn. The numbers in the event and state checks are the raw codes
 * the world uses. A second fixture plays a generated game twice from one seed with random orders
 * and compares the two turn by turn, so a result that depends on anything but the seed shows up as
 * a difference.
 */
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "Nuvra/Core/Random.h"
#include "TurnFixture.h"
#include "Veltrane/Shared/World/WorldGenerator.h"

namespace veltrane::shared::world::test {
namespace {

class TurnProcessorTest : public TurnFixture {
protected:
    // True as soon as one event of the type went to the player, however many others there were;
    // tests that care about the exact list compare eventTypesOf instead.
    static bool told(const Player* player, int type) {
        std::vector<int> types = eventTypesOf(player);
        return std::find(types.begin(), types.end(), type) != types.end();
    }
};

// Unit ids 0 to 4 are taken in order, and the one destroyed is 2. It is still found after the
// first turn, gone but held after the second, and given out again after the third. The operation
// id runs one turn ahead, since a used operation disappears in the turn it takes effect.
TEST_F(TurnProcessorTest, IdsOfDestroyedUnitsAndUsedOperationsAreHeldForOneTurn) {
    buildWorld({Plain, Plain}, {{0, 1}});
    World& world = getWorld();
    Player* ann = join(0);
    placeUnit(Trooper, ann, at(0));
    placeUnit(Trooper, ann, at(0));
    // Placed third so that its id lies in the middle: a reused id is then 2, while a fresh one
    // follows the highest.
    Unit* doomed = placeUnit(Trooper, ann, at(1));
    placeUnit(Trooper, ann, at(0));
    placeUnit(Trooper, ann, at(0));
    Operation* explosion = placeOperation(Explosion, ann, at(1));
    ASSERT_EQ(doomed->getID(), 2u);
    ASSERT_EQ(explosion->getID(), 0u);

    world.processTurn();
    EXPECT_EQ(world.getUnit(2), doomed);
    EXPECT_EQ(doomed->getState(), 5u);
    EXPECT_EQ(world.getOperation(0), nullptr);
    // Within the turn of the explosion its operation id is held back.
    Operation* early = world.createOperation(Satellite, ann, nullptr);
    ann->addOperation(early);
    EXPECT_EQ(early->getID(), 1u);

    world.processTurn();
    EXPECT_EQ(world.getUnit(2), nullptr);
    EXPECT_EQ(at(1)->getUnits().size(), 0u);
    // The unit is gone but its id is not yet free, so the new trooper gets 5, the first id after 0
    // to 4.
    EXPECT_EQ(placeUnit(Trooper, ann, at(0))->getID(), 5u);
    EXPECT_EQ(world.createOperation(Satellite, ann, nullptr)->getID(), 0u);

    world.processTurn();
    // Id 5 is in use by now, so getting 2 rather than 6 shows that a freed gap is filled before
    // the list grows.
    EXPECT_EQ(placeUnit(Trooper, ann, at(0))->getID(), 2u);
}

TEST_F(TurnProcessorTest, AnExplosionKillsEverythingAndTellsWhoeverIsConcerned) {
    // The target is far from everybody's sight.
    buildWorld({Plain, Plain, Plain}, {{0, 1}});
    Player* owner = join(0);
    Player* victim = join(1);
    Player* partner = join(2);
    Player* partnersPartner = join(3);
    Player* stranger = join(4);
    Player* spectator = joinSpectator(5);
    // The two calls form a chain from victim to partner to the partner's partner, who shares
    // nothing with the victim directly and yet must learn of the losses.
    shareRadar(victim, partner);
    shareRadar(partner, partnersPartner);
    Unit* own = placeUnit(Trooper, owner, at(2));
    Unit* tank = placeUnit(Tank, victim, at(2));
    Unit* bomber = placeUnit(Bomber, victim, at(2));
    placeUnit(Trooper, stranger, at(0));
    // Keeps the id rather than the pointer, because the operation is used up during the turn and
    // can only be asked for by id afterwards.
    unsigned int explosion = placeOperation(Explosion, owner, at(2))->getID();

    getWorld().processTurn();
    for (const Unit* unit : {own, tank, bomber}) {
        EXPECT_FALSE(unit->isActive());
    }
    EXPECT_EQ(getWorld().getOperation(explosion), nullptr);
    EXPECT_TRUE(owner->getOperations().empty());
    EXPECT_TRUE(at(2)->getOperations().empty());
    // The counters are indexed by type, for operations as well as for units, so the explosion is
    // the middle entry here.
    EXPECT_EQ(owner->getUsedOperations(), (std::vector<unsigned int>{0, 1, 0}));
    EXPECT_EQ(owner->getLostUnits(), (std::vector<unsigned int>{1, 0, 0}));
    EXPECT_EQ(victim->getLostUnits(), (std::vector<unsigned int>{0, 1, 1}));

    // Casualties are a table of player id by unit type, with eight rows of three: the owner's
    // trooper goes to row 0 and the victim's two units to row 1.
    WorldEvent::Casualties losses = noCasualties();
    losses[0][Trooper] = 1;
    losses[1][Tank] = 1;
    losses[1][Bomber] = 1;
    std::vector<WorldEvent> detected = eventsOfType(3);
    // One event for each of the six players, the stranger included.
    ASSERT_EQ(detected.size(), 6u);
    for (WorldEvent& event : detected) {
        // Everyone learns where the explosion was, but the stranger, who has neither a unit there
        // nor shared radar, gets an empty table of losses. Inside this loop the name hides the
        // helper function.
        bool told = event.getPlayer() != stranger;
        EXPECT_EQ(event.getCasualties(), told ? losses : noCasualties()) << event.getPlayer()->getID();
        EXPECT_EQ(event.getTerritory(), at(2));
    }
    EXPECT_EQ(eventTypesOf(spectator), std::vector<int>{3});
    EXPECT_TRUE(told(partnersPartner, 3));
    // Has to stay last, since isPaused turns the territory into a settlement and puts another unit
    // on it.
    EXPECT_TRUE(isPaused(at(2), stranger));
}

// The destroyed tank stays in the world for the rest of the turn, so the second explosion meets it
// again. Both the player's counter and the event must still say one tank, not two.
TEST_F(TurnProcessorTest, ASecondExplosionOnTheSameTerritoryCountsNoLossTwice) {
    buildWorld({Plain, Plain}, {{0, 1}});
    Player* owner = join(0);
    Player* victim = join(1);
    placeUnit(Tank, victim, at(1));
    placeOperation(Explosion, owner, at(1));
    placeOperation(Explosion, owner, at(1));

    getWorld().processTurn();
    EXPECT_EQ(victim->getLostUnits(), (std::vector<unsigned int>{0, 1, 0}));
    WorldEvent::Casualties once = noCasualties();
    once[1][Tank] = 1;
    std::vector<WorldEvent> detected = eventsOfType(3);
    ASSERT_FALSE(detected.empty());
    EXPECT_EQ(detected.front().getCasualties(), once);
}

TEST_F(TurnProcessorTest, UnitsMoveAsFarAsTheirRangeAllows) {
    // A line of land broken by a lake: 0 - 1 - 2 - 3 - lake - 5.
    buildWorld({Plain, Plain, Plain, Plain, Lake, Plain}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}});
    World& world = getWorld();
    Player* ann = join(0);
    Player* bob = join(1);
    // This settlement lies next to territory 2, where the bomber ends its flight, and Ann's
    // trooper reaches it in the same turn; a bomber with no friendly settlement near it crashes.
    settle(at(1), 1);
    settle(at(5), 1);
    Unit* bomber = send(Bomber, ann, at(0), at(2));
    Unit* trooper = send(Trooper, ann, at(0), at(2));
    // The only way from 3 to 5 leads over the lake at 4, which a trooper cannot cross.
    Unit* stranded = send(Trooper, ann, at(3), at(5));
    Unit* guard = placeUnit(Tank, bob, at(5));

    world.processTurn();
    struct Expectation {
        std::string name;
        const Unit* unit;
        Territory* territory;
        Territory* last;
        Territory* target;
        unsigned int state;
    };
    // The trooper keeps 2 as its target because it is only halfway there, while the stranded one
    // has its target set back to where it stands. The states tell the cases apart: 2 for a unit
    // that moved, 0 for a dropped order and 4 for a unit that had none.
    const Expectation afterOneTurn[] = {
        {"a bomber flies two steps", bomber, at(2), at(0), at(2), 2},
        {"a trooper walks one", trooper, at(1), at(0), at(2), 2},
        {"out of reach the order is dropped", stranded, at(3), at(3), at(3), 0},
        {"without an order a unit stays", guard, at(5), at(5), at(5), 4},
    };
    for (const Expectation& e : afterOneTurn) {
        EXPECT_EQ(e.unit->getTerritory(), e.territory) << e.name;
        EXPECT_EQ(e.unit->getLastTerritory(), e.last) << e.name;
        EXPECT_EQ(e.unit->getTargetTerritory(), e.target) << e.name;
        EXPECT_EQ(e.unit->getState(), e.state) << e.name;
        // The unit's own territory and the territory's list of units have to agree, and a move
        // must not enter the unit twice.
        EXPECT_EQ(std::count(e.territory->getUnits().begin(), e.territory->getUnits().end(), e.unit), 1)
            << e.name;
    }
    EXPECT_TRUE(at(0)->getUnits().empty());

    world.processTurn();
    EXPECT_EQ(trooper->getTerritory(), at(2));
    EXPECT_EQ(trooper->getState(), 2u);
    // Its order was dropped a turn ago, so it now counts as a unit without one and changes from 0
    // to 4.
    EXPECT_EQ(stranded->getState(), 4u);
}

TEST_F(TurnProcessorTest, DropPodsLandTroopersThenTanksAndSatellitesGiveSight) {
    buildWorld({Plain, Plain, Plain, Plain}, {{0, 1}, {2, 3}});
    World& world = getWorld();
    Player* ann = join(0);
    placeOperation(DropPod, ann, at(0));
    // Territory 3 is linked to 2, yet 2 is missing from the expected sight below: a satellite
    // shows its own territory and not the neighbours.
    placeOperation(Satellite, ann, at(3));

    world.processTurn();
    std::vector<unsigned int> types;
    for (const Unit* unit : world.getUnits()) {
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->getOwner(), ann);
        EXPECT_EQ(unit->getTerritory(), at(0));
        EXPECT_EQ(unit->getState(), 0u);
        types.push_back(unit->getType());
    }
    // The list runs in order of ids, so this also fixes the order of landing: four troopers first,
    // then two tanks.
    EXPECT_EQ(types, (std::vector<unsigned int>{0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(at(0)->getUnits().size(), 6u);
    EXPECT_EQ(ann->getReceivedUnits(), (std::vector<unsigned int>{4, 2, 0}));
    EXPECT_EQ(ann->getUsedOperations(), (std::vector<unsigned int>{1, 0, 1}));
    EXPECT_TRUE(ann->getOperations().empty());
    ASSERT_EQ(eventsOfType(2).size(), 1u);
    EXPECT_EQ(eventsOfType(2).front().getTerritory(), at(0));
    ASSERT_EQ(eventsOfType(4).size(), 1u);
    EXPECT_EQ(eventsOfType(4).front().getTerritory(), at(3));
    // The landed units see their territory and its neighbour; the satellite
    // alone shows the far territory.
    EXPECT_EQ(ann->getVisibleTerritories(), (World::TerritorySet{at(0), at(1), at(3)}));
}

// A settlement helps the bomber only if the ceasefire goes both ways; either half alone leaves it
// to crash.
TEST_F(TurnProcessorTest, BombersCrashWithoutASettlementOfAnAllyNearby) {
    struct Case {
        std::string name;
        bool pilotCeasesFire;
        bool hostCeasesFire;
        bool crashes;
    };
    const Case cases[] = {
        {"mutual allies", true, true, false},
        {"only the pilot's side ceased fire", true, false, true},
        {"only the host's side ceased fire", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bomber's owner holds nothing; the host's city lies next to it.
        buildWorld({Plain, Plain, Plain}, {{0, 1}, {1, 2}});
        Player* pilot = join(0);
        Player* host = join(1);
        settle(at(0), 1);
        // The trooper makes the host the holder of the settlement. The bomber stands one territory
        // away, so no battle between the two can be the cause of its loss.
        placeUnit(Trooper, host, at(0));
        // Set one side at a time instead of with ally, which would always set both.
        if (c.pilotCeasesFire) {
            pilot->addCeasedFire(host);
        }
        if (c.hostCeasesFire) {
            host->addCeasedFire(pilot);
        }
        Unit* bomber = placeUnit(Bomber, pilot, at(1));

        getWorld().processTurn();
        EXPECT_EQ(bomber->isActive(), !c.crashes);
        EXPECT_EQ(pilot->getLostUnits()[Bomber], c.crashes ? 1u : 0u);
        std::vector<WorldEvent> crashes = eventsOfType(13);
        // Stops the test if the number is wrong, since front below needs an event to look at.
        ASSERT_EQ(crashes.size(), c.crashes ? 1u : 0u);
        if (c.crashes) {
            WorldEvent::Casualties lost = noCasualties();
            lost[0][Bomber] = 1;
            EXPECT_EQ(crashes.front().getPlayer(), pilot);
            EXPECT_EQ(crashes.front().getTerritory(), at(1));
            EXPECT_EQ(crashes.front().getCasualties(), lost);
            // Its only unit there is gone, and with it the hold on the territory.
            EXPECT_EQ(pilot->getOccupiedTerritories().count(at(1)), 0u);
            EXPECT_EQ(at(1)->getOwner(), nullptr);
        }
    }
}

TEST_F(TurnProcessorTest, OnlyThoseWhoSeeABattleHearOfIt) {
    // The battle is fought on a mountain, which its neighbours cannot look onto.
    buildWorld({Plain, Mountain, Plain, Plain, Plain}, {{0, 1}, {1, 2}});
    Player* ann = join(0);
    Player* bob = join(1);
    Player* belowTheMountain = join(2);
    Player* faraway = join(3);
    Player* annsRadarPartner = join(4);
    Player* spectator = joinSpectator(5);
    // The partner stands on a territory without links, so shared radar is the only way the battle
    // can reach them.
    shareRadar(ann, annsRadarPartner);
    placeUnit(Tank, ann, at(1));
    placeUnit(Trooper, bob, at(1));
    placeUnit(Trooper, belowTheMountain, at(0));
    placeUnit(Trooper, faraway, at(3));
    placeUnit(Trooper, annsRadarPartner, at(4));

    getWorld().processTurn();
    // The two who fight get events of their own, 6 and 10, while those who only watch get a 12.
    EXPECT_TRUE(told(ann, 6));
    EXPECT_TRUE(told(bob, 10));
    EXPECT_EQ(eventTypesOf(annsRadarPartner), std::vector<int>{12});
    EXPECT_EQ(eventTypesOf(spectator), std::vector<int>{12});
    // This trooper stands right beside the mountain and still hears nothing, because being a
    // neighbour gives no sight of it.
    EXPECT_TRUE(eventTypesOf(belowTheMountain).empty());
    EXPECT_TRUE(eventTypesOf(faraway).empty());
    EXPECT_EQ(ann->getVisibleTerritories().count(at(1)), 1u);
    EXPECT_EQ(bob->getVisibleTerritories().count(at(1)), 1u);
    EXPECT_TRUE(isPaused(at(1), ann));
}

// The settlements are worth 2 + 1 + 1 = 4 points. Ann's 2 make 50 percent and Bob's 1 makes 25, so
// their alliance has 75; Cid has no ally, and his alliance share is just his own 25.
TEST_F(TurnProcessorTest, SharesCountSettlementPointsAndAddUpOverTheTurns) {
    buildWorld({Plain, Plain, Plain, Plain}, {{0, 1}, {1, 2}, {2, 3}});
    World& world = getWorld();
    Player* ann = join(0);
    Player* bob = join(1);
    Player* cid = join(2);
    ally(ann, bob);
    settle(at(0), 2);
    settle(at(1), 1);
    settle(at(3), 1);
    // A settlement counts for the player who holds it, so each one needs a unit on it before the
    // turn is processed.
    placeUnit(Trooper, ann, at(0));
    placeUnit(Trooper, bob, at(1));
    placeUnit(Trooper, cid, at(3));

    world.processTurn();
    EXPECT_FLOAT_EQ(ann->getShare(), 50);
    EXPECT_FLOAT_EQ(bob->getShare(), 25);
    EXPECT_FLOAT_EQ(ann->getAllianceShare(), 75);
    EXPECT_FLOAT_EQ(cid->getAllianceShare(), 25);
    EXPECT_FLOAT_EQ(cid->getTotalShare(), 25);
    EXPECT_EQ(world.getTurn(), 2u);
}

TEST_F(TurnProcessorTest, EventsAreSortedAndEveryoneMustActAgain) {
    buildWorld({Plain, Plain, Plain}, {{0, 1}});
    World& world = getWorld();
    Player* ann = join(0);
    Player* bob = join(1);
    Player* spectator = joinSpectator(2);
    // Overrides the long countdowns that join sets. The first one has run out, which brings the
    // single event of type 16 expected below.
    ann->setOperationCountdowns({0, 1000, 1000});
    placeUnit(Trooper, ann, at(2));
    // The explosion is told before the landing, and the sort turns them round.
    placeOperation(Explosion, ann, at(1));
    placeOperation(DropPod, bob, at(0));
    // Everybody starts out ready, so a player who is not ready afterwards was reset by the turn
    // itself.
    for (Player* player : {ann, bob, spectator}) {
        player->setReady(true);
    }

    world.processTurn();
    std::vector<int> types;
    for (const WorldEvent& event : world.getEvents()) {
        types.push_back(event.getType());
    }
    // The landing comes first although the explosion was told before it. The three events of type
    // 3 are one for each player, the spectator included.
    EXPECT_EQ(types, (std::vector<int>{2, 3, 3, 3, 16}));
    EXPECT_FALSE(ann->isReady());
    EXPECT_FALSE(bob->isReady());
    // A spectator has no orders to give, so the next turn need not wait for one.
    EXPECT_TRUE(spectator->isReady());
}

using UnitRecord = std::tuple<unsigned int, unsigned int, unsigned int, int, int>;
using EventRecord = std::tuple<int, int, int, WorldEvent::Casualties>;

// What one turn left behind, in a form that can be compared between two games. Units, players and
// territories are recorded by id or index, because each game creates its own objects and their
// addresses would differ.
struct Snapshot {
    std::vector<UnitRecord> units;
    std::vector<EventRecord> events;
    std::vector<unsigned int> states;

    // Vectors compare element by element, so a different order of units or events counts as a
    // difference too.
    bool operator==(const Snapshot& other) const {
        return units == other.units && events == other.events && states == other.states;
    }
};

class TurnReproductionTest : public TurnFixture {
protected:
    // A scripted opponent for every player: each turn it sends every unit
    // somewhere nearby and drops every held operation on some territory, all
    // drawn from the engine's generator.
    static void giveRandomOrders() {
        World& world = getWorld();
        std::vector<Territory*>& territories = world.getTerritories();
        for (Unit* unit : world.getUnits()) {
            if (unit != nullptr && unit->isActive()) {
                std::vector<Territory*> near = unit->getTerritory()->getTerritoriesWithin(3);
                // An empty list would make the size minus one wrap round to a huge number, and the
                // index drawn from it would lie outside the list.
                if (!near.empty()) {
                    unit->setTargetTerritory(
                        near[nuvra::core::getRandomInteger(static_cast<unsigned int>(near.size() - 1))]);
                }
            }
        }
        for (Player* player : world.getPlayers()) {
            if (player == nullptr) {
                continue;
            }
            for (Operation* operation : player->getOperations()) {
                // Drawn before the checks below, so each operation uses one number whether or not
                // it can be placed. One that is refused stays in hand and gets another try next
                // turn.
                Territory* target = territories[nuvra::core::getRandomInteger(
                    static_cast<unsigned int>(territories.size() - 1))];
                if (operation->getTerritory() == nullptr && !target->isEdge() &&
                    operation->canTarget(target)) {
                    // Both sides have to be told: the operation knows its territory, and the
                    // territory lists the operation.
                    operation->setTerritory(target);
                    target->addOperation(operation, false, nullptr);
                }
            }
        }
    }

    static Snapshot takeSnapshot() {
        World& world = getWorld();
        Snapshot snapshot;
        for (const Unit* unit : world.getUnits()) {
            // The list has empty places where destroyed units were removed and their ids are not
            // in use again.
            if (unit != nullptr) {
                snapshot.units.emplace_back(unit->getID(), unit->getType(), unit->getState(),
                                            world.getTerritoryIndex(unit->getTerritory()),
                                            world.getPlayerIndex(unit->getOwner()));
            }
        }
        for (WorldEvent& event : world.getEvents()) {
            snapshot.events.emplace_back(event.getType(), world.getPlayerIndex(event.getPlayer()),
                                         world.getTerritoryIndex(event.getTerritory()),
                                         event.getCasualties());
        }
        for (const Player* player : world.getPlayers()) {
            if (player != nullptr) {
                snapshot.states.push_back(player->getState());
            }
        }
        return snapshot;
    }

    // A generated world from a fixed seed, played for a number of turns.
    static std::vector<Snapshot> play(unsigned int turns) {
        World& world = getWorld();
        // Keeps the players, unlike the clear in buildWorld: the four created by the test are
        // needed on the very next line.
        world.clear(true);
        ally(world.getPlayer(0), world.getPlayer(1));
        world.setSeed(4242);
        world.setSize(0);
        world.resolveSettings();
        world.createGrid();
        world.linkNeighbours();
        WorldGenerator(world).generate();
        world.setTurn(1);
        world.createStartingOperations();
        std::vector<Snapshot> snapshots;
        for (unsigned int turn = 0; turn < turns; ++turn) {
            giveRandomOrders();
            world.processTurn();
            // Taken after each turn rather than once at the end, so a failure names the first turn
            // in which the games part.
            snapshots.push_back(takeSnapshot());
        }
        return snapshots;
    }
};

TEST_F(TurnReproductionTest, TheSeedReproducesAGame) {
    for (unsigned int id = 0; id < 4; ++id) {
        getWorld().createPlayer(id, "Player" + nuvra::core::toString(id), -1);
    }
    std::vector<Snapshot> first = play(20);
    // Played in the same world object as the first game, so anything that clear leaves behind
    // would also show as a difference.
    std::vector<Snapshot> second = play(20);
    // The loop indexes both lists with one counter, so their lengths have to match before it
    // starts.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t turn = 0; turn < first.size(); ++turn) {
        EXPECT_TRUE(first[turn] == second[turn]) << "turn " << turn;
    }
    // Something happened: units were landed and events were told.
    EXPECT_FALSE(first.back().units.empty());
    // Two games in which nothing happens would be equal as well, so at least one battle must have
    // been fought in the first.
    bool fought = false;
    for (const Snapshot& snapshot : first) {
        for (const EventRecord& event : snapshot.events) {
            fought = fought || WorldEvent::isBattle(std::get<0>(event));
        }
    }
    EXPECT_TRUE(fought);
}

}  // namespace
}  // namespace veltrane::shared::world::test
