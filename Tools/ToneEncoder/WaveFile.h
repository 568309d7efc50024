#pragma once

#include <string>

#include "ToneEncoder/ToneEncoder.h"

namespace veltrane::tone {

// Reads the samples of a RIFF WAVE file of 16-bit PCM, such as Python's wave
// module writes, for the encoder.
class WaveFile {
public:
    // Throws std::runtime_error naming the file when it cannot be read or is
    // not 16-bit PCM.
    static Signal read(const std::string& path);
};

}  // namespace veltrane::tone
