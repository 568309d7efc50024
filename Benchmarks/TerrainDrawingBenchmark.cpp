// links: VeltraneClientScene VeltraneTestSupport
// The terrain of the generated 18 x 18 world at 1024 x 768 in the benchmark's
// private window with Mesa's software renderer, each beside the bare work it
// cannot avoid: building the 324 ground meshes beside a memcpy of their
// vertex and index bytes; one plains ground map draw (a draw call per
// painted sample) beside drawing as many quads in a single call; and the
// ground view's frame with culling beside the same frame drawing every mesh.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Nuvra/Scene/ScopedCamera.h"
#include "Support/Comparisons.h"
#include "Support/DataFolder.h"
#include "Support/GeneratedWorld.h"
#include "Support/ManualTicks.h"
#include "Support/PrivateWindow.h"
#include "Support/QuadsInOneCall.h"
#include "Support/SceneData.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/GroundMesh.h"
#include "Veltrane/Client/Scene/GroundTopography.h"
#include "Veltrane/Client/Scene/GroundView.h"
#include "Veltrane/Client/Scene/PlainsGroundMapBuilder.h"
#include "Veltrane/Client/Scene/WorldScene.h"

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using veltrane::client::scene::GroundCell;
using veltrane::client::scene::WorldScene;

constexpr int TERRITORIES = 18 * 18;
// A ground mesh's vertices carry 3 position, 3 normal and 3 x 2 coordinate floats.
constexpr std::size_t MESH_BYTES = 81 * 12 * sizeof(float) + 256 * sizeof(unsigned short);

// The window at 1024 x 768 over the generated world and its loaded scene,
// the maps drawn and the camera over the world's middle.
class TerrainWindow {
public:
    TerrainWindow() {
        veltrane::benchmarks::openSceneWindow();
        const ManualTicks splashHolds;
        scene().load();
        scene().renderMaps();
        scene().updateProjection();
        scene().getCamera()->setPosition(world.world.getWorldPosition(Vector(8.5f, 5, 0, 1)) +
                                         WorldScene::cameraOffset);
    }

    static WorldScene& scene() { return Singleton<WorldScene>::getInstance(); }

private:
    veltrane::benchmarks::DataFolder data{"terrain-drawing"};
    veltrane::benchmarks::PrivateWindow window;

public:
    veltrane::benchmarks::GeneratedWorld world;
};

void BM_GroundMeshesBuild(benchmark::State& state) {
    TerrainWindow window;
    veltrane::client::scene::GroundView& view = *TerrainWindow::scene().getGroundView();
    for (auto _ : state) {
        view.buildMeshes();
    }
    state.SetBytesProcessed(state.iterations() * TERRITORIES * static_cast<std::int64_t>(MESH_BYTES));
}
BENCHMARK(BM_GroundMeshesBuild)->Unit(benchmark::kMillisecond);

void BM_GroundMeshBytesCopy(benchmark::State& state) {
    const std::vector<char> source(TERRITORIES * MESH_BYTES, 1);
    std::vector<char> copy(source.size());
    for (auto _ : state) {
        for (int mesh = 0; mesh < TERRITORIES; ++mesh) {
            std::memcpy(copy.data() + mesh * MESH_BYTES, source.data() + mesh * MESH_BYTES, MESH_BYTES);
        }
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * TERRITORIES * static_cast<std::int64_t>(MESH_BYTES));
}
BENCHMARK(BM_GroundMeshBytesCopy);

void BM_PlainsGroundMapDraw(benchmark::State& state) {
    TerrainWindow window;
    veltrane::client::scene::PlainsGroundMapBuilder builder;
    builder.build();
    for (auto _ : state) {
        builder.render();
        glFinish();
    }
}
BENCHMARK(BM_PlainsGroundMapDraw)->Unit(benchmark::kMillisecond);

void BM_PaintedQuadsInOneCall(benchmark::State& state) {
    TerrainWindow window;
    veltrane::client::scene::PlainsGroundMapBuilder builder;
    builder.build();
    // The blot of every sample the plains map paints, unturned, in one array.
    std::vector<float> vertices;
    std::vector<float> coordinates;
    const veltrane::client::scene::GroundTopography& topography =
        Singleton<veltrane::client::scene::GroundTopography>::getInstance();
    for (float y = 0; y < topography.getSize().getY(); ++y) {
        for (float x = 0; x < topography.getSize().getX(); ++x) {
            const std::uint32_t type = topography.getCell(Vector(x, y, 0, 1)).getType();
            if (type != GroundCell::PLAINS && type != GroundCell::PLAINS_SECOND &&
                type != GroundCell::SHORE) {
                continue;
            }
            for (std::size_t corner = 0; corner < 4; ++corner) {
                vertices.insert(vertices.end(), {builder.getVertices()[3 * corner] + 4 * x + 2,
                                                 builder.getVertices()[3 * corner + 1] + 4 * y + 2, 0});
                coordinates.insert(coordinates.end(), {builder.getTextureCoordinates()[2 * corner],
                                                       builder.getTextureCoordinates()[2 * corner + 1]});
            }
        }
    }
    nuvra::video::Shader& shader = Singleton<nuvra::video::ShaderManager>::getInstance().get("glsGroundmap");
    for (auto _ : state) {
        veltrane::benchmarks::drawQuadsInOneCall("fboPlainsGroundMap", builder.getSize(), shader,
                                                 "tGroundMask0", vertices, coordinates);
    }
}
BENCHMARK(BM_PaintedQuadsInOneCall)->Unit(benchmark::kMillisecond);

// The ground under the scene's camera after the frame's culling, drawing the
// meshes the culling keeps or every one.
void drawGroundFrame(bool culled) {
    WorldScene& scene = TerrainWindow::scene();
    const nuvra::scene::ScopedCamera filming(scene.getCamera());
    scene.getViewFrustum()->update();
    Singleton<veltrane::client::scene::CullCalculator>::getInstance().update();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (culled) {
        scene.getGroundView()->render();
    } else {
        for (veltrane::client::scene::GroundMesh* mesh : scene.getGroundView()->getMeshes()) {
            mesh->render();
        }
    }
    glFinish();
}

void BM_GroundViewFrame(benchmark::State& state) {
    TerrainWindow window;
    for (auto _ : state) {
        drawGroundFrame(true);
    }
}
BENCHMARK(BM_GroundViewFrame)->Unit(benchmark::kMillisecond);

void BM_GroundFrameOfEveryMesh(benchmark::State& state) {
    TerrainWindow window;
    for (auto _ : state) {
        drawGroundFrame(false);
    }
}
BENCHMARK(BM_GroundFrameOfEveryMesh)->Unit(benchmark::kMillisecond);

const veltrane::benchmarks::Ratio meshes("Ground meshes build / memcpy of their bytes",
                                         "BM_GroundMeshesBuild", "BM_GroundMeshBytesCopy", 0);
const veltrane::benchmarks::Ratio groundMap("Plains ground map draw / its quads in one call",
                                            "BM_PlainsGroundMapDraw", "BM_PaintedQuadsInOneCall", 0);
const veltrane::benchmarks::Ratio groundFrame("Ground view frame with culling / every mesh drawn",
                                              "BM_GroundViewFrame", "BM_GroundFrameOfEveryMesh", 0);

}  // namespace
