// links: VeltraneClientScene VeltraneTestSupport
// One frame of the world scene (update and render) of the generated 18 x 18
// world, loaded as the world screen loads it, at 1024 x 768 in the
// benchmark's private window with Mesa's software renderer, beside a bare
// clear and swap. Every view the scene gains draws in this frame, with the
// client's default settings and data, the settlements' names refreshed as
// after a turn, the computer player local and seeing every other territory
// with 100 troopers ordered each to the territory east of its own, the
// weather of the world's climate and the 32 explosions of a heavy battle in
// the territory under the screen's centre, looping so that all keep running;
// the same frame with "vVegetation" off beside it; the same frame with
// shadows, bloom and desaturation off beside it, the cost of those layers;
// and the frame with 300 units of the computer player in view, troopers,
// tanks and bombers walking with their effects, beside the same frame
// without them.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <limits>

#include "Support/Comparisons.h"
#include "Support/DataFolder.h"
#include "Support/GeneratedWorld.h"
#include "Support/PrivateWindow.h"
#include "Support/SceneData.h"
#include "Support/UnitsInView.h"
#include "Veltrane/Client/Scene/ActorView.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/ExplosionSequence.h"
#include "Veltrane/Client/Scene/ExplosionView.h"
#include "Veltrane/Client/Scene/IntersectionCalculator.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/WorldEvent.h"

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::video::Display;
using veltrane::client::scene::ExplosionSequence;

constexpr unsigned int FRAME = 16;
constexpr unsigned int EXPLOSIONS = 32;
constexpr unsigned int ORDERED_TROOPERS = 100;

