#include "WaveOutput.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "Support/FloatWave.h"

namespace veltrane::test {

namespace {

constexpr unsigned int FREQUENCY = 44100;

}  // namespace

std::map<std::string, std::string> WaveOutput::getEnvironment() const {
    directory.writeFile("alsoft.conf", "[general]\nchannels = stereo\nfrequency = " +
                                           std::to_string(FREQUENCY) + "\n[wave]\nfile = " + wavePath + "\n");
    return {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", directory / "alsoft.conf"}};
}

std::optional<float> WaveOutput::getLoudest(double seconds) const {
    // Below the header and the first samples.
    if (!std::filesystem::exists(wavePath) || std::filesystem::file_size(wavePath) < 4096) {
        return std::nullopt;
    }
    unsigned int channels = 0;
    const std::vector<float> samples = readFloatWave(readWholeFile(wavePath), channels);
    if (channels == 0 || samples.size() < seconds * FREQUENCY * channels) {
        return std::nullopt;
    }
    float peak = 0;
    for (float sample : samples) {
        peak = std::max(peak, std::fabs(sample));
    }
    return peak;
}

}  // namespace veltrane::test
