// links: VeltraneClientScene VeltraneTestSupport
// One frame of the menus' animated backdrop (update and render: the sky with
// its lightning painted into its texture, the turning planet under its glow,
// the logo in its smoke and the bloom over all of it, with bolts live) at
// 1024 x 768 in the benchmark's private window with Mesa's software
// renderer, beside the bloom's capture, passes and show alone on the same
// frame, as the post-effect benchmark runs them.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Scene/PostEffectManager.h"
#include "Support/Comparisons.h"
#include "Support/DataFolder.h"
#include "Support/PrivateWindow.h"
#include "Support/SceneData.h"
#include "Veltrane/Client/Scene/MenuScene.h"
#include "Veltrane/Client/Scene/PostEffectView.h"

namespace {

using nuvra::core::Singleton;
using veltrane::client::scene::MenuScene;
using veltrane::client::scene::PostEffectView;

constexpr unsigned int FRAME = 16;

// The backdrop with the shared effects as the world scene makes them, the
// bloom on, and a second of menu time gone, so that several bolts flash.
class Backdrop {
public:
    Backdrop() {
        veltrane::benchmarks::openSceneWindow();
        Singleton<nuvra::core::StringManager>::getInstance().set("vBloom", true);
        Singleton<nuvra::core::StringManager>::getInstance().set("vDesaturation", false);
        PostEffectView::createEffects();
        for (unsigned int elapsed = 0; elapsed < 1000; elapsed += FRAME) {
            scene().update(FRAME);
        }
        // The driver compiles each program's variant at its first draw.
        scene().render();
    }
    ~Backdrop() { PostEffectView::destroyEffects(); }
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    static MenuScene& scene() { return Singleton<MenuScene>::getInstance(); }

private:
    veltrane::benchmarks::DataFolder data{"menu-backdrop"};
    veltrane::benchmarks::PrivateWindow window;
};

void BM_MenuBackdropFrame(benchmark::State& state) {
    Backdrop backdrop;
    for (auto _ : state) {
        Backdrop::scene().update(FRAME);
        Backdrop::scene().render();
        glFinish();
    }
    state.counters["bolts"] = static_cast<double>(Backdrop::scene().getUniverseView().getLightnings().size());
}
BENCHMARK(BM_MenuBackdropFrame)->Unit(benchmark::kMillisecond);

void BM_MenuBloomAlone(benchmark::State& state) {
    Backdrop backdrop;
    nuvra::scene::PostEffectManager& effects = Singleton<nuvra::scene::PostEffectManager>::getInstance();
    nuvra::scene::Bloom& bloom = *PostEffectView::getBloom();
    bloom.setBrightness(PostEffectView::bloomBrightness);
    bloom.setContrast(PostEffectView::menuBloomContrast);
    for (auto _ : state) {
        effects.beginFrame();
        bloom.render();
        effects.endFrame();
        glFinish();
    }
}
BENCHMARK(BM_MenuBloomAlone)->Unit(benchmark::kMillisecond);

const veltrane::benchmarks::Ratio frame("Menu backdrop frame / its bloom alone", "BM_MenuBackdropFrame",
                                        "BM_MenuBloomAlone", 0);

}  // namespace
