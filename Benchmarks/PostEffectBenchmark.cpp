// links: NuvraScene VeltraneTestSupport
// The bloom's passes at 1024 x 768 beside the post-effect chain that only
// captures the frame and shows it again, in the same run. The window is on a
// private X screen with Mesa's software renderer.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include "Nuvra/Scene/Bloom.h"
#include "Nuvra/Scene/PostEffectManager.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Support/BuildPaths.h"
#include "Support/PrivateWindow.h"

namespace {

using nuvra::core::Singleton;
using nuvra::scene::PostEffectManager;

// The window at 1024 x 768 with the game's shaders.
class EffectScene {
public:
    EffectScene() {
        Singleton<nuvra::video::Display>::getInstance().setMode("1024x768x0");
        Singleton<nuvra::video::ShaderManager>::getInstance().addDirectory(
            veltrane::test::sourcePath("Data/Shaders"));
    }

private:
    veltrane::benchmarks::PrivateWindow window;
};

void BM_BloomFrame(benchmark::State& state) {
    EffectScene scene;
    nuvra::scene::Bloom bloom;
    PostEffectManager& effects = Singleton<PostEffectManager>::getInstance();
    // The driver compiles each program's variant at its first draw.
    effects.beginFrame();
    bloom.render();
    effects.endFrame();
    for (auto _ : state) {
        effects.beginFrame();
        bloom.render();
        effects.endFrame();
        glFinish();
    }
}
BENCHMARK(BM_BloomFrame);

void BM_CaptureAndShowOnly(benchmark::State& state) {
    EffectScene scene;
    PostEffectManager& effects = Singleton<PostEffectManager>::getInstance();
    effects.beginFrame();
    effects.endFrame();
    for (auto _ : state) {
        effects.beginFrame();
        effects.endFrame();
        glFinish();
    }
}
BENCHMARK(BM_CaptureAndShowOnly);

}  // namespace
