// links: VeltraneClientScene VeltraneTestSupport
// The picking ray against the hovered territory's terrain in the generated
// 18 x 18 world: intersectGround with a ray that passes over the territory
// without touching it, so that all 128 triangles of its block are tested,
// beside a plain loop calling the engine's intersectRayTriangle on the same
// 128 triangles, their corners taken from the ground beforehand.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "Nuvra/Core/Geometry.h"
#include "Support/BuildPaths.h"
#include "Support/Comparisons.h"
#include "Support/GeneratedWorld.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"
#include "Veltrane/Client/Scene/IntersectionCalculator.h"
#include "Veltrane/Client/Scene/SelectionManager.h"
#include "Veltrane/Shared/World/Territory.h"

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using veltrane::client::scene::Ground;

constexpr unsigned int SIDE = Ground::samplesPerCell;
constexpr float LIFT = 10;

// The ground of the generated world, the territory in its middle hovered and
// the picking ray high over it, falling too gently to reach the terrain.
class HoveredGround {
public:
    HoveredGround() {
        Singleton<veltrane::client::scene::HeightfieldManager>::getInstance().addDirectory(
            veltrane::test::sourcePath("Data/Heightfields/"));
        Singleton<Ground>::getInstance().build();
        territory = world.world.getTerritoryAt(Vector(9, 9, 0, 1));
        Singleton<veltrane::client::scene::SelectionManager>::getInstance().setHoveredTerritory(territory);
        const Vector centre = territory->getWorldPosition();
        origin = centre + Vector(-300, -200, 400);
        direction = Vector(600, 400, -10);
        Singleton<veltrane::client::scene::IntersectionCalculator>::getInstance().setRay(origin,
                                                                                         origin + direction);
    }

    veltrane::benchmarks::GeneratedWorld world;
    veltrane::shared::world::Territory* territory = nullptr;
    Vector origin;
    Vector direction;
};

void BM_IntersectGround(benchmark::State& state) {
    HoveredGround ground;
    const veltrane::client::scene::IntersectionCalculator& picking =
        Singleton<veltrane::client::scene::IntersectionCalculator>::getInstance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(picking.intersectGround(LIFT));
    }
    state.SetItemsProcessed(state.iterations() * 2 * SIDE * SIDE);
}
BENCHMARK(BM_IntersectGround);

void BM_PlainRayTriangles(benchmark::State& state) {
    HoveredGround hovered;
    const Ground& ground = Singleton<Ground>::getInstance();
    const Vector start =
        ground.toHeightfieldPosition(hovered.territory->getPosition() - Vector(0.5f, 0.5f, 0));
    auto corner = [&](unsigned int column, unsigned int row) {
        return ground.getHeightfieldSurfacePoint(
                   start + Vector(static_cast<float>(column), static_cast<float>(row), 0)) +
               Vector(0, 0, LIFT);
    };
    std::vector<std::array<Vector, 3>> triangles;
    for (unsigned int row = 0; row < SIDE; ++row) {
        for (unsigned int column = 0; column < SIDE; ++column) {
            triangles.push_back({corner(column + 1, row), corner(column, row), corner(column + 1, row + 1)});
            triangles.push_back({corner(column, row + 1), corner(column + 1, row + 1), corner(column, row)});
        }
    }
    for (auto _ : state) {
        float hit = -1;
        for (const std::array<Vector, 3>& triangle : triangles) {
            hit = nuvra::core::intersectRayTriangle(hovered.origin, hovered.direction, triangle[0],
                                                    triangle[1], triangle[2]);
            if (hit >= 0) {
                break;
            }
        }
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations() * 2 * SIDE * SIDE);
}
BENCHMARK(BM_PlainRayTriangles);

const veltrane::benchmarks::Ratio ground("intersectGround / plain ray-triangle loop", "BM_IntersectGround",
                                         "BM_PlainRayTriangles", 0);

}  // namespace
