// links: VeltraneClientScene VeltraneTestSupport
// 300 unit models walking over the generated 18 x 18 world: one update of
// all (the state machine, the walk and the placement with its tilt on the
// terrain) beside a plain loop doing the same interpolation and the same
// bilinear height and normal reads on raw float arrays; and drawing them
// beside drawing their part meshes through the mesh registry alone, which
// leaves out what the model entity and its material cost. A model that has
// arrived starts its walk again, about once in 170 updates. The window is on
// a private X screen with Mesa's software renderer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Scene/PerspectiveCamera.h"
#include "Nuvra/Video/AnimationManager.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/ModelManager.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"
#include "Support/Comparisons.h"
#include "Support/GeneratedWorld.h"
#include "Support/PrivateWindow.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"
#include "Veltrane/Client/Scene/UnitModel.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using veltrane::client::scene::Ground;
using veltrane::client::scene::UnitModel;

// The benchmarks below report one item per walker and iteration, so items per second compare
// directly between the models and their plain counterparts.
constexpr unsigned int WALKERS = 300;
constexpr unsigned int FRAME_MILLISECONDS = 16;
constexpr unsigned int MOVED = 2;
// Divided below by a distance in heightfield samples, so it counts samples per second: a 16 ms
// frame moves a walker 0.048 samples.
constexpr float TROOPER_SPEED = 3.0f;
// The share of the terrain normal in the up vector; the rest stays vertical, so a trooper leans
// only part of the way with a slope.
constexpr float TROOPER_WEIGHT = 0.25f;
// The lift and the trooper's offset, scaled.
constexpr float TROOPER_HEIGHT = 2 + 18 * 1.5f;

// The window, the world and its ground, the game's actor resources, and 300
// troopers of the computer player, each having come from the territory west
// of its own, their models walking, seen from high above the world's middle.
class WalkingUnits {
public:
    WalkingUnits() : camera(-0.5f, 0.5f, -0.375f, 0.375f, 1, 10000) {
        using veltrane::test::sourcePath;
        // As a new installation has them.
        nuvra::core::StringManager& settings = Singleton<nuvra::core::StringManager>::getInstance();
        settings.set("gAllianceColors", false);
        settings.set("vBumpMapping", true);
        // The define and the mesh setting come before the shader and model directories are added,
        // so whatever is loaded from those finds bump mapping already on.
        Singleton<nuvra::video::ShaderManager>::getInstance().setDefine("BUMPMAPPING", "1");
        Singleton<nuvra::video::MeshManager>::getInstance().setBumpMapping(true);
        Singleton<veltrane::client::scene::HeightfieldManager>::getInstance().addDirectory(
            sourcePath("Data/Heightfields/"));
        Singleton<Ground>::getInstance().build();
        Singleton<nuvra::video::ShaderManager>::getInstance().addDirectory(sourcePath("Data/Shaders/"));
        Singleton<nuvra::video::ModelManager>::getInstance().addDirectory(sourcePath("Data/Models/"));
        Singleton<nuvra::video::AnimationManager>::getInstance().addDirectory(sourcePath("Data/Animations/"));
        nuvra::video::TextureManager& textures = Singleton<nuvra::video::TextureManager>::getInstance();
        for (const auto& file : std::filesystem::directory_iterator(sourcePath("Data/Textures"))) {
            const std::string stem = file.path().stem().string();
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The texture's name is the file's stem with a "t" in front.
            if (stem.rfind("Unit", 0) == 0) {
                textures.add("t" + stem, new nuvra::video::Texture("t" + stem, file.path().string()));
            }
        }
        veltrane::shared::world::World& map = world.world;
        const Vector& size = map.getDimensions();
        // The columns run from 1 to the width less one, so the territory to the west exists even
        // for the first column used. On 18 x 18 that gives 17 x 18 = 306 places, enough for 300
        // walkers without sharing: index 20 gives column 4, row 1, and index 299 gives column 11,
        // row 17.
        for (unsigned int index = 0; models.size() < WALKERS; ++index) {
            const auto column = static_cast<float>(1 + index % static_cast<unsigned int>(size.getX() - 1));
            const auto row = static_cast<float>(index / static_cast<unsigned int>(size.getX() - 1) %
                                                static_cast<unsigned int>(size.getY()));
            veltrane::shared::world::Territory* territory = map.getTerritoryAt(Vector(column, row));
            veltrane::shared::world::Unit* unit = map.createUnit(0, world.computer, territory);
            // The last territory and the state are set before the model is made and its walk
            // started, so both already describe a move from the west.
            unit->setLastTerritory(map.getTerritoryAt(Vector(column - 1, row)));
            unit->setState(MOVED, false);
            models.push_back(std::make_unique<UnitModel>(unit->getID()));
            models.back()->replay();
        }
        const Vector middle = map.getWorldPosition(size * 0.5f);
        // The view runs almost straight down the z axis, so y serves as the up direction; z would
        // be nearly parallel to the line of sight.
        camera.setPosition(middle + Vector(0, -1, 5000));
        camera.lookAt(middle, Vector(0, 1, 0));
        nuvra::scene::Camera::setCurrent(&camera);
    }

