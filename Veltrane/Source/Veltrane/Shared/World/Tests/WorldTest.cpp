/*
 * Checks the world's settings, slots, grid, lookups and clearing through its public methods.
 * Setters store a choice, applyRuleSet may overwrite choices with a preset, and resolveSettings
 * turns them into the concrete values and the grid size; getters taking a flag return the choice
 * for false and the resolved value for true. saveSettings and loadSettings carry the choices
 * through the string store. Loops within a test keep using one world, so a row must set up
 * whatever an earlier row may have changed.
 */
#include <functional>
#include <set>

#include "Nuvra/Core/Random.h"
#include "Veltrane/Shared/World/World.h"
#include "WorldFixture.h"

namespace veltrane::shared::world::test {
namespace {

using nuvra::core::Vector;

// GoogleTest creates a new fixture object for each TEST_F, so members of the fixture do not carry
// over from one test to the next.
class WorldTest : public WorldFixture {};

TEST_F(WorldTest, FreshWorldIsAnEmptyLobby) {
    World& world = getWorld();
    EXPECT_EQ(world.getDimensions(), Vector(12, 12, 0, 1));
    EXPECT_EQ(world.getPlayers(), std::vector<Player*>(8, nullptr));
    EXPECT_EQ(world.getSlots(), std::vector<unsigned int>(8, 0));
    EXPECT_EQ(world.getTurn(), 0u);
    EXPECT_EQ(world.getRuleSet(), 3u);
    // Zero means no limit, both for the number of turns and for the turn duration below.
    EXPECT_EQ(world.getMaxTurnCount(), 0u);
    EXPECT_EQ(world.getTurnDuration(), 0u);
    EXPECT_EQ(world.getCivilization(), 1u);
    EXPECT_EQ(world.getClimate(false), 1u);
    EXPECT_EQ(world.getSize(false), 1u);
    EXPECT_TRUE(world.getDynamicAlliances());
    EXPECT_FALSE(world.getPublicSpectatorChat());
    // Ids start at 0, so -1 is what says that there is no local player.
    EXPECT_EQ(world.getLocalPlayerID(), -1);
    EXPECT_EQ(world.getLocalPlayer(), nullptr);
    EXPECT_FALSE(world.hasTerritories());
    EXPECT_TRUE(world.getEvents().empty());
}

TEST_F(WorldTest, SettersReduceOutOfRangeValues) {
    struct Case {
        const char* setter;
        std::function<void(World&)> set;
        std::function<unsigned int(const World&)> get;
        unsigned int expected;
    };
    // The expected values are remainders, not clamped maxima: with six turn choices 7 becomes 1,
    // with six sizes 11 becomes 5, and with four climates 6 becomes 2. The turn time limit is the
    // exception and keeps its 6.
    const Case cases[] = {
        {"setMaxTurns(7)", [](World& w) { w.setMaxTurns(7); }, [](const World& w) { return w.getMaxTurns(); },
         1},
        {"setClimate(6)", [](World& w) { w.setClimate(6); },
         [](const World& w) { return w.getClimate(false); }, 2},
        {"setSize(11)", [](World& w) { w.setSize(11); }, [](const World& w) { return w.getSize(false); }, 5},
        {"setRuleSet(6)", [](World& w) { w.setRuleSet(6); }, [](const World& w) { return w.getRuleSet(); },
         2},
        {"setCivilization(5)", [](World& w) { w.setCivilization(5); },
         [](const World& w) { return w.getCivilization(); }, 2},
        {"setInvasionForce(4)", [](World& w) { w.setInvasionForce(4); },
         [](const World& w) { return w.getInvasionForce(); }, 1},
        {"setLakeDensity(7)", [](World& w) { w.setLakeDensity(7); },
         [](const World& w) { return w.getLakeDensity(false); }, 3},
        {"setMountainDensity(9)", [](World& w) { w.setMountainDensity(9); },
         [](const World& w) { return w.getMountainDensity(false); }, 1},
        {"setTurnTimeLimit(6)", [](World& w) { w.setTurnTimeLimit(6); },
         [](const World& w) { return w.getTurnTimeLimit(); }, 6},
    };
    for (const Case& c : cases) {
        World& world = getWorld();
        c.set(world);
        EXPECT_EQ(c.get(world), c.expected) << c.setter;
    }
    // Only resolveSettings changes the resolved values and the grid.
    EXPECT_EQ(getWorld().getSize(true), 1u);
    EXPECT_EQ(getWorld().getDimensions(), Vector(12, 12, 0, 1));
}

TEST_F(WorldTest, TurnDurationDoublesPerStepAndNeverWrapsToNoLimit) {
    struct Case {
        unsigned int limit;
        unsigned int milliseconds;
    };
    // The duration is 30000 ms doubled once per step: step 3 gives 240000 and step 17 gives
    // 3932160000, the last that fits in 32 bits. From step 18 on it stays at the maximum. A plain
    // 32-bit shift by 31 would yield 0, which reads as no limit, and a shift by 32 or more is
    // undefined in C++. Step 5 alone deliberately means no limit.
    const Case cases[] = {
        {0, 30000},        {1, 60000},         {3, 240000},       {4, 480000},       {5, 0},
        {6, 1920000},      {17, 3932160000u},  {18, 4294967295u}, {31, 4294967295u}, {32, 4294967295u},
        {64, 4294967295u}, {255, 4294967295u},
    };
    for (const Case& c : cases) {
        getWorld().setTurnTimeLimit(c.limit);
        EXPECT_EQ(getWorld().getTurnDuration(), c.milliseconds) << c.limit;
    }
}

TEST_F(WorldTest, MaximumTurnCount) {
    // Choices 0 to 4 give 10 plus 5 per step, so choice 3 gives 25; choice 5 is the unlimited game
    // and gives 0.
    const unsigned int expected[] = {10, 15, 20, 25, 30, 0};
    for (unsigned int maxTurns = 0; maxTurns < 6; ++maxTurns) {
        getWorld().setMaxTurns(maxTurns);
        EXPECT_EQ(getWorld().getMaxTurnCount(), expected[maxTurns]) << maxTurns;
    }
}

TEST_F(WorldTest, PresetsOverwriteOnlyTheirOwnFields) {
    // Filled by position in the tables and in actual below, so a reordered or inserted field must
    // be changed in all of those places. Neighbouring fields share a type, and the compiler would
    // not notice a swap.
    struct Settings {
        unsigned int civilization, climate;
        bool dynamicAlliances;
        unsigned int invasionForce, lakeDensity, maxTurns, mountainDensity;
        bool publicSpectatorChat;
        unsigned int size, turnTimeLimit;
        bool operator==(const Settings& o) const {
            return civilization == o.civilization && climate == o.climate &&
                   dynamicAlliances == o.dynamicAlliances && invasionForce == o.invasionForce &&
                   lakeDensity == o.lakeDensity && maxTurns == o.maxTurns &&
                   mountainDensity == o.mountainDensity && publicSpectatorChat == o.publicSpectatorChat &&
                   size == o.size && turnTimeLimit == o.turnTimeLimit;
        }
    };
    // Chosen to differ from preset 0 in all ten fields, so a field that the preset failed to write
    // would show up.
    const Settings custom{2, 0, true, 0, 2, 4, 0, true, 0, 4};
    struct Case {
        unsigned int ruleSet;
        Settings expected;
    };
    // Against the custom values, preset 1 changes only maxTurns (4 to 2) and turnTimeLimit (4 to
    // 1). Preset 2 changes those two, to 2 and 3, and switches off dynamic alliances and public
    // spectator chat. Rule set 3 leaves everything as it was.
    const Case cases[] = {
        {0, {1, 3, false, 1, 3, 2, 3, false, 5, 3}},
        {1, {2, 0, true, 0, 2, 2, 0, true, 0, 1}},
        {2, {2, 0, false, 0, 2, 2, 0, false, 0, 3}},
        {3, custom},
    };
    for (const Case& c : cases) {
        World& world = getWorld();
        // All ten fields are written again for each row, because the preset of the previous row is
        // still in the world.
        world.setCivilization(custom.civilization);
        world.setClimate(custom.climate);
        world.setDynamicAlliances(custom.dynamicAlliances);
        world.setInvasionForce(custom.invasionForce);
        world.setLakeDensity(custom.lakeDensity);
        world.setMaxTurns(custom.maxTurns);
        world.setMountainDensity(custom.mountainDensity);
        world.setPublicSpectatorChat(custom.publicSpectatorChat);
        world.setSize(custom.size);
        world.setTurnTimeLimit(custom.turnTimeLimit);
        world.setRuleSet(c.ruleSet);
        // Must come after the setters, or the custom values would overwrite the preset.
        world.applyRuleSet();
        Settings actual{
            world.getCivilization(),         world.getClimate(false),        world.getDynamicAlliances(),
            world.getInvasionForce(),        world.getLakeDensity(false),    world.getMaxTurns(),
            world.getMountainDensity(false), world.getPublicSpectatorChat(), world.getSize(false),
            world.getTurnTimeLimit()};
        EXPECT_TRUE(actual == c.expected) << "rule set " << c.ruleSet;
        EXPECT_EQ(world.getRuleSet(), c.ruleSet);
    }
}

TEST_F(WorldTest, SizeByPlayerCountGrowsTheGrid) {
    struct Case {
        unsigned int players;
        unsigned int resolvedSize;
        float cells;
    };
    // The side length is 10 plus twice the resolved size. Players are paired up and rounded
    // upwards: 3 and 4 players both give size 2 and 14 cells, 5 give size 3 and 16 cells.
    const Case cases[] = {{2, 1, 12}, {3, 2, 14}, {4, 2, 14}, {5, 3, 16}};
    for (const Case& c : cases) {
        World& world = getWorld();
        // Deletes the players of the previous row, whose ids are used again below.
        world.clear(false);
        // Size 5 is the choice that follows the player count; smaller values are fixed sizes.
        world.setSize(5);
        for (unsigned int id = 0; id < c.players; ++id) {
            world.createPlayer(id, "Player" + nuvra::core::toString(id), -1);
        }
        // Spectators do not count.
        world.createPlayer(7, "Watcher", -1)->setState(2, 0);
        // Were the watcher counted, the first row would have three players and resolve to size 2
        // instead of 1.
        world.resolveSettings();
        EXPECT_EQ(world.getSize(true), c.resolvedSize) << c.players;
        EXPECT_EQ(world.getDimensions(), Vector(c.cells, c.cells, 0, 1)) << c.players;
    }
    // A fixed size ignores the players still present: 10 plus twice 4 gives 18.
    getWorld().setSize(4);
    getWorld().resolveSettings();
    EXPECT_EQ(getWorld().getDimensions(), Vector(18, 18, 0, 1));
}

TEST_F(WorldTest, ResolvingIsReproducibleFromTheSeed) {
    World& world = getWorld();
    // Choice 3 leaves the value to the random generator for climate, lakes and mountains alike.
    world.setClimate(3);
    world.setLakeDensity(3);
    world.setMountainDensity(3);
    world.setSeed(4242);
    std::set<std::string> climates;
    for (int round = 0; round < 2; ++round) {
        world.resolveSettings();
        std::vector<unsigned int> first{world.getClimate(true), world.getLakeDensity(true),
                                        world.getMountainDensity(true)};
        // Nothing is reseeded here in between, so equal results show that resolveSettings starts
        // again from the stored seed itself.
        world.resolveSettings();
        EXPECT_EQ(first, (std::vector<unsigned int>{world.getClimate(true), world.getLakeDensity(true),
                                                    world.getMountainDensity(true)}));
        for (unsigned int value : first) {
            // A resolved value has to be a concrete 0, 1 or 2; a 3 would mean that the random
            // choice was passed through.
            EXPECT_LE(value, 2u);
        }
    }
    // Thirty seeds must between them produce all three climates. The set drops repeats, and a name
    // such as "Random" would make it differ.
    for (unsigned int seed = 1; seed <= 30; ++seed) {
        world.setSeed(seed);
        world.resolveSettings();
        climates.insert(world.getClimateName());
    }
    EXPECT_EQ(climates, (std::set<std::string>{"Arctic", "Desert", "Tropical"}));
}

TEST_F(WorldTest, FixedSettingsDrawNothing) {
    World& world = getWorld();
    world.setClimate(0);
    world.setLakeDensity(2);
    world.setMountainDensity(1);
    world.setSeed(777);
    world.resolveSettings();
    EXPECT_EQ(world.getClimateName(), "Arctic");
    EXPECT_EQ(world.getLakeDensity(true), 2u);
    // This has to be the first draw after resolving. It equals the first draw after seeding with
    // 777 only if resolving seeded the generator and then took nothing from it.
    unsigned int afterResolving = nuvra::core::getRandomInteger(1000000);
    nuvra::core::seedRandom(777);
    EXPECT_EQ(afterResolving, nuvra::core::getRandomInteger(1000000));
}

TEST_F(WorldTest, SettingsGoToAndComeFromTheSettingsStore) {
    World& world = getWorld();
    world.setCivilization(2);
    world.setClimate(0);
    world.setDynamicAlliances(false);
    world.setInvasionForce(2);
    world.setLakeDensity(3);
    world.setMaxTurns(4);
    world.setMountainDensity(2);
    world.setPublicSpectatorChat(true);
    world.setRuleSet(1);
    world.setSize(5);
    world.setSlot(6, 2);
    world.setSlot(7, 3);
    world.setTurnTimeLimit(6);
    world.saveSettings();

    nuvra::core::StringManager& strings = getStrings();
    // Values are stored as text, with booleans as 0 and 1.
    EXPECT_EQ(strings.get("wCivilization"), "2");
    EXPECT_EQ(strings.get("wDynamicAlliances"), "0");
    EXPECT_EQ(strings.get("wPublicSpectatorChat"), "1");
    EXPECT_EQ(strings.get("wSlot6Type"), "2");
    EXPECT_EQ(strings.get("wSlot0Type"), "0");
    EXPECT_EQ(strings.get("wTurnTimeLimit"), "6");

    // Two entries are changed behind the world's back, so the load is seen to read the store and
    // not just keep the old members.
    strings.set("wMaxTurns", 3u);
    strings.set("wSlot7Type", 1u);
    world.loadSettings();
    EXPECT_EQ(world.getMaxTurns(), 3u);
    EXPECT_EQ(world.getSlot(7), 1u);
    EXPECT_EQ(world.getCivilization(), 2u);
    EXPECT_FALSE(world.getDynamicAlliances());
    EXPECT_EQ(world.getTurnTimeLimit(), 6u);
}

TEST_F(WorldTest, LoadedSettingsAreReducedLikeTheSetters) {
    World& world = getWorld();
    // Saving first fills in the keys, since loading fails when one such as the turn time limit is
    // absent.
    world.saveSettings();
    nuvra::core::StringManager& strings = getStrings();
    strings.set("wClimate", 7u);
    strings.set("wSize", 9u);
    strings.set("wCivilization", 5u);
    strings.set("wSlot2Type", 9u);
    world.loadSettings();
    // The same remainders as in the setters: 7 of four climates gives 3, 9 of six sizes gives 3, 5
    // of three civilizations gives 2.
    EXPECT_EQ(world.getClimate(false), 3u);
    EXPECT_EQ(world.getSize(false), 3u);
    EXPECT_EQ(world.getCivilization(), 2u);
    // Slot types are the exception and come back unreduced, so code that reads a slot can meet a
    // value above 3.
    EXPECT_EQ(world.getSlot(2), 9u);
    world.resolveSettings();
    // The loaded climate became 3, the random choice, and resolving has to replace it with a real
    // climate.
    EXPECT_NE(world.getClimateName(), "Random");
}

TEST_F(WorldTest, LoadingWithoutTheTurnTimeLimitKeyFails) {
    World& world = getWorld();
    world.saveSettings();
    // Removed after a complete save, so this is the only key that can cause the failure.
    getStrings().remove("wTurnTimeLimit");
    EXPECT_THROW(world.loadSettings(), nuvra::core::Exception);
}

TEST_F(WorldTest, SlotOutOfRangeIsAnErrorOnReadAndIgnoredOnWrite) {
    World& world = getWorld();
    // Caught by hand because the exception object itself is examined; EXPECT_THROW would only
    // check its type.
    try {
        world.getSlot(8);
        FAIL() << "no exception";
    } catch (const nuvra::core::Exception& exception) {
        EXPECT_TRUE(exception.isLogged());
    }
    std::vector<std::string> lines = getLogLines();
    // Stops the test here if the count is wrong, as lines[0] must not be read from an empty
    // vector.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 10), "World.cpp(");
    // The log line is checked in two pieces that leave out the source line number between the
    // brackets. The full signature is part of the text, so changing the declaration of getSlot or
    // its namespace breaks this test.
    const std::string expected =
        "): unsigned int veltrane::shared::world::World::getSlot(unsigned int) const: Error: Invalid slot ID";
    EXPECT_NE(lines[0].find(expected), std::string::npos) << lines[0];

    // Index 8 is one past the last slot; unlike the read above, the write returns quietly and all
    // eight slots stay 0.
    world.setSlot(8, 1);
    EXPECT_EQ(world.getSlots(), std::vector<unsigned int>(8, 0));
    world.setSlot(3, 2);
    EXPECT_EQ(world.getSlot(3), 2u);
}

TEST_F(WorldTest, SlotCountsAndTheFirstFreeSlot) {
    World& world = getWorld();
    const unsigned int types[] = {3, 1, 0, 2, 3, 0, 2, 3};
    for (unsigned int slot = 0; slot < 8; ++slot) {
        world.setSlot(slot, types[slot]);
    }
    EXPECT_EQ(world.getPlayerSlotCount(), 3u);
    // Three slots have type 3 and are closed, which leaves five of the eight. Slot 0 is one of the
    // closed ones, so the first free slot is 1.
    EXPECT_EQ(world.getOpenSlotCount(), 5u);
    EXPECT_EQ(world.getFirstFreeSlot(), 1);
    world.createPlayer(0, "Ann", 1);
    EXPECT_FALSE(world.isSlotFree(1));
    // Player id and slot are separate numbers: Ann has id 0 and sits in slot 1. An empty slot or
    // an unknown player gives -1, because 0 is valid for both.
    EXPECT_EQ(world.getPlayerIDBySlot(1), 0);
    EXPECT_EQ(world.getPlayerIDBySlot(2), -1);
    EXPECT_EQ(world.getFirstFreeSlot(), 2);
    EXPECT_EQ(world.getPlayerSlot(0), 1);
    EXPECT_EQ(world.getPlayerSlot(5), -1);
}

TEST_F(WorldTest, GridGeometry) {
    World& world = getWorld();
    fillGrid();
    EXPECT_EQ(world.getTerritories().size(), 144u);
    // A cell is 256 units wide and the border is 556. Odd rows are shifted right by 128, so (1, 1)
    // lies at x = 556 + 128 + 256 = 940 and y = 556 + 256 = 812.
    EXPECT_EQ(world.getWorldPosition(Vector(1, 1)), Vector(940, 812, 0, 1));
    EXPECT_EQ(world.getWorldPosition(Vector(0, 2, 1)), Vector(556, 1068, 256, 1));
    // Row -1 must count as odd and be shifted too, although -1 % 2 is -1 in C++.
    EXPECT_EQ(world.getWorldPosition(Vector(0, -1)), Vector(684, 300, 0, 1));
    // The shifted last cell is at x = 556 + 128 + 11 * 256 = 3500, and the border of 556 on the
    // far side makes 4056. Without the shift, the height comes to 3928.
    EXPECT_EQ(world.getWorldSize(), Vector(4056, 3928, 0, 1));
    // Indices run row by row, so (1, 1) is 1 * 12 + 1 = 13. Column 12 has to be rejected
    // explicitly, or (12, 0) would turn into the first cell of row 1.
    EXPECT_EQ(world.getTerritoryIndexAt(Vector(1, 1)), 13);
    EXPECT_EQ(world.getTerritoryIndexAt(Vector(12, 0)), -1);
    // Converting -0.5 to an integer would cut it to 0 and wrongly hit column 0.
    EXPECT_EQ(world.getTerritoryIndexAt(Vector(-0.5f, 3)), -1);
    EXPECT_EQ(world.getTerritoryIndexAt(Vector(11, 12)), -1);
    EXPECT_EQ(world.getTerritoryAt(Vector(1, 1)), world.getTerritory(13));
    EXPECT_EQ(world.getTerritoryIndex(world.getTerritory(13)), 13);
    EXPECT_EQ(world.getTerritoryPosition(13), Vector(1, 1));
    EXPECT_EQ(world.getTerritoryPosition(-1), Vector(-1, -1, 0, 1));
    EXPECT_EQ(world.getTerritoryPosition(144), Vector(-1, -1, 0, 1));
    EXPECT_EQ(world.getTerritory(-1), nullptr);
    EXPECT_EQ(world.getTerritoryIndex(nullptr), -1);
    // The larger of the two axis differences counts, here 3 against 2.5, so the diagonal step from
    // 13 to 0 below is a distance of 1.
    EXPECT_EQ(World::getGridDistance(Vector(1, 1), Vector(4, 3.5f)), 3);
    EXPECT_EQ(World::getGridDistance(world.getTerritory(13), world.getTerritory(0)), 1);
    // The straight-line distance includes height: the square root of 9 + 16 + 144 is 13.
    EXPECT_FLOAT_EQ(World::getDistance(Vector(0, 0, 0), Vector(3, 4, 12)), 13);
}

TEST_F(WorldTest, ActorLookupsByIdAndPointer) {
    World& world = getWorld();
    Player* player = world.createPlayer(0, "Ann", -1);
    // Units and operations are numbered separately, so the first of each gets id 0.
    Unit* unit = world.createUnit(0, player, nullptr);
    Operation* operation = world.createOperation(1, player, nullptr);
    EXPECT_EQ(world.getUnit(0), unit);
    EXPECT_EQ(world.getUnit(1), nullptr);
    EXPECT_EQ(world.getOperation(0), operation);
    EXPECT_EQ(world.getOperation(5), nullptr);
    EXPECT_EQ(world.getUnitIndex(unit), 0);
    EXPECT_EQ(world.getUnitIndex(nullptr), -1);
    EXPECT_EQ(world.getOperationIndex(operation), 0);
    EXPECT_EQ(world.getPlayerIndex(player), 0);
    EXPECT_EQ(world.getPlayerIndex(nullptr), -1);
    // Unlike getSlot, an id past the end gives a null pointer and not an exception.
    EXPECT_EQ(world.getPlayer(8), nullptr);
    EXPECT_EQ(unit->getType(), 0u);
    EXPECT_EQ(operation->getType(), 1u);
    EXPECT_EQ(unit->getOwner(), player);
}

TEST_F(WorldTest, CountTextsNameEachTypePresent) {
    World& world = getWorld();
    // The counts are satellites, explosions and drop pods in that order. A zero is left out, and a
    // count of one takes the singular.
    EXPECT_EQ(world.getOperationsText(2, 0, 1), "2 Satellites, 1 Drop Pod");
    EXPECT_EQ(world.getOperationsText(0, 1, 0), "1 Explosion");
    EXPECT_EQ(world.getOperationsText(0, 0, 0), "no operations");
    EXPECT_EQ(world.getUnitsText(1, 3, 2), "1 Trooper, 3 Tanks, 2 Bombers");
    EXPECT_EQ(world.getUnitsText(0, 0, 0), "no units");
    // The words come from the string table; without this entry the text for the third unit type
    // cannot be built.
    getStrings().remove("lUnit2NC");
    EXPECT_THROW(world.getUnitsText(0, 0, 1), nuvra::core::Exception);
}

TEST_F(WorldTest, ClearWithPlayersStartsANewGameForThem) {
    World& world = getWorld();
    world.setSlot(7, 2);
    Player* player = world.createPlayer(0, "Ann", 0);
    // Slot 7 has type 2, and no setState call follows, so Sam is a spectator through his slot.
    Player* spectator = world.createPlayer(1, "Sam", 7);
    fillGrid();
    Territory* territory = territoryAt(4, 4);
    placeUnit(1, player, territory);
    territory->updateOwner();
    Operation* operation = world.createOperation(2, player, territory);
    // The operation is now known to the world, to its owner and to the territory. Clearing has to
    // empty the player's list as well, or it would keep a pointer to an operation that is gone.
    player->addOperation(operation);
    territory->addOperation(operation, false, nullptr);
    // Uses up a second operation id and gives it back, so that clearing also has to forget removed
    // ids.
    world.removeOperation(world.createOperation(0, player, nullptr));
    player->addVisibleTerritory(territory);
    player->addOccupiedTerritory(territory);
    player->setState(3, 4);
    world.getEvents().push_back(WorldEvent(0, player, nullptr));
    world.setTurn(5);
    world.setSeed(31);

    world.clear(true);
    EXPECT_EQ(world.getTurn(), 0u);
    EXPECT_EQ(world.getSeed(), 31u);
    EXPECT_EQ(world.getPlayer(0), player);
    // Ann's state 3 from the finished game goes back to 0, while Sam remains a spectator.
    EXPECT_EQ(player->getState(), 0u);
    EXPECT_TRUE(player->getOperations().empty());
    EXPECT_TRUE(player->getVisibleTerritories().empty());
    EXPECT_TRUE(player->getOccupiedTerritories().empty());
    EXPECT_TRUE(spectator->isSpectator());
    EXPECT_FALSE(world.hasTerritories());
    EXPECT_TRUE(world.getUnits().empty());
    EXPECT_TRUE(world.getOperations().empty());
    EXPECT_TRUE(world.getEvents().empty());
    // Numbering starts at 0 again, with neither the old operation nor the removed one holding an
    // id.
    EXPECT_EQ(world.createOperation(0, player, nullptr)->getID(), 0u);
}

TEST_F(WorldTest, ClearWithoutPlayersDeletesThemAndKeepsTheTurn) {
    World& world = getWorld();
    world.createPlayer(0, "Ann", -1);
    world.createPlayer(3, "Bob", -1);
    world.setLocalPlayerID(3);
    world.setTurn(6);
    world.setSlot(2, 3);
    world.clear(false);
    EXPECT_EQ(world.getPlayers(), std::vector<Player*>(8, nullptr));
    EXPECT_EQ(world.getPlayerCount(), 0u);
    // The turn survives here, whereas clear(true) puts it back to 0. Slot types are kept as well.
    EXPECT_EQ(world.getTurn(), 6u);
    EXPECT_EQ(world.getSlot(2), 3u);
    EXPECT_EQ(world.getLocalPlayer(), nullptr);
    // The colour of a new player no longer depends on the deleted local player.
    world.setTurn(0);
    // With alliance colours on, a player's colour can depend on the local player, so a leftover
    // reference to the deleted Bob would matter here.
    getStrings().set("gAllianceColors", true);
    Player* newcomer = world.createPlayer(0, "Cid", -1);
    newcomer->setEmpire(4);
    // With no local player to compare against, empire 4 shows as purple.
    EXPECT_EQ(newcomer->getColor(false), nuvra::core::Color::Purple);
}

}  // namespace
}  // namespace veltrane::shared::world::test
