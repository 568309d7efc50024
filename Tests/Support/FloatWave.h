#pragma once

#include <string>
#include <vector>

namespace veltrane::test {

// The samples of the float WAV file that OpenAL Soft's wave writer leaves:
// WAVE_FORMAT_EXTENSIBLE with the IEEE float sub-format, interleaved. A file
// still being written counts up to its last whole sample. Anything else is a
// test failure and gives no samples.
std::vector<float> readFloatWave(const std::string& bytes, unsigned int& channels);

}  // namespace veltrane::test
