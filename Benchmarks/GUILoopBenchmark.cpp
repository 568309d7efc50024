// links: NuvraGUI VeltraneTestSupport
// The root's main loop beside what it cannot avoid: one drawing pass of the
// root over 2,000 shown 40 x 20 panes (clearing, the tree's walk, the context
// menu and hint checks, the swap) beside clearing, drawing the same panes in
// a plain loop and swapping; and one whole pass of the loop with input and
// drawing on and an empty tree, ended by a close request, beside clearing and
// swapping alone. The window is 640 x 480 on a private X server with Mesa's
// software renderer; every pane lies on screen.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Nuvra/GUI/GUI.h"
#include "Nuvra/GUI/Pane.h"
#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/PrivateWindow.h"

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::gui::GUI;
using nuvra::gui::Pane;
using nuvra::video::Display;
using nuvra::video::Texture;

constexpr int PANES = 2000;
// Columns and rows of 40 x 20 panes that fill the window.
constexpr int COLUMNS = 16;
constexpr int ROWS = 24;

Display& display() { return Singleton<Display>::getInstance(); }

// The window, a root over it without pacing, and the pane skin.
struct Interface {
    Interface() {
        Singleton<nuvra::video::TextureManager>::getInstance().add(
            "tPane", new Texture("tPane", Vector(128, 128), Texture::RGBA, Texture::LINEAR));
        root = std::make_unique<GUI>(GUI::INPUT | GUI::RENDER);
        root->getFrameLimiter().setFrameRate(0);
        // The root's own menu and hint box join its updaters.
        root->dispatchMessages();
    }
    ~Interface() {
        panes.clear();
        root.reset();
    }

    void fill() {
        for (int index = 0; index < PANES; ++index) {
            const Vector position(static_cast<float>(index % COLUMNS * 40),
                                  static_cast<float>(index / COLUMNS % ROWS * 20));
            panes.push_back(std::make_unique<Pane>(position, Vector(40, 20)));
            root->add(panes.back().get());
        }
    }

    veltrane::benchmarks::PrivateWindow window;
    std::unique_ptr<GUI> root;
    std::vector<std::unique_ptr<Pane>> panes;
};

void BM_RootDrawingPass(benchmark::State& state) {
    Interface interface;
    interface.fill();
    for (auto _ : state) {
        interface.root->render();
    }
    state.SetItemsProcessed(state.iterations() * PANES);
}
BENCHMARK(BM_RootDrawingPass)->Unit(benchmark::kMillisecond);

void BM_PlainPaneLoop(benchmark::State& state) {
    Interface interface;
    interface.fill();
    for (auto _ : state) {
        display().clear();
        for (const std::unique_ptr<Pane>& pane : interface.panes) {
            pane->render();
        }
        display().swapBuffers();
    }
    state.SetItemsProcessed(state.iterations() * PANES);
}
BENCHMARK(BM_PlainPaneLoop)->Unit(benchmark::kMillisecond);

void BM_WholeLoopPass(benchmark::State& state) {
    Interface interface;
    for (auto _ : state) {
        // Closing the window lets the pass finish and ends the loop after it.
        SDL_Event quit{SDL_QUIT};
        SDL_PushEvent(&quit);
        interface.root->run();
        interface.root->setQuitting(false);
    }
}
BENCHMARK(BM_WholeLoopPass)->Unit(benchmark::kMicrosecond);

void BM_ClearAndSwap(benchmark::State& state) {
    Interface interface;
    for (auto _ : state) {
        display().clear();
        display().swapBuffers();
    }
}
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMicrosecond);

}  // namespace
