/*
 * Has OpenAL Soft render a client's sound into a wave file and measures that file, which is read
 * afresh at each query, so a test can poll while the client still plays.
 */
#include "WaveOutput.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "Support/FloatWave.h"

namespace veltrane::test {

namespace {

// Both the configured output rate and the conversion of seconds to samples use this, so the two
// stay in step.
constexpr unsigned int FREQUENCY = 44100;

}  // namespace

std::map<std::string, std::string> WaveOutput::getEnvironment() const {
    directory.writeFile("alsoft.conf", "[general]\nchannels = stereo\nfrequency = " +
                                           std::to_string(FREQUENCY) + "\n[wave]\nfile = " + wavePath + "\n");
    return {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", directory / "alsoft.conf"}};
}

std::vector<float> WaveOutput::readSamples(unsigned int& channels) const {
    // Stays zero on the early return, which getLoudestAfter takes as nothing to measure even when
    // asked for zero seconds.
    channels = 0;
    // Below the header and the first samples.
    if (!std::filesystem::exists(wavePath) || std::filesystem::file_size(wavePath) < 4096) {
        return {};
    }
    return readFloatWave(readWholeFile(wavePath), channels);
}

std::optional<float> WaveOutput::getLoudest(double seconds) const { return getLoudestAfter(0, seconds); }

std::size_t WaveOutput::getSampleCount() const {
    unsigned int channels = 0;
    return readSamples(channels).size();
}

std::optional<float> WaveOutput::getLoudestAfter(std::size_t samples, double seconds) const {
    unsigned int channels = 0;
    const std::vector<float> written = readSamples(channels);
    // Counts are per channel value, not per frame: two seconds of stereo need 2 * 44100 * 2 =
    // 176400 values beyond the skipped ones.
    if (channels == 0 || written.size() < samples + seconds * FREQUENCY * channels) {
        return std::nullopt;
    }
    // Silence yields 0, distinct from the empty result for too little output.
    float peak = 0;
    for (std::size_t sample = samples; sample < written.size(); ++sample) {
        peak = std::max(peak, std::fabs(written[sample]));
    }
    return peak;
}

}  // namespace veltrane::test
