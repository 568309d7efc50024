// links: VeltraneClientGUI VeltraneTestSupport
// The world screen's own step of every frame, WorldScreen::update of 17 ms on
// the shown screen of a timed game over the generated 18 x 18 world, at
// 1024 x 768 in the benchmark's private window: the screen's fade, the world
// music check (the music volume 0 and the mixer on the null output, so no
// track starts) and the turn timer counted down on the shown timer label,
// which reads a new second every 59th frame or so. Beside it a plain loop
// doing the least that step must: a countdown timer advanced by as much and
// its rounded second compared with the last one, nothing written.
#include <benchmark/benchmark.h>

#include <memory>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/CountdownTimer.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/Video/FontManager.h"
#include "Support/Comparisons.h"
#include "Support/DataFolder.h"
#include "Support/GeneratedWorld.h"
#include "Support/PrivateWindow.h"
#include "Support/SceneData.h"
#include "Veltrane/Client/GUI/WorldScreen.h"

namespace {

using nuvra::core::CountdownTimer;
using nuvra::core::Singleton;
using veltrane::client::gui::WorldScreen;

constexpr unsigned int WORLD_SCREEN_FRAME_TIME = 17;
// A day of turn time lasts millions of frames; well before the warning's ten
// seconds the timer is wound back to it.
constexpr unsigned int WORLD_SCREEN_BENCHMARK_TURN_TIME = 24 * 60 * 60 * 1000;
constexpr unsigned int WORLD_SCREEN_BENCHMARK_REWIND_TIME = 60 * 1000;

// The countdown wound back to a day once it nears its end.
void keepTurnTimeLeft(CountdownTimer& timer) {
    if (timer.getRemainingTime() < WORLD_SCREEN_BENCHMARK_REWIND_TIME) {
        timer.setRemainingTime(WORLD_SCREEN_BENCHMARK_TURN_TIME);
    }
}

// The world screen shown in front and faded in, alone in the root, as the
// client shows it once the generated world is entered, with a turn time limit
// so that the timer label is shown, and its turn timer running.
class WorldScreenWindow {
public:
    WorldScreenWindow() {
        veltrane::benchmarks::openSceneWindow();
        Singleton<nuvra::video::FontManager>::getInstance().addDirectory("../Data/Fonts/");
        Singleton<nuvra::audio::Mixer>::getInstance().setVolume(0, "Music");
        // Any setting but 5, which is a game without a time limit.
        world.world.setTurnTimeLimit(1);
        root = std::make_unique<nuvra::gui::GUI>(nuvra::gui::GUI::INPUT | nuvra::gui::GUI::RENDER);
        WorldScreen& screen = Singleton<WorldScreen>::getInstance();
        root->add(&screen);
        screen.setShown(true, true);
        screen.setAlpha(1);
        screen.setSceneActive(true);
        root->dispatchMessages();
        screen.getTurnTimer().setRemainingTime(WORLD_SCREEN_BENCHMARK_TURN_TIME);
        screen.getTurnTimer().start();
    }
    // The root before the screens, which the singleton registry destroys.
    ~WorldScreenWindow() { root.reset(); }
    WorldScreenWindow(const WorldScreenWindow&) = delete;
    WorldScreenWindow& operator=(const WorldScreenWindow&) = delete;

private:
    veltrane::benchmarks::DataFolder data{"world-screen"};
    veltrane::benchmarks::PrivateWindow window;
    veltrane::benchmarks::GeneratedWorld world;
    std::unique_ptr<nuvra::gui::GUI> root;
};

void BM_WorldScreenUpdate(benchmark::State& state) {
    WorldScreenWindow window;
    WorldScreen& screen = Singleton<WorldScreen>::getInstance();
    if (!screen.getTimerLabel()->isShown()) {
        state.SkipWithError("the timer label is hidden");
        return;
    }
    for (auto _ : state) {
        keepTurnTimeLeft(screen.getTurnTimer());
        screen.update(WORLD_SCREEN_FRAME_TIME);
    }
}
BENCHMARK(BM_WorldScreenUpdate);

void BM_PlainTurnCountdown(benchmark::State& state) {
    CountdownTimer timer(WORLD_SCREEN_BENCHMARK_TURN_TIME);
    timer.start();
    unsigned int shownSeconds = 0;
    for (auto _ : state) {
        keepTurnTimeLeft(timer);
        timer.update(WORLD_SCREEN_FRAME_TIME);
        const unsigned int seconds = (timer.getRemainingTime() + 500) / 1000;
        if (seconds != shownSeconds) {
            shownSeconds = seconds;
        }
        benchmark::DoNotOptimize(shownSeconds);
    }
}
BENCHMARK(BM_PlainTurnCountdown);

// The plain loop's throughput over the screen's, so that a step hundreds or
// thousands of times slower still prints digits: how many times the bare
// countdown the screen's step costs. An upper bound is what would matter, and
// a figure to reach is a lower one: printed only.
const veltrane::benchmarks::Ratio worldScreenUpdate("Plain turn countdown / world screen update",
                                                    "BM_PlainTurnCountdown", "BM_WorldScreenUpdate", 0);

}  // namespace