    // One frame into the walk, the parts posed by the "Move" animation.
    void takeWalkingPose() {
        for (const auto& model : models) {
            model->update(FRAME_MILLISECONDS);
        }
    }

    // Members are constructed in this order and destroyed in reverse: the window exists before the
    // world, and the models are gone before the world whose units they show.
    veltrane::benchmarks::PrivateWindow window;
    veltrane::benchmarks::GeneratedWorld world;
    nuvra::scene::PerspectiveCamera camera;
    std::vector<std::unique_ptr<UnitModel>> models;
};

void BM_UnitModelsWalking(benchmark::State& state) {
    WalkingUnits units;
    for (auto _ : state) {
        for (const auto& model : units.models) {
            // Restarting an arrived model before its update keeps every update a walking one. The
            // restart itself is timed too.
            if (!model->isState(UnitModel::MOVING)) {
                model->replay();
            }
            model->update(FRAME_MILLISECONDS);
        }
        benchmark::DoNotOptimize(units.models.back()->getPosition());
    }
    state.SetItemsProcessed(state.iterations() * WALKERS);
}
BENCHMARK(BM_UnitModelsWalking);

// The ends are in heightfield samples, rate is the fraction of the walk covered per second and
// progress runs from 0 to 1. The position is scaled to world units; the three axes are not
// normalised.
struct PlainWalker {
    float fromX, fromY, toX, toY, rate, progress;
    float position[3], direction[3], side[3], up[3];
};

