#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "AudioFixture.h"
#include "Nuvra/Core/SingletonManager.h"

namespace nuvra::audio::test {
namespace {

using namespace std::chrono_literals;

// The samples of the float WAV file that OpenAL Soft's wave writer leaves:
// WAVE_FORMAT_EXTENSIBLE with the IEEE float sub-format.
std::vector<float> readFloatWave(const std::string& bytes, unsigned int& channels) {
    auto read16 = [&](std::size_t at) {
        return static_cast<unsigned int>(static_cast<unsigned char>(bytes[at]) |
                                         static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    auto read32 = [&](std::size_t at) { return read16(at) | read16(at + 2) << 16; };
    std::vector<float> samples;
    channels = 0;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        ADD_FAILURE() << "no RIFF WAVE file";
        return samples;
    }
    for (std::size_t chunk = 12; chunk + 8 <= bytes.size();) {
        const std::string id = bytes.substr(chunk, 4);
        std::size_t size = read32(chunk + 4);
        const std::size_t body = chunk + 8;
        if (id == "fmt ") {
            EXPECT_EQ(read16(body), 0xFFFEu);   // WAVE_FORMAT_EXTENSIBLE
            EXPECT_EQ(read16(body + 14), 32u);  // bits per sample
            EXPECT_EQ(read16(body + 24), 3u);   // sub-format IEEE float
            channels = read16(body + 2);
        } else if (id == "data") {
            // The writer fills in the size when it closes; take what is there.
            size = bytes.size() - body;
            samples.resize(size / sizeof(float));
            std::memcpy(samples.data(), bytes.data() + body, samples.size() * sizeof(float));
            return samples;
        }
        chunk = body + size + (size & 1);
    }
    ADD_FAILURE() << "no data chunk";
    return samples;
}

// The root mean square over the middle half of each stretch of sound, in the
// order they were heard; 10 ms windows below 0.01 count as silence.
std::vector<double> levelsOfTones(const std::vector<float>& samples, unsigned int channels) {
    const std::size_t window = 441 * channels;
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    bool inTone = false;
    for (std::size_t start = 0; start + window <= samples.size(); start += window) {
        double sum = 0;
        for (std::size_t index = start; index < start + window; ++index) {
            sum += samples[index] * samples[index];
        }
        const bool loud = std::sqrt(sum / window) > 0.01;
        if (loud && !inTone) {
            stretches.emplace_back(start, start + window);
        } else if (loud) {
            stretches.back().second = start + window;
        }
        inTone = loud;
    }
    std::vector<double> levels;
    for (auto [begin, end] : stretches) {
        const std::size_t quarter = (end - begin) / 4;
        double sum = 0;
        for (std::size_t index = begin + quarter; index < end - quarter; ++index) {
            sum += samples[index] * samples[index];
        }
        levels.push_back(std::sqrt(sum / static_cast<double>(end - begin - 2 * quarter)));
    }
    return levels;
}

class MixerLevelTest : public AudioFixture {};

TEST_F(MixerLevelTest, TheMasterVolumeScalesWhatIsHeard) {
    if (!useDriver("wave")) {
        GTEST_SKIP() << "needs a process of its own";
    }
    const std::string wave = directory / "Output.wav";
    directory.writeFile("alsoft.conf",
                        "[general]\nchannels = stereo\nfrequency = 44100\noutput-limiter = false\n"
                        "[wave]\nfile = " +
                            wave + "\n");
    setenv("ALSOFT_CONF", (directory / "alsoft.conf").c_str(), 1);
    veltrane::tone::Tone tone = monoSeconds(0.5);
    tone.amplitude = 1;
    writeTone("Sounds", "Tone", tone);
    loadSounds();

    for (float master : {1.0f, 0.5f}) {
        mixer().setVolume(master, "");
        mixer().playSound("sTone", "", false, "");
        ASSERT_TRUE(updateUntil([this] { return !mixer().isSoundPlaying(); }));
        updateFor(300ms);
    }
    core::SingletonManager::getInstance().destroyAll();

    unsigned int channels = 0;
    const std::vector<float> samples = readFloatWave(veltrane::test::readWholeFile(wave), channels);
    ASSERT_EQ(channels, 2u);
    const std::vector<double> levels = levelsOfTones(samples, channels);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_GT(levels[0], 0.3);
    // A sound in the master group plays at the master volume squared.
    EXPECT_NEAR(levels[1] / levels[0], 0.25, 0.25 * 0.05);
}

}  // namespace
}  // namespace nuvra::audio::test
