// links: VeltraneSharedWorld
// Routes corner to corner on the largest grid beside a plain breadth-first
// search over the same neighbour links.
#include <benchmark/benchmark.h>

#include <deque>
#include <list>
#include <unordered_map>
#include <vector>

#include "Nuvra/Core/Vector.h"
#include "Support/GeneratedWorld.h"
#include "Veltrane/Shared/World/PathFinder.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace {

using nuvra::core::Vector;
using veltrane::shared::world::Territory;
using veltrane::shared::world::Unit;
using veltrane::shared::world::World;

const unsigned int Trooper = 0;
const unsigned int Bomber = 2;
const Vector From(1, 1, 0, 1);
const Vector To(16, 16, 0, 1);

// The generated world in which the computer player holds every large city.
class LargestWorld : public veltrane::benchmarks::GeneratedWorld {
public:
    LargestWorld() {
        // Land at both ends, so that every search finds a route.
        world.getTerritoryAt(From)->setTerrain(1);
        world.getTerritoryAt(To)->setTerrain(1);
        for (Territory* territory : world.getTerritories()) {
            if (territory->getSettlement() == 2) {
                Unit* holder = world.createUnit(0, computer, territory);
                territory->addUnit(holder, false, nullptr);
                territory->updateOwner();
            }
        }
    }
};

std::list<Vector> breadthFirst(World& world, const Vector& from, const Vector& to) {
    Territory* start = world.getTerritoryAt(from);
    Territory* goal = world.getTerritoryAt(to);
    std::unordered_map<Territory*, Territory*> parents{{start, nullptr}};
    std::deque<Territory*> queue{start};
    while (!queue.empty()) {
        Territory* territory = queue.front();
        queue.pop_front();
        if (territory == goal) {
            std::list<Vector> route;
            for (Territory* step = goal; step != nullptr; step = parents[step]) {
                route.push_front(step->getPosition());
            }
            return route;
        }
        for (Territory* neighbour : territory->getNeighbours()) {
            if (parents.emplace(neighbour, territory).second) {
                queue.push_back(neighbour);
            }
        }
    }
    return {};
}

void findCornerToCorner(benchmark::State& state, unsigned int unitType) {
    LargestWorld largest;
    Unit unit(1000, unitType, largest.computer, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(largest.world.getPathFinder().findPath(From, To, &unit));
    }
}

void PathFinderTrooperCornerToCorner(benchmark::State& state) { findCornerToCorner(state, Trooper); }
BENCHMARK(PathFinderTrooperCornerToCorner);

void PathFinderComputerBomberCornerToCorner(benchmark::State& state) { findCornerToCorner(state, Bomber); }
BENCHMARK(PathFinderComputerBomberCornerToCorner);

void BreadthFirstCornerToCorner(benchmark::State& state) {
    LargestWorld largest;
    for (auto _ : state) {
        benchmark::DoNotOptimize(breadthFirst(largest.world, From, To));
    }
}
BENCHMARK(BreadthFirstCornerToCorner);

}  // namespace
