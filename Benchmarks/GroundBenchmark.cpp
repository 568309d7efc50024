// links: VeltraneClientScene VeltraneTestSupport
// The ground's build for the generated 18 x 18 world (148 x 144 samples:
// the tiles stamped, the settlements flattened, one smoothing, the normals)
// beside a plain loop over a raw array of as many floats that applies the
// same two 3-tap passes and the same four-neighbour normal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Support/BuildPaths.h"
#include "Support/Comparisons.h"
#include "Support/GeneratedWorld.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"

namespace {

using nuvra::core::Singleton;
using veltrane::client::scene::Ground;

// Times the ground's own build, then a hand-written equivalent on synthetic heights. The plain
// version runs a horizontal pass into a second array, a vertical pass over that array, and then
// derives normals from the result, so the three loops must keep this order. Both count 148 x 144 =
// 21,312 items per iteration, which makes their rates comparable, and the ratio at the end pairs
// them by name.
constexpr int WIDTH = 8 * 18 + 4;
constexpr int HEIGHT = 8 * 18;

void BM_GroundBuild(benchmark::State& state) {
    veltrane::benchmarks::GeneratedWorld world;
    // Registered once, ahead of the loop, so that adding the directory is not timed with the
    // builds.
    Singleton<veltrane::client::scene::HeightfieldManager>::getInstance().addDirectory(
        veltrane::test::sourcePath("Data/Heightfields/"));
    Ground& ground = Singleton<Ground>::getInstance();
    for (auto _ : state) {
        ground.build();
        benchmark::DoNotOptimize(ground.getHeightfield()->getHeights().data());
    }
    state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}
BENCHMARK(BM_GroundBuild);

struct Normal {
    float x, y, z;
};

Normal normalized(float x, float y, float z) {
    // A zero vector would divide by zero. The callers here avoid that, since their z component is
    // positive.
    const float length = std::sqrt(x * x + y * y + z * z);
    return {x / length, y / length, z / length};
}

// The cross product of (ax, ay, az) and (bx, by, bz), made unit.
Normal unitCross(float ax, float ay, float az, float bx, float by, float bz) {
    return normalized(ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx);
}

void BM_PlainSmoothAndNormals(benchmark::State& state) {
    std::vector<float> heights(WIDTH * HEIGHT);
    for (std::size_t i = 0; i < heights.size(); ++i) {
        // Repeats 0 to 96/97, within the passes' clamp range. As 148 % 97 is 51, each row starts
        // 51 steps further on, so neighbouring rows differ.
        heights[i] = static_cast<float>(i % 97) / 97;
    }
    std::vector<float> smoothed(heights.size());
    std::vector<Normal> normals(heights.size());
    // Coordinates outside the field take the nearest border sample: x = -1 reads column 0, so the
    // first pass there weighs 0.75 of column 0 and 0.25 of column 1.
    auto at = [](const std::vector<float>& field, int x, int y) {
        return field[std::clamp(y, 0, HEIGHT - 1) * WIDTH + std::clamp(x, 0, WIDTH - 1)];
    };
    for (auto _ : state) {
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                // Written to a second array so that the heights stay unchanged and each iteration
                // starts from the same input.
                smoothed[y * WIDTH + x] = std::clamp(
                    0.25f * at(heights, x - 1, y) + 0.5f * at(heights, x, y) + 0.25f * at(heights, x + 1, y),
                    0.0f, 1.0f);
            }
        }
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                smoothed[y * WIDTH + x] =
                    std::clamp(0.25f * at(smoothed, x, y - 1) + 0.5f * at(smoothed, x, y) +
                                   0.25f * at(smoothed, x, y + 1),
                               0.0f, 1.0f);
            }
        }
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                const float h = at(smoothed, x, y);
                // Differences are tripled before they serve as z components: a neighbour 0.1
                // higher gives 0.3.
                const float up = (at(smoothed, x, y - 1) - h) * 3;
                const float right = (at(smoothed, x + 1, y) - h) * 3;
                const float down = (at(smoothed, x, y + 1) - h) * 3;
                const float left = (at(smoothed, x - 1, y) - h) * 3;
                // Each product spans two adjacent neighbours, in an order that keeps z positive.
                // This one is (-right, up, 1) before scaling, so flat ground gives (0, 0, 1).
                const Normal a = unitCross(0, -1, up, 1, 0, right);
                const Normal b = unitCross(1, 0, right, 0, 1, down);
                const Normal c = unitCross(0, 1, down, -1, 0, left);
                const Normal d = unitCross(-1, 0, left, 0, -1, up);
                // The four unit normals count equally, and normalizing their sum makes a division
                // by four unnecessary.
                normals[y * WIDTH + x] =
                    normalized(a.x + b.x + c.x + d.x, a.y + b.y + c.y + d.y, a.z + b.z + c.z + d.z);
            }
        }
        benchmark::DoNotOptimize(normals.data());
    }
    state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}
BENCHMARK(BM_PlainSmoothAndNormals);

const veltrane::benchmarks::Ratio build("Ground build / plain smoothing and normals", "BM_GroundBuild",
                                        "BM_PlainSmoothAndNormals", 0);

}  // namespace