// The territory in view nearest the ground under the screen's centre, once a frame has culled.
veltrane::shared::world::Territory* territoryUnderScreenCentre() {
    veltrane::client::scene::IntersectionCalculator& picking =
        Singleton<veltrane::client::scene::IntersectionCalculator>::getInstance();
    picking.setRayFromScreen(Singleton<Display>::getInstance().getVirtualResolution() / 2);
    const Vector centre = picking.getPointAtHeight(0);
    veltrane::shared::world::Territory* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    for (veltrane::shared::world::Territory* territory :
         Singleton<veltrane::shared::world::World>::getInstance().getTerritories()) {
        const float distance = (territory->getWorldPosition() - centre).length();
        if (Singleton<veltrane::client::scene::CullCalculator>::getInstance().isVisible(territory->getID()) &&
            distance < nearestDistance) {
            nearest = territory;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// A battle of 14 lost troopers (32 explosions) started and advanced until
// every explosion runs; each loops from its start, over a duration of an odd
// number of milliseconds, which frames of 16 ms never end exactly on.
bool startLoopingExplosions(veltrane::shared::world::WorldEvent& battle) {
    veltrane::client::scene::ExplosionView& view =
        *Singleton<veltrane::client::scene::WorldScene>::getInstance().getExplosionView();
    battle.getCasualties()[0][0] = 14;
    view.startExplosion(battle);
    while (!view.getPendingSequences().empty()) {
        view.update(FRAME);
        for (ExplosionSequence* sequence : view.getSequences()) {
            sequence->setLooping(true);
            sequence->setDuration(sequence->getDuration() | 1);
        }
    }
    return view.getSequences().size() == EXPLOSIONS;
}

// The window at 1024 x 768 over the generated world; the world scene, when
// asked for, has loaded it and drawn its maps, as the world screen does.
class WorldWindow {
public:
    explicit WorldWindow(bool withScene, unsigned int walkers = 0) {
        setenv("ALSOFT_DRIVERS", "null", 0);
        Singleton<Display>::getInstance().setMode("1024x768x0");
        if (withScene) {
            orderTroopers();
            veltrane::benchmarks::loadSceneData();
            veltrane::client::scene::WorldScene& scene =
                Singleton<veltrane::client::scene::WorldScene>::getInstance();
            scene.load();
            scene.renderMaps();
            scene.updateProjection();
            scene.updateLight();
            if (walkers > 0) {
                // A first frame tells the culling what the camera sees.
                scene.render();
                veltrane::benchmarks::placeWalkingUnitsInView(world.world, world.computer, walkers);
            }
            scene.refresh();
            scene.getActorView()->replay(-1);
        }
    }

private:
    // The local player's sight and orders, which the fog and the lines show.
    void orderTroopers() {
        veltrane::shared::world::World& map = world.world;
        map.setLocalPlayerID(static_cast<int>(world.computer->getID()));
        veltrane::shared::world::Player::TerritorySet seen;
        unsigned int ordered = 0;
        for (veltrane::shared::world::Territory* territory : map.getTerritories()) {
            if (territory->getID() % 2 == 0) {
                seen.insert(territory);
            }
            const nuvra::core::Vector east = territory->getPosition() + nuvra::core::Vector(1, 0, 0);
            veltrane::shared::world::Territory* target = map.getTerritoryAt(east);
            if (ordered < ORDERED_TROOPERS && !territory->isEdge() && territory->getTerrain() != 0 &&
                target != nullptr && !target->isEdge()) {
                veltrane::shared::world::Unit* trooper = map.createUnit(0, world.computer, territory);
                territory->addUnit(trooper, false, nullptr);
                trooper->setTargetTerritory(target);
                ++ordered;
            }
        }
        world.computer->addVisibleTerritories(seen);
    }

    veltrane::benchmarks::DataFolder data{"world-scene"};
    veltrane::benchmarks::PrivateWindow window;
    veltrane::benchmarks::GeneratedWorld world;
};

// The frames the benchmark's state asks for, each updated, drawn and shown.
void runFrames(benchmark::State& state) {
    veltrane::client::scene::WorldScene& scene =
        Singleton<veltrane::client::scene::WorldScene>::getInstance();
    Display& display = Singleton<Display>::getInstance();
    scene.render();
    veltrane::shared::world::WorldEvent battle(5, nullptr, territoryUnderScreenCentre());
    if (!startLoopingExplosions(battle)) {
        state.SkipWithError("the explosions do not all run");
        return;
    }
    for (auto _ : state) {
        display.clear();
        scene.update(FRAME);
        scene.render();
        display.swapBuffers();
        glFinish();
    }
}

void BM_WorldSceneFrame(benchmark::State& state) {
    WorldWindow window(true);
    Singleton<nuvra::core::StringManager>::getInstance().set("vVegetation", state.range(0) != 0);
    runFrames(state);
}
BENCHMARK(BM_WorldSceneFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_WorldSceneFrameWithoutShadowsOrPostEffects(benchmark::State& state) {
    WorldWindow window(true);
    for (const char* layer : {"vShadows", "vBloom", "vDesaturation"}) {
        Singleton<nuvra::core::StringManager>::getInstance().set(layer, false);
    }
    runFrames(state);
}
BENCHMARK(BM_WorldSceneFrameWithoutShadowsOrPostEffects)->Unit(benchmark::kMillisecond);

void BM_WorldSceneFrameWithWalkers(benchmark::State& state) {
    WorldWindow window(true, static_cast<unsigned int>(state.range(0)));
    runFrames(state);
    double inView = 0;
    for (const veltrane::client::scene::ActorModel* model :
         Singleton<veltrane::client::scene::WorldScene>::getInstance().getActorView()->getUnitModels()) {
        inView += model != nullptr && model->isVisible() ? 1 : 0;
    }
    state.counters["models in view"] = inView;
}
BENCHMARK(BM_WorldSceneFrameWithWalkers)->Arg(300)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ClearAndSwap(benchmark::State& state) {
    WorldWindow window(false);
    Display& display = Singleton<Display>::getInstance();
    for (auto _ : state) {
        display.clear();
        display.swapBuffers();
        glFinish();
    }
}
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond);

const veltrane::benchmarks::Ratio frame("World scene frame / bare clear and swap", "BM_WorldSceneFrame/1",
                                        "BM_ClearAndSwap", 0);
const veltrane::benchmarks::Ratio walkers("World scene frame with 300 walking units / the same without",
                                          "BM_WorldSceneFrameWithWalkers/300",
                                          "BM_WorldSceneFrameWithWalkers/0", 0);
const veltrane::benchmarks::Ratio layers(
    "World scene frame / the same without shadows, bloom and desaturation", "BM_WorldSceneFrame/1",
    "BM_WorldSceneFrameWithoutShadowsOrPostEffects", 0);
const veltrane::benchmarks::Ratio vegetation("World scene frame / the same without vegetation",
                                             "BM_WorldSceneFrame/1", "BM_WorldSceneFrame/0", 0);

}  // namespace