void BM_PlainWalkOnRawArrays(benchmark::State& state) {
    WalkingUnits units;
    const veltrane::client::scene::Heightfield& field = *Singleton<Ground>::getInstance().getHeightfield();
    const int width = static_cast<int>(field.getSize().getX());
    const int height = static_cast<int>(field.getSize().getY());
    const std::vector<float>& heights = field.getHeights();
    // Flattened before the timing starts, row by row with x, y and z side by side, so the loop
    // reads normals with the same indexing as heights.
    std::vector<float> normals;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Vector& normal = field.getNormal(Vector(static_cast<float>(x), static_cast<float>(y)));
            normals.insert(normals.end(), {normal.getX(), normal.getY(), normal.getZ()});
        }
    }
    std::vector<PlainWalker> walkers;
    const Ground& ground = Singleton<Ground>::getInstance();
    for (const auto& model : units.models) {
        const Vector from = ground.toHeightfieldPosition(model->getUnit()->getLastPosition());
        const Vector to = ground.toHeightfieldPosition(model->getUnit()->getPosition());
        // The rate is speed over distance: a walk of 6 samples has rate 0.5, gains 0.008 a frame
        // and takes about 125 updates. The ends must differ, or this divides by zero; the start
        // one column west ensures that.
        walkers.push_back({from.getX(),
                           from.getY(),
                           to.getX(),
                           to.getY(),
                           TROOPER_SPEED / (to - from).length(),
                           0,
                           {},
                           {},
                           {},
                           {}});
    }
    for (auto _ : state) {
        for (PlainWalker& walker : walkers) {
            // The cap yields exactly 1, which makes the equality test below reliable. An arrived
            // walker returns to its start within the same update.
            walker.progress = std::min(walker.progress + FRAME_MILLISECONDS * 0.001f * walker.rate, 1.0f);
            if (walker.progress == 1) {
                walker.progress = 0;
            }
            const float x = walker.toX * walker.progress + walker.fromX * (1 - walker.progress);
            const float y = walker.toY * walker.progress + walker.fromY * (1 - walker.progress);
            // At the last column or row both neighbours fall on the same sample, so the blend
            // returns the edge value and never reads past the arrays.
            const int left = std::clamp(static_cast<int>(x), 0, width - 1);
            const int top = std::clamp(static_cast<int>(y), 0, height - 1);
            const int right = std::min(left + 1, width - 1);
            const int bottom = std::min(top + 1, height - 1);
            const float fx = x - static_cast<float>(left);
            const float fy = y - static_cast<float>(top);
            // Stride is 1 for heights and 3 for normals. With 10 and 20 above, 30 and 40 below, fx
            // 0.25 and fy 0.5, the rows give 12.5 and 32.5, and the result is 22.5.
            const auto blend = [&](const float* values, int stride, int component) {
                const auto at = [&](int column, int row) {
                    return values[(row * width + column) * stride + component];
                };
                return (at(left, top) * (1 - fx) + at(right, top) * fx) * (1 - fy) +
                       (at(left, bottom) * (1 - fx) + at(right, bottom) * fx) * fy;
            };
            walker.position[0] = x * Ground::sampleSpacing;
            walker.position[1] = y * Ground::sampleSpacing;
            walker.position[2] =
                blend(heights.data(), 1, 0) * Ground::heightScale - Ground::heightOffset + TROOPER_HEIGHT;
            float* up = walker.up;
            for (int component = 0; component < 3; ++component) {
                up[component] = blend(normals.data(), 3, component) * TROOPER_WEIGHT;
            }
            // Flat ground gives 0.25 + 0.75 = 1 upwards. A normal of (0.6, 0, 0.8) gives (0.15, 0,
            // 0.95).
            up[2] += 1 - TROOPER_WEIGHT;
            const float heading[3] = {1, 0, 0};
            float* side = walker.side;
            // Side is up x heading and direction is side x up, which turns the heading
            // perpendicular to the tilted up vector. For up (0.15, 0, 0.95) the side is (0, 0.95,
            // 0) and the direction (0.9025, 0, -0.1425).
            side[0] = up[1] * heading[2] - up[2] * heading[1];
            side[1] = up[2] * heading[0] - up[0] * heading[2];
            side[2] = up[0] * heading[1] - up[1] * heading[0];
            walker.direction[0] = side[1] * up[2] - side[2] * up[1];
            walker.direction[1] = side[2] * up[0] - side[0] * up[2];
            walker.direction[2] = side[0] * up[1] - side[1] * up[0];
        }
        // Handing out the pointer keeps the compiler from dropping stores that nothing else reads.
        benchmark::DoNotOptimize(walkers.data());
    }
    state.SetItemsProcessed(state.iterations() * WALKERS);
}
BENCHMARK(BM_PlainWalkOnRawArrays);

void BM_UnitModelsDrawn(benchmark::State& state) {
    WalkingUnits units;
    // Posed once outside the timing, as in the part mesh benchmark, so both draw the same
    // unchanging pose in every iteration.
    units.takeWalkingPose();
    for (auto _ : state) {
        for (const auto& model : units.models) {
            model->render();
        }
    }
    state.SetItemsProcessed(state.iterations() * WALKERS);
}
BENCHMARK(BM_UnitModelsDrawn);

void BM_PartMeshesDrawn(benchmark::State& state) {
    WalkingUnits units;
    units.takeWalkingPose();
    nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
    nuvra::video::MeshManager& meshes = Singleton<nuvra::video::MeshManager>::getInstance();
    for (auto _ : state) {
        for (const auto& model : units.models) {
            renderer.pushMatrix();
            // The model's matrix stays on the stack while each part multiplies its own placement
            // on top. Each pop undoes one part, so placements do not add up from part to part.
            renderer.multiplyMatrix(model->getTransformation());
            for (const auto& [part, placement] : model->getPartTransformations()) {
                renderer.pushMatrix();
                renderer.multiplyMatrix(placement);
                // The lookup by part name is inside the timed loop, so its cost counts towards
                // this side of the comparison.
                nuvra::video::Mesh& mesh = meshes.get(part);
                mesh.bind();
                mesh.draw();
                mesh.unbind();
                renderer.popMatrix();
            }
            renderer.popMatrix();
        }
    }
    state.SetItemsProcessed(state.iterations() * WALKERS);
}
BENCHMARK(BM_PartMeshesDrawn);

// The strings must equal the function names registered with BENCHMARK above, so renaming a
// benchmark means changing them here too.
const veltrane::benchmarks::Ratio walking("Unit models walking / plain walk on raw arrays",
                                          "BM_UnitModelsWalking", "BM_PlainWalkOnRawArrays", 0);
const veltrane::benchmarks::Ratio drawing("Unit models drawn / their part meshes alone", "BM_UnitModelsDrawn",
                                          "BM_PartMeshesDrawn", 0);

}  // namespace
