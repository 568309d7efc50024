#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Nuvra/Core/Random.h"
#include "SeededSelfPlay.h"
#include "Veltrane/Shared/World/ComputerPlayer.h"
#include "WorldFixture.h"

namespace veltrane::shared::world::test {
namespace {

const unsigned int ComputerPlayers = 6;
const unsigned int Turns = 100;
const unsigned int ShortGame = 30;
const unsigned int Bomber = 2;
const unsigned int RandomEmpire = 6;

struct Layout {
    unsigned int size;
    unsigned int density;
    // The large worlds play a shorter game, to keep the test quick.
    unsigned int turns;
};

std::string describe(const ::testing::TestParamInfo<Layout>& info) {
    return "Size" + nuvra::core::toString(info.param.size) + "Density" +
           nuvra::core::toString(info.param.density);
}

// Six computer players and nobody else play whole games on generated worlds
// without a turn limit.
class ComputerPlayerSelfPlayTest : public WorldFixture {
protected:
    static void seatComputerPlayers(const Layout& layout) {
        World& world = getWorld();
        for (unsigned int slot = 0; slot < 8; ++slot) {
            world.setSlot(slot, slot < ComputerPlayers ? World::COMPUTER : World::CLOSED);
        }
        world.createComputerPlayers();
        world.setSize(layout.size);
        world.setLakeDensity(layout.density);
        world.setMountainDensity(layout.density);
        world.setMaxTurns(5);
    }

    // What a new world does on the server, from a given seed instead of the clock.
    static void createWorld(unsigned int seed) {
        World& world = getWorld();
        world.clear(true);
        // As chosen in the lobby: the last game's empires were drawn for it.
        for (Player* player : world.getPlayers()) {
            if (player != nullptr) {
                player->setEmpire(RandomEmpire);
            }
        }
        world.createWorldFromSeed(seed);
        world.createStartingOperations();
        world.runComputerPlayers();
    }

    // The event list of the last turn, one line per event.
    static std::string describeEvents() {
        World& world = getWorld();
        std::ostringstream text;
        for (WorldEvent& event : world.getEvents()) {
            text << event.getType() << " " << world.getPlayerIndex(event.getPlayer()) << " "
                 << world.getTerritoryIndex(event.getTerritory());
            for (const std::vector<unsigned int>& row : event.getCasualties()) {
                for (unsigned int count : row) {
                    text << " " << count;
                }
            }
            text << "\n";
        }
        return text.str();
    }

    // Turn by turn, the events of a whole game played from the seed.
    static std::vector<std::string> playGame(unsigned int seed) {
        createWorld(seed);
        World& world = getWorld();
        std::vector<std::string> turns;
        while (!world.isGameOver() && world.getTurn() <= Turns) {
            world.processTurn();
            turns.push_back(describeEvents());
        }
        return turns;
    }

    // Every order of a computer player reaches no farther than one step for
    // troopers and tanks.
    static void expectOrdersWithinReach() {
        for (Unit* unit : getWorld().getUnits()) {
            if (unit == nullptr || !unit->isActive() || !unit->getOwner()->isComputer() ||
                unit->getType() == Bomber) {
                continue;
            }
            Territory* territory = unit->getTerritory();
            std::vector<Territory*>& neighbours = territory->getNeighbours();
            Territory* target = unit->getTargetTerritory();
            EXPECT_TRUE(target == territory ||
                        std::find(neighbours.begin(), neighbours.end(), target) != neighbours.end())
                << "unit " << unit->getID() << " in turn " << getWorld().getTurn();
        }
    }

