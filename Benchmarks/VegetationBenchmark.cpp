// links: VeltraneClientScene VeltraneTestSupport
// Growing the vegetation of the generated 18 x 18 world in the tropical
// climate: the vegetation topography's build followed by the vegetation
// view's build of every territory's merged mesh, beside Batch::add of the same
// plant and tree meshes, as many as that world grows, into one batch a
// territory: the floor of merging them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Nuvra/Core/Geometry.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Random.h"
#include "Nuvra/Video/Batch.h"
#include "Nuvra/Video/MeshManager.h"
#include "Support/Comparisons.h"
#include "Support/DataFolder.h"
#include "Support/GeneratedWorld.h"
#include "Support/PrivateWindow.h"
#include "Support/SceneData.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/GroundTopography.h"
#include "Veltrane/Client/Scene/VegetationTopography.h"
#include "Veltrane/Client/Scene/VegetationView.h"
#include "Veltrane/Client/Scene/WorldScene.h"

namespace {

using nuvra::core::Singleton;
using veltrane::client::scene::VegetationTopography;

constexpr unsigned int TROPICAL = 2;
constexpr unsigned int GROWTH_SEED = 4242;

// The generated world in the tropics, its ground and ground topography
// built, in the benchmark's private window over the game's data.
class TropicalWorld {
public:
    TropicalWorld() {
        veltrane::benchmarks::openSceneWindow();
        world.world.setClimate(TROPICAL);
        world.world.resolveSettings();
        Singleton<veltrane::client::scene::Ground>::getInstance().build();
        Singleton<veltrane::client::scene::GroundTopography>::getInstance().build();
    }

    // From one seed, so that every run grows the same.
    static void growVegetation() {
        nuvra::core::seedRandom(GROWTH_SEED);
        Singleton<VegetationTopography>::getInstance().build();
    }
    // The plant and tree meshes the world grows, one name for each model.
    static std::vector<std::string> grownModels() {
        growVegetation();
        std::vector<std::string> models;
        for (const veltrane::client::scene::VegetationCell& cell :
             Singleton<VegetationTopography>::getInstance().getCells()) {
            for (const std::uint32_t plant : cell.getPlants()) {
                models.push_back("mshTropicalPlant" + nuvra::core::toString(plant));
            }
            for (const std::uint32_t tree : cell.getTrees()) {
                models.push_back("mshTropicalTree" + nuvra::core::toString(tree));
            }
        }
        return models;
    }

private:
    veltrane::benchmarks::DataFolder data{"vegetation"};
    veltrane::benchmarks::PrivateWindow window;
    veltrane::benchmarks::GeneratedWorld world;
};

void BM_VegetationBuild(benchmark::State& state) {
    const TropicalWorld world;
    veltrane::client::scene::VegetationView& view =
        *Singleton<veltrane::client::scene::WorldScene>::getInstance().getVegetationView();
    for (auto _ : state) {
        TropicalWorld::growVegetation();
        view.build();
    }
    state.counters["models"] = static_cast<double>(TropicalWorld::grownModels().size());
}
BENCHMARK(BM_VegetationBuild)->Unit(benchmark::kMillisecond);

void BM_BatchAddOfTheGrownModels(benchmark::State& state) {
    const TropicalWorld world;
    std::vector<const nuvra::video::Mesh*> meshes;
    for (const std::string& name : TropicalWorld::grownModels()) {
        meshes.push_back(&Singleton<nuvra::video::MeshManager>::getInstance().get(name));
    }
    // As many batches as the view makes, one a territory, the models shared out evenly.
    const std::size_t batches =
        Singleton<veltrane::shared::world::World>::getInstance().getTerritories().size();
    const nuvra::core::Matrix placement = nuvra::core::getTransformationMatrix(
        nuvra::core::Vector(900, 700, 10), nuvra::core::Vector(0, 0, 35));
    for (auto _ : state) {
        for (std::size_t batchIndex = 0; batchIndex < batches; ++batchIndex) {
            nuvra::video::Batch batch(GL_TRIANGLES, 3);
            for (std::size_t model = batchIndex; model < meshes.size(); model += batches) {
                batch.add(*meshes[model], placement);
            }
            benchmark::DoNotOptimize(batch);
        }
    }
    state.counters["models"] = static_cast<double>(meshes.size());
}
BENCHMARK(BM_BatchAddOfTheGrownModels)->Unit(benchmark::kMillisecond);

const veltrane::benchmarks::Ratio merging("Vegetation build / Batch::add of its models alone",
                                          "BM_VegetationBuild", "BM_BatchAddOfTheGrownModels", 0);

}  // namespace
