// links: NuvraVideo VeltraneTestSupport
// The frame of a moment of an animation of 20 parts over 25 key frames
// (finding the two key frames and interpolating every part's matrix) beside
// copying a 20-entry frame map, which every frame handed out by value costs.
#include <benchmark/benchmark.h>

#include <string>

#include "Nuvra/Video/Animation.h"
#include "Nuvra/Video/Model.h"
#include "Support/PrivateWindow.h"
#include "Support/TemporaryDirectory.h"

namespace {

using nuvra::video::Animation;
using nuvra::video::FrameMap;
using nuvra::video::Model;

constexpr int PARTS = 20;
constexpr int KEY_FRAMES = 25;

// One model of 20 one-triangle parts, and an animation that moves each of
// them in every key frame.
std::string writeModel(const veltrane::test::TemporaryDirectory& folder) {
    std::string model = "[Origins]\n";
    for (int part = 0; part < PARTS; ++part) {
        model += "Part" + std::to_string(part) + " = " + std::to_string(part) + " 0 0 0 0 0 1 0 0 0\n";
    }
    for (int part = 0; part < PARTS; ++part) {
        model += "[Part" + std::to_string(part) +
                 "]\nVertex0 = 0 0 0\nVertex1 = 1 0 0\nVertex2 = 0 1 0\nFace0 = 0 1 2\n";
    }
    folder.writeFile("Robot.mdl", model);
    return folder / "Robot.mdl";
}

std::string writeAnimation(const veltrane::test::TemporaryDirectory& folder) {
    std::string animation = "[Header]\nFrames = " + std::to_string(KEY_FRAMES) + "\nFrameRate = 25\n";
    for (int part = 0; part < PARTS; ++part) {
        animation += "[Part" + std::to_string(part) + "]\n";
        for (int key = 0; key < KEY_FRAMES; ++key) {
            animation += "Pose" + std::to_string(key) + " = " + std::to_string(part) + " " +
                         std::to_string(key) + " 0 0 0 0.3826834 0.9238795 0 0 0\n";
        }
    }
    folder.writeFile("Walk.anm", animation);
    return folder / "Walk.anm";
}

// Models come first: the animation reads the rest poses of their meshes.
struct Robot {
    veltrane::test::TemporaryDirectory folder;
    veltrane::benchmarks::PrivateWindow window;
    Model model{"mdlRobot", writeModel(folder)};
    Animation walk{"anmWalk", writeAnimation(folder)};
};

void BM_AnimationGetFrame(benchmark::State& state) {
    const Robot robot;
    unsigned int time = 0;
    for (auto _ : state) {
        FrameMap frame = robot.walk.getFrame(time);
        benchmark::DoNotOptimize(frame);
        time = (time + 7) % 1000;
    }
    state.SetItemsProcessed(state.iterations() * PARTS);
}
BENCHMARK(BM_AnimationGetFrame);

void BM_FrameMapCopy(benchmark::State& state) {
    const Robot robot;
    const FrameMap rest = robot.walk.getFrame(0);
    for (auto _ : state) {
        FrameMap frame = rest;
        benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations() * PARTS);
}
BENCHMARK(BM_FrameMapCopy);

}  // namespace
