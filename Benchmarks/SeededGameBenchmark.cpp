// links: VeltraneSharedWorld
// Seeded games of eight computer players played to their end on every world
// size: the server's time for each turn (the turn with the computer players'
// next orders, and every player's world-state batch). Each run reports its
// longest and mean turn and, as its label, the digest of every batch of the
// game, which a change that must not alter the play compares before and after.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Support/Comparisons.h"
#include "Veltrane/Shared/World/Tests/SeededSelfPlay.h"
#include "Veltrane/Shared/World/World.h"

namespace {

using veltrane::shared::world::World;
using veltrane::shared::world::test::SeededSelfPlay;

constexpr unsigned int SEED = 4242;
constexpr unsigned int DENSITY = 1;
// A game that has not ended by then is called off.
constexpr unsigned int LAST_TURN = 400;

void BM_SeededGame(benchmark::State& state) {
    auto size = static_cast<unsigned int>(state.range(0));
    nuvra::core::Singleton<nuvra::core::Logger>::getInstance().setPrintDebug(false);
    World& world = nuvra::core::Singleton<World>::getInstance();
    double longest = 0;
    double total = 0;
    unsigned int turns = 0;
    std::uint64_t digest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SeededSelfPlay::start(world, size, DENSITY, SEED);
        digest = SeededSelfPlay::digest(SeededSelfPlay::describeBatches(world));
        longest = 0;
        total = 0;
        turns = 0;
        state.ResumeTiming();
        while (!world.isGameOver() && world.getTurn() <= LAST_TURN) {
            auto start = std::chrono::steady_clock::now();
            world.processTurn();
            std::string batches = SeededSelfPlay::describeBatches(world);
            std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
            longest = std::max(longest, elapsed.count());
            total += elapsed.count();
            ++turns;
            digest = SeededSelfPlay::digest(batches, digest);
        }
    }
    state.counters["turns"] = turns;
    state.counters["longestTurnMs"] = longest;
    state.counters["meanTurnMs"] = turns == 0 ? 0 : total / turns;
    char label[32];
    std::snprintf(label, sizeof label, "batches %016llx", static_cast<unsigned long long>(digest));
    state.SetLabel(label);
    nuvra::core::SingletonManager::getInstance().destroyAll();
}
BENCHMARK(BM_SeededGame)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

const veltrane::benchmarks::Limit longestTurn("Longest turn, largest world, 8 computer players (ms)",
                                              "BM_SeededGame/4/iterations:1", "longestTurnMs", 30);

}  // namespace
