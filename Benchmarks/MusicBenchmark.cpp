// links: NuvraAudio VeltraneToneEncoding PkgConfig::VORBISFILE
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <string>

#include "Nuvra/Audio/Music.h"
#include "Support/AudioScratch.h"

namespace {

using nuvra::audio::Music;

// A mono or stereo tone of some seconds, encoded once per run.
std::string piece(unsigned int channels, long rate, long seconds) {
    static veltrane::benchmarks::AudioScratch scratch("music");
    veltrane::tone::Tone tone;
    tone.channels = channels;
    tone.rate = rate;
    tone.frames = seconds * rate;
    return scratch.getTone(
        std::to_string(channels) + "-" + std::to_string(rate) + "-" + std::to_string(seconds) + ".ogg", tone);
}

std::string stereoMinute() { return piece(2, 44100, 60); }

// One buffer refill per iteration, over and over a 60-second stereo piece.
void MusicStream(benchmark::State& state) {
    Music music("mMinute", stereoMinute());
    music.open();
    for (auto _ : state) {
        if (!music.stream(music.getBuffers().front())) {
            state.PauseTiming();
            music.open();
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(state.iterations() * Music::BUFFER_SIZE);
}
BENCHMARK(MusicStream);

// The decoder alone filling the same 32768 bytes.
void VorbisRead(benchmark::State& state) {
    OggVorbis_File file;
    if (ov_fopen(stereoMinute().c_str(), &file) != 0) {
        state.SkipWithError("cannot open the piece");
        return;
    }
    std::array<char, Music::BUFFER_SIZE> samples;
    int section = 0;
    for (auto _ : state) {
        long held = 0;
        while (held < Music::BUFFER_SIZE) {
            const long read =
                ov_read(&file, samples.data() + held, Music::BUFFER_SIZE - held, 0, 2, 1, &section);
            if (read <= 0) {
                state.PauseTiming();
                ov_pcm_seek(&file, 0);
                state.ResumeTiming();
                break;
            }
            held += read;
        }
        benchmark::DoNotOptimize(samples.data());
    }
    ov_clear(&file);
    state.SetBytesProcessed(state.iterations() * Music::BUFFER_SIZE);
}
BENCHMARK(VorbisRead);

long residentKibibytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What streaming a whole piece adds to the resident memory: the same for ten
// seconds as for ten minutes, since the two buffers are refilled in place.
void MusicStreamResidentMemory(benchmark::State& state) {
    const std::string path = piece(1, 22050, state.range(0));
    long growth = 0;
    for (auto _ : state) {
        Music music("mPiece", path);
        const long before = residentKibibytes();
        music.open();
        while (music.stream(music.getBuffers().front())) {
        }
        growth = residentKibibytes() - before;
    }
    state.counters["residentGrowthKiB"] = static_cast<double>(growth);
}
BENCHMARK(MusicStreamResidentMemory)->Arg(10)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
