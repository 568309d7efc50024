// links: VeltraneSharedWorld
// The orders of one computer player with 60 units on the largest world,
// beside as many plain breadth-first searches (units x settlements) over the
// same neighbour links as the unit assignment asks the path finder for.
#include <benchmark/benchmark.h>

#include <deque>
#include <unordered_map>
#include <vector>

#include "Nuvra/Core/Random.h"
#include "Support/GeneratedWorld.h"
#include "Veltrane/Shared/World/ComputerPlayer.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace {

using veltrane::shared::world::ComputerPlayer;
using veltrane::shared::world::Player;
using veltrane::shared::world::Territory;
using veltrane::shared::world::Unit;
using veltrane::shared::world::World;

const unsigned int UnitCount = 60;

// The generated world; the computer player's troopers, tanks and bombers
// stand spread over its land, and an enemy holds every large city.
class CrowdedWorld : public veltrane::benchmarks::GeneratedWorld {
public:
    // One pass gathers the land, leaving out edges and terrain 0, and shows all of it to the
    // computer player. The units wait for a second pass because their spacing depends on how much
    // land was found.
    CrowdedWorld() {
        Player* enemy = world.createPlayer(1, "Ann", -1);
        std::vector<Territory*> land;
        for (Territory* territory : world.getTerritories()) {
            if (territory->isEdge() || territory->getTerrain() == 0) {
                continue;
            }
            land.push_back(territory);
            // Settlements of every size are kept, including those the enemy gets a unit on.
            if (territory->getSettlement() != 0) {
                settlements.push_back(territory);
            }
            if (territory->getSettlement() == 2) {
                place(1, enemy, territory);
            }
            computer->addVisibleTerritory(territory);
        }
        for (unsigned int index = 0; index < UnitCount; ++index) {
            // Multiplying before dividing spreads the units evenly: with 600 territories they
            // stand on 0, 10, 20 and so on up to 590. The remainder by 3 gives 20 units of each
            // type.
            units.push_back(place(index % 3, computer, land[index * land.size() / UnitCount]));
        }
    }

    // The owner is updated last, when the new unit already stands in the territory.
    Unit* place(unsigned int type, Player* owner, Territory* territory) {
        Unit* unit = world.createUnit(type, owner, territory);
        territory->addUnit(unit, false, nullptr);
        territory->updateOwner();
        return unit;
    }

    std::vector<Unit*> units;
    std::vector<Territory*> settlements;
};

// Returns the fewest steps over land between two territories. The queue hands them out in order of
// distance, so the target's count is final when it is taken out. The result is 0 both for a
// territory to itself and for a target that cannot be reached.
unsigned int breadthFirstSteps(Territory* from, Territory* to) {
    std::unordered_map<Territory*, unsigned int> steps{{from, 0}};
    std::deque<Territory*> queue{from};
    while (!queue.empty()) {
        Territory* territory = queue.front();
        queue.pop_front();
        if (territory == to) {
            return steps[territory];
        }
        for (Territory* neighbour : territory->getNeighbours()) {
            // The map doubles as the record of visited territories: emplace succeeds only the
            // first time, so none is queued twice and a longer way never replaces a shorter one.
            // Terrain 0 is never entered.
            if (neighbour->getTerrain() != 0 && steps.emplace(neighbour, steps[territory] + 1).second) {
                queue.push_back(neighbour);
            }
        }
    }
    return 0;
}

void ComputerPlayerPlay(benchmark::State& state) {
    CrowdedWorld crowded;
    ComputerPlayer computerPlayer(crowded.world);
    for (auto _ : state) {
        // Restores the seed and points each unit at its own territory outside the timing, so that
        // no iteration starts from the targets or the random sequence the previous one left.
        state.PauseTiming();
        nuvra::core::seedRandom(1);
        for (Unit* unit : crowded.units) {
            unit->setTargetTerritory(unit->getTerritory());
        }
        state.ResumeTiming();
        computerPlayer.play(crowded.computer);
    }
}
BENCHMARK(ComputerPlayerPlay)->Unit(benchmark::kMillisecond);

// Each pair gets a search from scratch with its own map and queue, nothing being reused between
// units or settlements. With 50 settlements, for example, that is 60 x 50 = 3,000 searches an
// iteration.
void BreadthFirstUnitsTimesSettlements(benchmark::State& state) {
    CrowdedWorld crowded;
    for (auto _ : state) {
        unsigned int total = 0;
        for (Unit* unit : crowded.units) {
            for (Territory* settlement : crowded.settlements) {
                total += breadthFirstSteps(unit->getTerritory(), settlement);
            }
        }
        // Using the sum keeps the compiler from dropping the searches.
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BreadthFirstUnitsTimesSettlements)->Unit(benchmark::kMillisecond);

}  // namespace
