// links: NuvraAudio VeltraneToneEncoding
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Audio/SoundManager.h"
#include "Support/AudioScratch.h"

namespace {

constexpr int PLAYING = 31;
constexpr int QUEUED = 40;

// A mixer with a sound long enough to play through the whole run.
class PlayingMixer {
public:
    PlayingMixer() {
        veltrane::tone::Tone tone;
        tone.frames = 120 * tone.rate;
        scratch.getTone("Tone.ogg", tone);
        nuvra::audio::SoundManager::getInstance().addDirectory(scratch.getDirectory().string());
        mixer().setVolume(0.8f, "Effects");
    }

    nuvra::audio::Mixer& mixer() { return nuvra::audio::Mixer::getInstance(); }

private:
    veltrane::benchmarks::AudioScratch scratch{"mixer"};
};

// 31 positional sounds playing and 40 farther ones queued each frame, which the
// limit drops again.
void MixerUpdate(benchmark::State& state) {
    PlayingMixer playing;
    nuvra::audio::Mixer& mixer = playing.mixer();
    for (int index = 1; index <= PLAYING; ++index) {
        mixer.playSoundAt("sTone", nuvra::core::Vector(static_cast<float>(index), 0, 0), "Effects", false,
                          "");
    }
    mixer.update();
    for (auto _ : state) {
        for (int index = 0; index < QUEUED; ++index) {
            mixer.playSoundAt("sTone", nuvra::core::Vector(100.0f + index, 0, 0), "Effects", false, "");
        }
        mixer.update();
    }
}
BENCHMARK(MixerUpdate);

// The least any frame must do: send 31 positions and gains, and sort 71 distances.
void PlainSourceUpdate(benchmark::State& state) {
    PlayingMixer playing;
    std::vector<ALuint> sources(PLAYING);
    alGenSources(PLAYING, sources.data());
    std::vector<float> distances(PLAYING + QUEUED);
    std::mt19937 random(31);
    std::generate(distances.begin(), distances.end(), [&] { return static_cast<float>(random() % 200); });
    const float position[3] = {0.01f, 0.02f, 0};
    for (auto _ : state) {
        std::vector<float> sorted = distances;
        std::stable_sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
        for (ALuint source : sources) {
            alSourcefv(source, AL_POSITION, position);
            alSourcef(source, AL_GAIN, 0.64f);
        }
    }
    alDeleteSources(PLAYING, sources.data());
}
BENCHMARK(PlainSourceUpdate);

}  // namespace
