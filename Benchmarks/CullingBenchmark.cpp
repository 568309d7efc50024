// links: VeltraneClientScene VeltraneTestSupport
// The cull calculator's update for the generated 18 x 18 world (26 x 26
// cells with the margin) under the world scene's camera over the world's
// centre at 1024 x 768, beside a plain loop over the same cell centres, kept
// in an array, that computes the same plane distances with the same early
// end and stores one flag a cell.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "Nuvra/Core/Geometry.h"
#include "Support/CentredView.h"
#include "Support/Comparisons.h"
#include "Veltrane/Client/Scene/CullCalculator.h"

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;

constexpr int MARGIN = veltrane::client::scene::CullCalculator::margin;
constexpr int CELLS = 18 + 2 * MARGIN;

void BM_CullCalculatorUpdate(benchmark::State& state) {
    veltrane::benchmarks::CentredView view;
    veltrane::client::scene::CullCalculator& culling =
        Singleton<veltrane::client::scene::CullCalculator>::getInstance();
    for (auto _ : state) {
        culling.update();
        benchmark::DoNotOptimize(culling.isVisible(0));
    }
    state.SetItemsProcessed(state.iterations() * CELLS * CELLS);
}
BENCHMARK(BM_CullCalculatorUpdate);

void BM_PlainCellPlaneDistances(benchmark::State& state) {
    veltrane::benchmarks::CentredView view;
    std::vector<std::array<float, 3>> centres;
    for (int y = -MARGIN; y < 18 + MARGIN; ++y) {
        for (int x = -MARGIN; x < 18 + MARGIN; ++x) {
            const Vector centre =
                view.world.world.getWorldPosition(Vector(static_cast<float>(x), static_cast<float>(y), 0, 1));
            centres.push_back({centre.getX(), centre.getY(), centre.getZ()});
        }
    }
    std::array<std::array<float, 3>, 6> points{};
    std::array<std::array<float, 3>, 6> normals{};
    for (std::size_t plane = 0; plane < 6; ++plane) {
        const Vector& point = view.getFrustum().getPlanePoints()[plane];
        const Vector& normal = view.getFrustum().getNormals()[plane];
        points[plane] = {point.getX(), point.getY(), point.getZ()};
        normals[plane] = {normal.getX(), normal.getY(), normal.getZ()};
    }
    std::vector<char> inView(centres.size());
    for (auto _ : state) {
        for (std::size_t cell = 0; cell < centres.size(); ++cell) {
            const std::array<float, 3>& c = centres[cell];
            bool outside = false;
            for (std::size_t plane = 0; plane < 6 && !outside; ++plane) {
                const std::array<float, 3>& p = points[plane];
                const std::array<float, 3>& n = normals[plane];
                outside = n[0] * (c[0] - p[0]) + n[1] * (c[1] - p[1]) + n[2] * (c[2] - p[2]) > 192;
            }
            inView[cell] = outside ? 0 : 1;
        }
        benchmark::DoNotOptimize(inView.data());
    }
    state.SetItemsProcessed(state.iterations() * CELLS * CELLS);
}
BENCHMARK(BM_PlainCellPlaneDistances);

const veltrane::benchmarks::Ratio update("Cull calculator update / plain plane distances",
                                         "BM_CullCalculatorUpdate", "BM_PlainCellPlaneDistances", 0);

}  // namespace
