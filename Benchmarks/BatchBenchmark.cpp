// links: NuvraVideo VeltraneTestSupport
// Merging placed meshes: Batch::add of a 200-triangle mesh 1,000 times, of
// positions only (argument 0) and with one texture-coordinate set and normals
// as the vegetation's plants have them (argument 1), beside a plain loop
// multiplying the same positions by the same matrix into a reserved vector,
// and memcpy of the same position floats as the floor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Nuvra/Core/Geometry.h"
#include "Nuvra/Video/Batch.h"
#include "Nuvra/Video/Mesh.h"
#include "Support/PrivateWindow.h"

namespace {

using nuvra::core::Matrix;
using nuvra::core::Vector;
using nuvra::video::Batch;
using nuvra::video::Mesh;

constexpr int TRIANGLES = 200;
constexpr int PLACEMENTS = 1000;

// The 600 corners carry values from 0 to 599, giving 1,800 position floats, 1,200 coordinate
// floats and 1,800 normal floats. The division by 600 keeps the texture coordinates between 0 and
// 1.
struct Plant {
    Plant() {
        for (int corner = 0; corner < 3 * TRIANGLES; ++corner) {
            const auto value = static_cast<float>(corner);
            vertices.insert(vertices.end(), {value, value * 0.5f, value * 0.25f});
            coordinates.insert(coordinates.end(), {value / 600, 1 - value / 600});
            normals.insert(normals.end(), {0, 0, 1});
        }
    }
    std::vector<float> vertices, coordinates, normals;
};

const Plant PLANT;
// One matrix serves every placement, in the batch and in the plain loop, so both do the same
// multiplications.
const Matrix PLACEMENT = nuvra::core::getTransformationMatrix(Vector(120, 80, 4), Vector(0, 0, 35));

void BM_BatchAdd(benchmark::State& state) {
    // Declared before the mesh, so that the window is destroyed after it.
    veltrane::benchmarks::PrivateWindow window;
    const bool dressed = state.range(0) != 0;
    // Argument 0 passes empty vectors for the coordinates and normals, leaving a mesh of positions
    // only.
    const Mesh plant("mshPlant", GL_TRIANGLES, PLANT.vertices,
                     dressed ? PLANT.coordinates : std::vector<float>(),
                     dressed ? PLANT.normals : std::vector<float>());
    for (auto _ : state) {
        // A new batch each time puts its growth and its destruction into the measured time, as the
        // plain loop's vector does with its own allocation.
        Batch batch(GL_TRIANGLES, 3);
        for (int placement = 0; placement < PLACEMENTS; ++placement) {
            batch.add(plant, PLACEMENT);
        }
        benchmark::DoNotOptimize(batch);
    }
    // Items are corners: 1,000 placements of 600 make 600,000 an iteration. All three benchmarks
    // count this way, whatever else a corner carries.
    state.SetItemsProcessed(state.iterations() * PLACEMENTS * 3 * TRIANGLES);
}
BENCHMARK(BM_BatchAdd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlainTransformLoop(benchmark::State& state) {
    const std::vector<float>& source = PLANT.vertices;
    for (auto _ : state) {
        std::vector<float> placed;
        // Room for all 1,800,000 floats at once, so no insertion moves the earlier ones.
        placed.reserve(PLACEMENTS * source.size());
        for (int placement = 0; placement < PLACEMENTS; ++placement) {
            for (std::size_t first = 0; first < source.size(); first += 3) {
                // The fourth component is 1, as for a point, so that the matrix's translation
                // takes effect.
                const Vector point =
                    PLACEMENT * Vector(source[first], source[first + 1], source[first + 2], 1);
                placed.insert(placed.end(), {point.getX(), point.getY(), point.getZ()});
            }
        }
        benchmark::DoNotOptimize(placed.data());
    }
    state.SetItemsProcessed(state.iterations() * PLACEMENTS * 3 * TRIANGLES);
}
BENCHMARK(BM_PlainTransformLoop)->Unit(benchmark::kMillisecond);

void BM_MemcpyFloor(benchmark::State& state) {
    const std::vector<float>& source = PLANT.vertices;
    // Allocated and zeroed before the timing, unlike the vectors above, so that only the copying
    // is measured.
    std::vector<float> placed(PLACEMENTS * source.size());
    for (auto _ : state) {
        for (int placement = 0; placement < PLACEMENTS; ++placement) {
            std::memcpy(placed.data() + placement * source.size(), source.data(),
                        source.size() * sizeof(float));
        }
        benchmark::DoNotOptimize(placed.data());
        // Makes the compiler treat the copied floats as read; together with the escaped pointer
        // this keeps the copies from being dropped as dead stores.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PLACEMENTS * 3 * TRIANGLES);
}
BENCHMARK(BM_MemcpyFloor)->Unit(benchmark::kMillisecond);

}  // namespace
