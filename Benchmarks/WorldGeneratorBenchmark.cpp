// links: VeltraneSharedWorld
// Generating the largest, densest landscape, retries included, beside one
// breadth-first pass over the same grid.
#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

#include "Nuvra/Core/Random.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"
#include "Veltrane/Shared/World/WorldGenerator.h"

namespace {

using veltrane::shared::world::Territory;
using veltrane::shared::world::World;
using veltrane::shared::world::WorldGenerator;

// An empty 18 x 18 grid with the most settlements, mountains and lakes.
World& layOutLargestGrid() {
    // The world is a singleton, so the returned reference holds only until destroyAll, which each
    // benchmark calls last.
    World& world = nuvra::core::Singleton<World>::getInstance();
    world.setSize(4);
    world.setCivilization(2);
    world.setMountainDensity(2);
    world.setLakeDensity(2);
    world.setSeed(4242);
    // Resolved once every setting is in place and before the grid is made; the neighbours can be
    // linked only when the territories exist.
    world.resolveSettings();
    world.createGrid();
    world.linkNeighbours();
    return world;
}

void WorldGeneratorLargestDensest(benchmark::State& state) {
    World& world = layOutLargestGrid();
    WorldGenerator generator(world);
    // Each call of the benchmark starts again at 1, so equal iteration counts time the same
    // landscapes.
    unsigned int seed = 1;
    for (auto _ : state) {
        // A new seed each time: the number of retries differs from seed to seed.
        nuvra::core::seedRandom(seed++);
        generator.generate();
    }
    // Outside the timed loop; the library may call the function several times, and each call then
    // lays out a new world.
    nuvra::core::SingletonManager::getInstance().destroyAll();
}
BENCHMARK(WorldGeneratorLargestDensest);

void BreadthFirstConnectivityPass(benchmark::State& state) {
    World& world = layOutLargestGrid();
    std::vector<Territory*>& territories = world.getTerritories();
    for (auto _ : state) {
        // Indexed by territory ID, so every ID must be below the number of territories. Its
        // allocation is part of the time measured.
        std::vector<bool> visited(territories.size(), false);
        std::deque<Territory*> queue{territories[world.getTerritoryIndexAt(nuvra::core::Vector(1, 1))]};
        visited[queue.front()->getID()] = true;
        size_t reached = 0;
        while (!queue.empty()) {
            Territory* territory = queue.front();
            queue.pop_front();
            ++reached;
            for (Territory* neighbour : territory->getNeighbours()) {
                // Marked when queued, not when taken out: if two queued territories share a
                // neighbour, the first queues it and the second skips it, so reached counts it
                // once.
                if (neighbour->getTerrain() != 0 && !visited[neighbour->getID()]) {
                    visited[neighbour->getID()] = true;
                    queue.push_back(neighbour);
                }
            }
        }
        benchmark::DoNotOptimize(reached);
    }
    nuvra::core::SingletonManager::getInstance().destroyAll();
}
BENCHMARK(BreadthFirstConnectivityPass);

}  // namespace