    // Playing one computer player leaves everybody else's orders as they are.
    static void expectOthersUntouched(Player* player) {
        World& world = getWorld();
        std::map<const Actor*, const Territory*> before;
        for (Unit* unit : world.getUnits()) {
            if (unit != nullptr && unit->getOwner() != player) {
                before[unit] = unit->getTargetTerritory();
            }
        }
        for (Operation* operation : world.getOperations()) {
            if (operation != nullptr && operation->getOwner() != player) {
                before[operation] = operation->getTerritory();
            }
        }
        ComputerPlayer(world).play(player);
        for (const auto& [actor, territory] : before) {
            const Unit* unit = dynamic_cast<const Unit*>(actor);
            EXPECT_EQ(unit != nullptr ? unit->getTargetTerritory() : actor->getTerritory(), territory)
                << actor->getTypeName() << " " << actor->getID();
        }
    }
};

class ComputerPlayerLayoutTest : public ComputerPlayerSelfPlayTest,
                                 public ::testing::WithParamInterface<Layout> {};

TEST_P(ComputerPlayerLayoutTest, ComputerPlayersPlayAWholeGame) {
    seatComputerPlayers(GetParam());
    World& world = getWorld();
    world.createNewWorld(true);
    // The first orders come with the new world: with three in reserve every
    // drop pod lands in the first turn.
    for (Operation* operation : world.getOperations()) {
        if (operation != nullptr && operation->getType() == 2) {
            EXPECT_NE(operation->getTerritory(), nullptr) << operation->getID();
        }
    }
    expectOrdersWithinReach();
    while (!world.isGameOver() && world.getTurn() <= GetParam().turns) {
        world.processTurn();
        expectOrdersWithinReach();
        if (world.getTurn() % 25 == 0) {
            for (Player* player : world.getPlayers()) {
                if (player != nullptr && player->getState() == 0) {
                    expectOthersUntouched(player);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EverySizeAndDensity, ComputerPlayerLayoutTest,
                         ::testing::Values(Layout{0, 0, Turns}, Layout{0, 1, Turns}, Layout{0, 2, Turns},
                                           Layout{1, 0, Turns}, Layout{1, 1, Turns}, Layout{1, 2, Turns},
                                           Layout{2, 0, Turns}, Layout{2, 1, Turns}, Layout{2, 2, Turns},
                                           Layout{3, 0, ShortGame}, Layout{3, 1, ShortGame},
                                           Layout{3, 2, ShortGame}, Layout{4, 0, ShortGame},
                                           Layout{4, 1, ShortGame}, Layout{4, 2, ShortGame}),
                         describe);

TEST_F(ComputerPlayerSelfPlayTest, TheSameSeedPlaysTheSameGame) {
    seatComputerPlayers(Layout{1, 1, Turns});
    std::vector<std::string> first = playGame(4711);
    std::vector<std::string> second = playGame(4711);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t turn = 0; turn < first.size(); ++turn) {
        ASSERT_EQ(first[turn], second[turn]) << "turn " << turn + 2;
    }
}

struct RecordedGame {
    unsigned int size;
    unsigned int turns;
    std::uint64_t digest;
};

std::string describeRecordedGame(const ::testing::TestParamInfo<RecordedGame>& info) {
    return "Size" + nuvra::core::toString(info.param.size);
}

class SeededGameTest : public WorldFixture, public ::testing::WithParamInterface<RecordedGame> {};

// The batches of whole seeded games of eight computer players, byte for byte
// as they were recorded: the planning may get faster, but no player may be
// told anything else.
TEST_P(SeededGameTest, EveryBatchOfTheGameIsAsRecorded) {
    World& world = getWorld();
    SeededSelfPlay::start(world, GetParam().size, 1, 4242);
    std::uint64_t digest = SeededSelfPlay::digest(SeededSelfPlay::describeBatches(world));
    unsigned int turns = 0;
    while (!world.isGameOver() && turns < 2 * GetParam().turns) {
        world.processTurn();
        digest = SeededSelfPlay::digest(SeededSelfPlay::describeBatches(world), digest);
        ++turns;
    }
    EXPECT_EQ(turns, GetParam().turns);
    EXPECT_EQ(digest, GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(EverySize, SeededGameTest,
                         ::testing::Values(RecordedGame{0, 16, 0xd4852bee9a4464c0ull},
                                           RecordedGame{1, 20, 0x58066b0463967cf1ull},
                                           RecordedGame{2, 42, 0xd6b8c118e4c845e3ull},
                                           RecordedGame{3, 41, 0x9b56b37b9078508full},
                                           RecordedGame{4, 53, 0x806e0576408db20bull}),
                         describeRecordedGame);

}  // namespace
}  // namespace veltrane::shared::world::test
