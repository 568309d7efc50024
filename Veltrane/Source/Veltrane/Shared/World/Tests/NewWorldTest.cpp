/*
 * Checks how a game starts: the world is generated anew, undecided empires are drawn, each player
 * gets operations in reserve and teammates become allies. The players join first and must survive
 * the generation, while map, turn, seed and operations are replaced. Since much of this is random,
 * the tests repeat it and check ranges and sets rather than fixed results.
 */
#include <algorithm>
#include <set>
#include <vector>

#include "GridFixture.h"

namespace veltrane::shared::world::test {
namespace {

const unsigned int Satellite = 0;
const unsigned int Explosion = 1;
const unsigned int DropPod = 2;

class NewWorldTest : public GridFixture {
protected:
    static Player* join(unsigned int id) {
        return getWorld().createPlayer(id, "Player" + nuvra::core::toString(id), -1);
    }

    // Counts a player's operations by type, the type being the index: satellites, explosions, drop
    // pods. On the way it checks that each operation is in reserve, which means without a
    // territory, and belongs to the player. The cast is needed because the list is not available
    // from a const player.
    static std::vector<unsigned int> countOperations(const Player* player) {
        std::vector<unsigned int> counts(3, 0);
        for (const Operation* operation : const_cast<Player*>(player)->getOperations()) {
            ++counts[operation->getType()];
            EXPECT_EQ(operation->getTerritory(), nullptr);
            EXPECT_EQ(operation->getOwner(), player);
        }
        return counts;
    }
};

TEST_F(NewWorldTest, ANewWorldIsGeneratedFromAFreshSeed) {
    World& world = getWorld();
    Player* ann = join(0);
    join(1);
    // A turn other than 1 beforehand, so that the check below proves a reset.
    world.setTurn(7);
    for (int round = 0; round < 3; ++round) {
        world.createNewWorld(true);
        EXPECT_EQ(world.getTurn(), 1u);
        EXPECT_GE(world.getSeed(), 1u);
        // The upper limit is what fits into the two bytes a seed has in its packet; 0 is left out.
        EXPECT_LE(world.getSeed(), 65535u);
        EXPECT_EQ(world.getPlayer(0), ann);
        ASSERT_EQ(world.getTerritories().size(), 144u);
        EXPECT_GT(world.getSettlementPoints(), 0u);
        // The path finder was built for the new territories.
        const Territory* first = world.getTerritoryAt(cell(1, 1));
        const Territory* last = world.getTerritoryAt(cell(10, 10));
        // The map is random and either corner may turn out to be a lake, so a route is asked for
        // only when both are land.
        if (first->getTerrain() != 0 && last->getTerrain() != 0) {
            EXPECT_FALSE(world.getPathFinder().findPath(first, last, nullptr).empty());
        }
        EXPECT_TRUE(world.getTerritoryAt(cell(1, 1))->getNeighbours().size() > 0);
    }
}

TEST_F(NewWorldTest, RandomEmpiresAreDrawnFromTheFreeOnes) {
    World& world = getWorld();
    // Empires 0 and 3 are chosen, while the two players joining next keep the default 6, which
    // stands for a random one and takes nothing from the free list.
    join(0)->setEmpire(0);
    join(1)->setEmpire(3);
    Player* first = join(2);
    Player* second = join(3);
    // A spectator's empire neither counts as taken nor is drawn for him.
    world.setSlot(6, 2);
    world.setSlot(7, 2);
    world.createPlayer(7, "Watcher", 7)->setEmpire(1);
    Player* watcher = world.createPlayer(6, "Onlooker", 6);
    EXPECT_EQ(world.getFreeEmpires(), (std::vector<unsigned int>{1, 2, 4, 5}));
    for (int round = 0; round < 20; ++round) {
        // The draw overwrites the 6 with a real empire, so the wish has to be renewed for every
        // round.
        first->setEmpire(6);
        second->setEmpire(6);
        world.createNewWorld(true);
        std::set<unsigned int> drawn{first->getEmpire(), second->getEmpire()};
        // Two different values show that an empire drawn for one player is no longer free for the
        // next.
        EXPECT_EQ(drawn.size(), 2u);
        for (unsigned int empire : drawn) {
            EXPECT_TRUE(empire == 1 || empire == 2 || empire == 4 || empire == 5) << empire;
        }
        EXPECT_EQ(watcher->getEmpire(), 6u);
    }
}

TEST_F(NewWorldTest, MorePlayersThanEmpiresShareThem) {
    World& world = getWorld();
    std::vector<Player*> players;
    for (unsigned int id = 0; id < 7; ++id) {
        players.push_back(join(id));
    }
    world.createNewWorld(true);
    std::set<unsigned int> firstSix;
    for (const Player* player : players) {
        EXPECT_LT(player->getEmpire(), 6u);
        // The last of the seven is left out: with six empires he has to share, and the six before
        // him must have got one each, all different.
        if (firstSix.size() < 6 && player != players.back()) {
            firstSix.insert(player->getEmpire());
        }
    }
    EXPECT_EQ(firstSix.size(), 6u);
}

TEST_F(NewWorldTest, EveryPlayerStartsWithDropPodsAndSatellitesInReserve) {
    World& world = getWorld();
    world.setSlot(7, 2);
    Player* spectator = world.createPlayer(7, "Watcher", 7);
    std::vector<Player*> players{join(0), join(1)};
    struct Case {
        unsigned int invasionForce;
        unsigned int each;
    };
    // Each player gets two more of both types than the value of the invasion force: 0 gives 2, 1
    // gives 3, 2 gives 4.
    for (const Case& c : {Case{0, 2}, Case{1, 3}, Case{2, 4}}) {
        world.setInvasionForce(c.invasionForce);
        world.createNewWorld(true);
        for (const Player* player : players) {
            EXPECT_EQ(countOperations(player), (std::vector<unsigned int>{c.each, 0, c.each}))
                << c.invasionForce;
        }
        EXPECT_TRUE(spectator->isSpectator());
        EXPECT_TRUE(spectator->getOperations().empty());
        // Two players times two types. The count also shows that the operations of the previous
        // world are gone: after the second round it is 12, not 8 + 12.
        EXPECT_EQ(world.getOperations().size(), 4 * c.each);
    }
    // Each type is given in a block, drop pods first.
    std::vector<Operation*>& held = players[0]->getOperations();
    EXPECT_EQ(held.front()->getType(), DropPod);
    EXPECT_EQ(held.back()->getType(), Satellite);
    EXPECT_EQ(std::count_if(held.begin(), held.end(),
                            [](const Operation* operation) { return operation->getType() == Explosion; }),
              0);
}

TEST_F(NewWorldTest, TeammatesAreAlliedAndShareRadar) {
    World& world = getWorld();
    Player* first = join(0);
    Player* second = join(1);
    Player* loner = join(2);
    Player* free1 = join(3);
    Player* free2 = join(4);
    // Team 1 has two members and team 2 just one. The last two players keep the default team 0,
    // which means no team, so they must not be allied although their numbers are equal.
    first->setTeam(1);
    second->setTeam(1);
    loner->setTeam(2);
    world.createTeamAlliances();
    EXPECT_TRUE(first->isAlly(second));
    EXPECT_TRUE(first->isRadarPartner(second));
    EXPECT_TRUE(second->isRadarPartner(first));
    for (const Player* player : {first, second, loner, free1, free2}) {
        SCOPED_TRACE(player->getName(false));
        // Exactly one ally for the two teammates and none for the others.
        EXPECT_EQ(player->getAllies().size(), player == first || player == second ? 1u : 0u);
        EXPECT_EQ(player->getRadarPartners().size(), player == first || player == second ? 1u : 0u);
    }
    EXPECT_TRUE(loner->getCeasedFire().empty());
    EXPECT_TRUE(free1->getCeasedFire().empty());
    EXPECT_TRUE(free2->getSharedRadar().empty());
}

}  // namespace
}  // namespace veltrane::shared::world::test
