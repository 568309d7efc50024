// links: VeltraneClientScene VeltraneTestSupport
// The fog-of-war map of the generated 18 x 18 world, whose local player sees
// every other territory and knows 200 units, drawn as the world scene draws
// it every frame (a blot a territory, and a blot an actor found through the
// view frustum and the picking ray), beside drawing the same number of
// quads with the same shader and mask in a single call into the same frame
// buffer. The window is 1024 x 768 on a private X screen with Mesa's
// software renderer.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "Nuvra/Video/ShaderManager.h"
#include "Support/Comparisons.h"
#include "Support/DataFolder.h"
#include "Support/GeneratedWorld.h"
#include "Support/ManualTicks.h"
#include "Support/PrivateWindow.h"
#include "Support/QuadsInOneCall.h"
#include "Support/SceneData.h"
#include "Veltrane/Client/Scene/FogOfWarMapBuilder.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using veltrane::client::scene::FogOfWarMapBuilder;
using veltrane::client::scene::WorldScene;

constexpr unsigned int UNITS = 200;

// The loaded world scene over the world's middle, the computer player local
// and seeing every other territory, his 200 troopers on the inner land
// territories, and a fog map builder sized for the world with the fog faded.
class FogWindow {
public:
    FogWindow() {
        veltrane::benchmarks::openSceneWindow();
        const ManualTicks splashHolds;
        WorldScene& scene = Singleton<WorldScene>::getInstance();
        scene.load();
        scene.updateProjection();
        scene.getCamera()->setPosition(world.world.getWorldPosition(Vector(8.5f, 5, 0, 1)) +
                                       WorldScene::cameraOffset);
        scene.updateProjection();
        veltrane::shared::world::World& map = world.world;
        map.setLocalPlayerID(static_cast<int>(world.computer->getID()));
        veltrane::shared::world::Player::TerritorySet seen;
        std::vector<veltrane::shared::world::Territory*> land;
        for (veltrane::shared::world::Territory* territory : map.getTerritories()) {
            if (territory->getID() % 2 == 0) {
                seen.insert(territory);
            }
            if (!territory->isEdge() && territory->getTerrain() != 0) {
                land.push_back(territory);
            }
        }
        world.computer->addVisibleTerritories(seen);
        for (unsigned int unit = 0; unit < UNITS; ++unit) {
            veltrane::shared::world::Territory* territory = land[unit % land.size()];
            veltrane::shared::world::Unit* trooper = map.createUnit(0, world.computer, territory);
            territory->addUnit(trooper, false, nullptr);
            trooper->setOffset(Vector(0.1f * static_cast<float>(unit % 5) - 0.2f, 0));
        }
        builder.build();
        builder.updateVisibility();
        builder.update(500);
    }

private:
    veltrane::benchmarks::DataFolder data{"fog-of-war"};
    veltrane::benchmarks::PrivateWindow window;

public:
    veltrane::benchmarks::GeneratedWorld world;
    FogOfWarMapBuilder builder;
};

void BM_FogOfWarMapRender(benchmark::State& state) {
    FogWindow window;
    for (auto _ : state) {
        window.builder.render();
        glFinish();
    }
}
BENCHMARK(BM_FogOfWarMapRender)->Unit(benchmark::kMillisecond);

void BM_FogQuadsInOneCall(benchmark::State& state) {
    FogWindow window;
    // The blot of every inner territory and every unit, at the units' own
    // cells, in one array.
    std::vector<float> vertices;
    std::vector<float> coordinates;
    const auto addBlot = [&](const Vector& centre) {
        for (std::size_t corner = 0; corner < 4; ++corner) {
            vertices.insert(vertices.end(),
                            {window.builder.getVertices()[3 * corner] + centre.getX(),
                             window.builder.getVertices()[3 * corner + 1] + centre.getY(), 0});
            coordinates.insert(coordinates.end(), {window.builder.getTextureCoordinates()[2 * corner],
                                                   window.builder.getTextureCoordinates()[2 * corner + 1]});
        }
    };
    veltrane::shared::world::World& map = window.world.world;
    for (const veltrane::shared::world::Territory* territory : map.getTerritories()) {
        if (!territory->isEdge()) {
            addBlot(window.builder.getMapPosition(territory->getPosition()));
        }
    }
    for (const veltrane::shared::world::Unit* unit : map.getUnits()) {
        addBlot(window.builder.getMapPosition(unit->getPosition()));
    }
    nuvra::video::Shader& shader = Singleton<nuvra::video::ShaderManager>::getInstance().get("glsMask");
    shader.bind();
    shader.setUniform("texture", 0);
    shader.setUniform("alpha", 1.0f);
    for (auto _ : state) {
        veltrane::benchmarks::drawQuadsInOneCall("fboFogOfWarMap", window.builder.getSize(), shader,
                                                 "tFogOfWarMask", vertices, coordinates);
    }
}
BENCHMARK(BM_FogQuadsInOneCall)->Unit(benchmark::kMillisecond);

const veltrane::benchmarks::Ratio fogMap("Fog-of-war map render / its quads in one call",
                                         "BM_FogOfWarMapRender", "BM_FogQuadsInOneCall", 0);

}  // namespace
