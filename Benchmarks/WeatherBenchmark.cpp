// links: VeltraneClientScene VeltraneTestSupport
// One frame's update of the weather of the generated 18 x 18 world in the
// arctic climate, every territory in view (the snow of 324 territories, as
// the ground view makes it), beside a plain loop that advances as many
// records of 60 floats by the same law: age and progress, a turn about the
// spawn point, the fall, four corners placed and the fade. The window is on
// a private X screen with Mesa's software renderer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "Nuvra/Core/Random.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Scene/PerspectiveCamera.h"
#include "Nuvra/Scene/ScopedCamera.h"
#include "Nuvra/Scene/ViewFrustum.h"
#include "Support/Comparisons.h"
#include "Support/DataFolder.h"
#include "Support/GeneratedWorld.h"
#include "Support/PrivateWindow.h"
#include "Support/SceneData.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/EffectView.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/GroundTopography.h"
#include "Veltrane/Client/Scene/GroundView.h"
#include "Veltrane/Client/Scene/SnowEmitter.h"
#include "Veltrane/Client/Scene/WorldScene.h"

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;

constexpr unsigned int FRAME = 16;
constexpr unsigned int ARCTIC = 0;
constexpr unsigned int SNOW_SEED = 81;

// The snow of every territory, warmed up and in view: the culling sees the
// whole world from high above it.
class SnowWorld {
public:
    SnowWorld() {
        veltrane::benchmarks::openSceneWindow();
        world.world.setClimate(ARCTIC);
        world.world.resolveSettings();
        Singleton<veltrane::client::scene::Ground>::getInstance().build();
        Singleton<veltrane::client::scene::GroundTopography>::getInstance().build();
        Singleton<nuvra::core::StringManager>::getInstance().set("vEnvironmentalEffects", true);
        // The same snow for the weather and its plain loop.
        nuvra::core::seedRandom(SNOW_SEED);
        Singleton<veltrane::client::scene::WorldScene>::getInstance().getGroundView()->build();

        Vector centre = world.world.getWorldSize() / 2;
        camera.setPosition(Vector(centre.getX(), centre.getY(), 9000));
        camera.lookAt(Vector(centre.getX(), centre.getY(), 0), Vector(0, 1, 0));
        const nuvra::scene::ScopedCamera filming(&camera);
        frustum.update();
        veltrane::client::scene::CullCalculator& culling =
            Singleton<veltrane::client::scene::CullCalculator>::getInstance();
        culling.setViewFrustum(&frustum);
        culling.update();
    }

    const std::vector<nuvra::scene::GenericEmitter*>& emitters() const {
        return Singleton<veltrane::client::scene::WorldScene>::getInstance().getGroundView()->getEmitters();
    }
    std::size_t particles() const {
        std::size_t count = 0;
        for (const nuvra::scene::GenericEmitter* emitter : emitters()) {
            count += static_cast<const veltrane::client::scene::SnowEmitter*>(emitter)->getParticles().size();
        }
        return count;
    }
    bool allInView() const {
        const veltrane::client::scene::CullCalculator& culling =
            Singleton<veltrane::client::scene::CullCalculator>::getInstance();
        for (std::size_t index = 0; index < world.world.getTerritories().size(); ++index) {
            if (!culling.isVisible(static_cast<unsigned int>(index))) {
                return false;
            }
        }
        return !emitters().empty();
    }

private:
    veltrane::benchmarks::DataFolder data{"weather"};
    veltrane::benchmarks::PrivateWindow window;
    veltrane::benchmarks::GeneratedWorld world;
    // Between 1 and 10000 units away, wide enough for the whole map.
    nuvra::scene::PerspectiveCamera camera{-1, 1, -1, 1, 1, 10000};
    nuvra::scene::ViewFrustum frustum;
};

void BM_SnowWeatherUpdate(benchmark::State& state) {
    SnowWorld snow;
    if (!snow.allInView()) {
        state.SkipWithError("not every territory in view");
        return;
    }
    veltrane::client::scene::EffectView& effects =
        Singleton<veltrane::client::scene::EffectView>::getInstance();
    state.counters["particles"] = static_cast<double>(snow.particles());
    for (auto _ : state) {
        effects.update(FRAME);
    }
}
BENCHMARK(BM_SnowWeatherUpdate)->Unit(benchmark::kMicrosecond);

// The snowflake's record as the emitter holds it: four corners of colour,
// corner offset, state, position and texture coordinate.
struct PlainFlake {
    float values[60];
};

void advancePlainly(PlainFlake& flake) {
    constexpr float PI = 3.14159265358979f;
    float* v = flake.values;
    // Corner 0's state: age, lifetime, progress; corner 2's the spawn point; corner 3's the motion.
    v[7] += static_cast<float>(FRAME);
    const float progress = v[7] / v[8];
    v[9] = progress;
    const float angle = 2 * PI * v[52] * progress;
    const float x = v[37] + v[53] * std::cos(angle);
    const float y = v[38] + v[53] * std::sin(angle);
    const float z = v[39] + v[54] * progress;
    const float alpha = progress > 0.5f ? (1 - progress) / 0.5f : 1;
    for (int corner = 0; corner < 4; ++corner) {
        float* vertex = v + 15 * corner;
        vertex[10] = vertex[4] + x;
        vertex[11] = vertex[5] + y;
        vertex[12] = vertex[6] + z;
        vertex[3] = alpha;
    }
}

void BM_PlainSnowLoop(benchmark::State& state) {
    std::size_t count = 0;
    {
        SnowWorld snow;
        count = snow.particles();
    }
    PlainFlake flake{};
    flake.values[8] = 1e9f;
    flake.values[52] = 3;
    flake.values[53] = 100;
    flake.values[54] = -1000;
    std::vector<PlainFlake> flakes(count, flake);
    for (auto _ : state) {
        for (PlainFlake& each : flakes) {
            advancePlainly(each);
        }
        benchmark::DoNotOptimize(flakes.data());
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = static_cast<double>(count);
}
BENCHMARK(BM_PlainSnowLoop)->Unit(benchmark::kMicrosecond);

const veltrane::benchmarks::Ratio weather("Snow weather update / plain loop of its records",
                                          "BM_SnowWeatherUpdate", "BM_PlainSnowLoop", 0);

}  // namespace
