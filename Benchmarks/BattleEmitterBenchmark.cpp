// links: VeltraneClientScene
// The update of a chunk emitter holding 1,000 clods (each aged, moved along
// its way, dropped below it, grown and faded, then the walk for the dead)
// beside a plain loop doing the same arithmetic on the same 60-float records
// in a std::vector, the record's fields read by their float positions.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Nuvra/Core/Box.h"
#include "Nuvra/Core/Random.h"
#include "Support/Comparisons.h"
#include "Veltrane/Client/Scene/ChunkEmitter.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace {

using nuvra::core::Vector;
using veltrane::client::scene::ChunkEmitter;
using veltrane::client::scene::ChunkParticle;

constexpr unsigned int CLODS = 1000;
// Long enough that none dies while the benchmark runs.
constexpr unsigned int LIFETIME = 1000000000;

// Every clod made at once by one burst, then no more.
class HeldClods {
public:
    HeldClods()
        : emitter(veltrane::client::scene::originPlacement(),
                  nuvra::scene::BoxEmission(nuvra::core::Box(Vector(0, -5, 0), Vector(0, 5, 0))),
                  "tSnowChunks", 20, LIFETIME) {
        nuvra::core::seedRandom(77);
        emitter.setRate(CLODS, 1);
        emitter.setBurstCount(1);
        emitter.update(1);
        emitter.setActive(false);
    }

    ChunkEmitter emitter;
};

void BM_ChunkEmitterUpdate(benchmark::State& state) {
    HeldClods clods;
    for (auto _ : state) {
        clods.emitter.update(1);
    }
    state.SetItemsProcessed(state.iterations() * clods.emitter.getParticles().size());
}
BENCHMARK(BM_ChunkEmitterUpdate);

// The base record's floats: per corner the colour at 0, the corner at 4, the
// state at 7 and the position at 10.
struct PlainClod {
    float floats[60];
};

void BM_PlainClodsLoop(benchmark::State& state) {
    HeldClods clods;
    const auto& made = clods.emitter.getParticles();
    std::vector<PlainClod> records(made.size());
    for (std::size_t index = 0; index < made.size(); ++index) {
        static_assert(sizeof(PlainClod) == sizeof(ChunkParticle), "the same record");
        std::memcpy(&records[index], &made[index], sizeof(PlainClod));
    }
    for (auto _ : state) {
        for (PlainClod& clod : records) {
            float* f = clod.floats;
            f[7] += 1;
            const float progress = f[7] / f[8];
            f[9] = progress;
            const float scale = 1 + 0.5f * progress;
            f[15 + 9] = scale;
            const float fall = (f[7] / 300) * (f[7] / 300);
            const float centre[3] = {f[30 + 7] + f[45 + 7] * progress, f[30 + 8] + f[45 + 8] * progress,
                                     f[30 + 9] + f[45 + 9] * progress - fall};
            const float fadeIn = f[15 + 7];
            const float fadeOut = f[15 + 8];
            const float alpha = progress > fadeOut  ? 1 - (progress - fadeOut) / (1 - fadeOut)
                                : fadeIn > progress ? progress / fadeIn
                                                    : 1;
            for (int corner = 0; corner < 4; ++corner) {
                float* vertex = f + corner * 15;
                for (int axis = 0; axis < 3; ++axis) {
                    vertex[10 + axis] = vertex[4 + axis] * scale + centre[axis];
                }
                vertex[3] = alpha;
            }
        }
        std::size_t living = 0;
        for (const PlainClod& clod : records) {
            living += clod.floats[7] > clod.floats[8] ? 0 : 1;
        }
        benchmark::DoNotOptimize(living);
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * records.size());
}
BENCHMARK(BM_PlainClodsLoop);

const veltrane::benchmarks::Ratio clods("Chunk emitter update of 1,000 clods / plain loop over the records",
                                        "BM_ChunkEmitterUpdate", "BM_PlainClodsLoop", 0);

}  // namespace
