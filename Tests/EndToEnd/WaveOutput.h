#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Support/TemporaryDirectory.h"

namespace veltrane::test {

// A client's audio in a float WAVE file of the test's own, written by
// OpenAL Soft's wave writer, for hearing what the client plays.
class WaveOutput {
public:
    // The client's environment that chooses this output.
    std::map<std::string, std::string> getEnvironment() const;
    // The loudest sample heard so far; nothing while the output holds less
    // than that many seconds.
    std::optional<float> getLoudest(double seconds) const;
    // The samples of all channels written so far.
    std::size_t getSampleCount() const;
    // The loudest sample after the first that many; nothing while the output
    // holds less than that many seconds beyond them.
    std::optional<float> getLoudestAfter(std::size_t samples, double seconds) const;

private:
    // The samples so far and their channels; none below the header and the first samples.
    std::vector<float> readSamples(unsigned int& channels) const;

    TemporaryDirectory directory;
    std::string wavePath = directory / "Output.wav";
};

}  // namespace veltrane::test
