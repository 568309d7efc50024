// links: VeltraneClientScene VeltraneTestSupport
// The ground topography's build for the generated 18 x 18 world (148 x 144
// cells: the four-sample means and ranges, the 3 x 3 neighbourhoods, the
// types and the two permutations of the variety) beside a plain loop over a
// raw array of as many floats that computes the same four-sample means and
// ranges.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Support/BuildPaths.h"
#include "Support/Comparisons.h"
#include "Support/GeneratedWorld.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/GroundTopography.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"

namespace {

using nuvra::core::Singleton;

// Times repeated topography builds over a ground that is built once beforehand, then a plain loop
// that derives a mean and a range for each cell from synthetic heights. Both work through 148 x
// 144 = 21,312 cells per iteration and report them as items, so the rates can be compared. The
// closing ratio pairs the two by their benchmark names.
constexpr int TOPOGRAPHY_WIDTH = 8 * 18 + 4;
constexpr int TOPOGRAPHY_HEIGHT = 8 * 18;

void BM_GroundTopographyBuild(benchmark::State& state) {
    veltrane::benchmarks::GeneratedWorld world;
    Singleton<veltrane::client::scene::HeightfieldManager>::getInstance().addDirectory(
        veltrane::test::sourcePath("Data/Heightfields/"));
    // Built before the loop, so the ground's own cost stays out of the topography's timing.
    Singleton<veltrane::client::scene::Ground>::getInstance().build();
    veltrane::client::scene::GroundTopography& topography =
        Singleton<veltrane::client::scene::GroundTopography>::getInstance();
    for (auto _ : state) {
        topography.build();
        benchmark::DoNotOptimize(topography.getCells().data());
    }
    state.SetItemsProcessed(state.iterations() * TOPOGRAPHY_WIDTH * TOPOGRAPHY_HEIGHT);
}
BENCHMARK(BM_GroundTopographyBuild);

void BM_PlainMeansAndRanges(benchmark::State& state) {
    std::vector<float> heights(TOPOGRAPHY_WIDTH * TOPOGRAPHY_HEIGHT);
    for (std::size_t i = 0; i < heights.size(); ++i) {
        heights[i] = static_cast<float>(i % 97) / 97;
    }
    std::vector<float> means(heights.size());
    std::vector<float> ranges(heights.size());
    // Only the upper bounds need a clamp, as the loops never pass a negative coordinate. At x =
    // 147 the right neighbour is column 147 again, so the bottom right cell reads one sample four
    // times and its range is 0.
    auto at = [&](int x, int y) {
        return heights[std::min(y, TOPOGRAPHY_HEIGHT - 1) * TOPOGRAPHY_WIDTH +
                       std::min(x, TOPOGRAPHY_WIDTH - 1)];
    };
    for (auto _ : state) {
        for (int y = 0; y < TOPOGRAPHY_HEIGHT; ++y) {
            for (int x = 0; x < TOPOGRAPHY_WIDTH; ++x) {
                const float a = at(x, y);
                const float b = at(x + 1, y);
                const float c = at(x + 1, y + 1);
                const float d = at(x, y + 1);
                // Cell (0, 0) reads 0, 1/97, 52/97 and 51/97: the mean is 26/97, about 0.27, and
                // the tripled range 156/97, about 1.61, so ranges can exceed 1.
                means[y * TOPOGRAPHY_WIDTH + x] = (a + b + c + d) * 0.25f;
                ranges[y * TOPOGRAPHY_WIDTH + x] = (std::max({a, b, c, d}) - std::min({a, b, c, d})) * 3;
            }
        }
        // Both arrays are handed over, so that neither calculation can be dropped as unused.
        benchmark::DoNotOptimize(means.data());
        benchmark::DoNotOptimize(ranges.data());
    }
    state.SetItemsProcessed(state.iterations() * TOPOGRAPHY_WIDTH * TOPOGRAPHY_HEIGHT);
}
BENCHMARK(BM_PlainMeansAndRanges);

// The strings must match the registered function names, so renaming a benchmark means changing
// them here too.
const veltrane::benchmarks::Ratio topographyBuild("Ground topography build / plain means and ranges",
                                                  "BM_GroundTopographyBuild", "BM_PlainMeansAndRanges", 0);

}  // namespace
