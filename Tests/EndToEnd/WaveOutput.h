#pragma once

#include <map>
#include <optional>
#include <string>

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

private:
    TemporaryDirectory directory;
    std::string wavePath = directory / "Output.wav";
};

}  // namespace veltrane::test
