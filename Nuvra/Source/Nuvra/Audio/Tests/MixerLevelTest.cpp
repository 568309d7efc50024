/*
 * Measures the loudness that really leaves the mixer by having OpenAL Soft write its output to a
 * wave file. The test plays one tone at two master volumes with a pause between them, closes the
 * device and reads the file back. levelsOfTones then splits the samples into stretches of sound
 * and gives one level for each, so the two levels can be compared as a ratio.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "AudioFixture.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Support/FloatWave.h"

namespace nuvra::audio::test {
namespace {

using namespace std::chrono_literals;

// The root mean square over the middle half of each stretch of sound, in the
// order they were heard; 10 ms windows below 0.01 count as silence.
std::vector<double> levelsOfTones(const std::vector<float>& samples, unsigned int channels) {
    // Samples are interleaved, so 10 ms of stereo at 44100 Hz is 441 * 2 = 882 values. An
    // incomplete window at the end is left out.
    const std::size_t window = 441 * channels;
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    bool inTone = false;
    for (std::size_t start = 0; start + window <= samples.size(); start += window) {
        double sum = 0;
        for (std::size_t index = start; index < start + window; ++index) {
            sum += samples[index] * samples[index];
        }
        const bool loud = std::sqrt(sum / window) > 0.01;
        // The first loud window after silence opens a stretch, and each loud one directly after it
        // moves the end along.
        if (loud && !inTone) {
            stretches.emplace_back(start, start + window);
        } else if (loud) {
            stretches.back().second = start + window;
        }
        inTone = loud;
    }
    std::vector<double> levels;
    for (auto [begin, end] : stretches) {
        // Leaves out the edges, where a window may be only partly filled. A stretch of 50 stereo
        // windows has 44100 values; a quarter is 11025, and the middle 22050 are averaged.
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
    // Like the driver, the configuration must be in place before loadSounds and the mixer bring up
    // OpenAL.
    setenv("ALSOFT_CONF", (directory / "alsoft.conf").c_str(), 1);
    veltrane::tone::Tone tone = monoSeconds(0.5);
    tone.amplitude = 1;
    writeTone("Sounds", "Tone", tone);
    loadSounds();

    for (float master : {1.0f, 0.5f}) {
        mixer().setVolume(master, "");
        mixer().playSound("sTone", "", false, "");
        ASSERT_TRUE(updateUntil([this] { return !mixer().isSoundPlaying(); }));
        // The pause puts silent windows between the tones; without them both would merge into one
        // stretch.
        updateFor(300ms);
    }
    // The device must be gone before the wave file is read, so that all of the output has been
    // written.
    core::SingletonManager::getInstance().destroyAll();

    unsigned int channels = 0;
    const std::vector<float> samples =
        veltrane::test::readFloatWave(veltrane::test::readWholeFile(wave), channels);
    ASSERT_EQ(channels, 2u);
    const std::vector<double> levels = levelsOfTones(samples, channels);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_GT(levels[0], 0.3);
    // A sound in the master group plays at the master volume squared.
    EXPECT_NEAR(levels[1] / levels[0], 0.25, 0.25 * 0.05);
}

}  // namespace
}  // namespace nuvra::audio::test
