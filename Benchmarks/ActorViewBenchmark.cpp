// links: VeltraneClientScene VeltraneTestSupport
// The actor view's picking: its handleInput for one pointer motion over the
// middle of the window, while 300 unit models stand in view of the world
// scene's camera over the generated 18 x 18 world (each model's visibility,
// actor, ray-sphere test and, for a hit, its two screen projections), beside
// a plain loop calling the engine's intersectRaySphere with the same ray on
// the same 300 spheres, their centres and radii taken from the models
// beforehand. The window is on a private X screen with Mesa's software
// renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "Nuvra/Core/Geometry.h"
#include "Nuvra/Input/Mouse.h"
#include "Nuvra/Scene/Camera.h"
#include "Nuvra/Video/Display.h"
#include "Support/CentredView.h"
#include "Support/Comparisons.h"
#include "Support/DataFolder.h"
#include "Support/SceneData.h"
#include "Support/UnitsInView.h"
#include "Veltrane/Client/Scene/ActorView.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/IntersectionCalculator.h"

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using veltrane::client::scene::IntersectionCalculator;

constexpr unsigned int MODELS = 300;

// The world scene's view of the world's middle with 300 unit models in it,
// posed one frame into their walk, and the display's mouse moved to the
// window's middle, its ray cast.
class PickingView {
public:
    PickingView() {
        veltrane::benchmarks::loadSceneData();
        Singleton<veltrane::client::scene::Ground>::getInstance().build();
        Singleton<veltrane::client::scene::CullCalculator>::getInstance().update();
        veltrane::benchmarks::placeWalkingUnitsInView(view.world.world, view.world.computer, MODELS);
        actors.build();
        actors.replay(-1);
        actors.update(16);
        // Over the model in the middle of the list, so that the pointer hits one.
        const Vector over = view.getFrustum().project(actors.getUnitModels()[MODELS / 2]->getPosition());
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = static_cast<Uint16>(over.getX());
        motion.motion.y = static_cast<Uint16>(over.getY());
        SDL_PushEvent(&motion);
        nuvra::video::Display& display = Singleton<nuvra::video::Display>::getInstance();
        nuvra::input::Mouse& mouse = Singleton<nuvra::input::Mouse>::getInstance();
        display.pumpEvents();
        // The window's own events come first.
        while (display.nextEvent()) {
            mouse.update();
            if (mouse.isMoved()) {
                break;
            }
        }
        Singleton<IntersectionCalculator>::getInstance().setRayFromMouse();
    }

    veltrane::benchmarks::DataFolder data{"actor-view"};
    veltrane::benchmarks::CentredView view;
    veltrane::client::scene::ActorView actors;
};

void BM_ActorViewPointerMotion(benchmark::State& state) {
    PickingView picking;
    if (!picking.actors.handleInput()) {
        state.SkipWithError("the pointer picks no model");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(picking.actors.handleInput());
    }
    state.SetItemsProcessed(state.iterations() * MODELS);
}
BENCHMARK(BM_ActorViewPointerMotion);

struct Sphere {
    Vector centre;
    float radius;
};

void BM_PlainRaySpheres(benchmark::State& state) {
    PickingView picking;
    std::vector<Sphere> spheres;
    for (const veltrane::client::scene::ActorModel* model : picking.actors.getUnitModels()) {
        spheres.push_back({model->getPosition(), model->getBoundingRadius()});
    }
    const IntersectionCalculator& ray = Singleton<IntersectionCalculator>::getInstance();
    const Vector origin = ray.getPoint(0);
    const Vector direction = ray.getPoint(1) - origin;
    for (auto _ : state) {
        float nearest = -1;
        for (const Sphere& sphere : spheres) {
            const float hit =
                nuvra::core::intersectRaySphere(origin, direction, sphere.centre, sphere.radius);
            if (hit != -1 && (nearest == -1 || hit < nearest)) {
                nearest = hit;
            }
        }
        benchmark::DoNotOptimize(nearest);
    }
    state.SetItemsProcessed(state.iterations() * MODELS);
}
BENCHMARK(BM_PlainRaySpheres);

const veltrane::benchmarks::Ratio picking(
    "Actor view's pointer motion over 300 models / plain ray-sphere loop", "BM_ActorViewPointerMotion",
    "BM_PlainRaySpheres", 0);

}  // namespace
