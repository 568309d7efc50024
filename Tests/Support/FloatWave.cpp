/*
 * Walks the chunks of a RIFF WAVE file held in memory, checks the format chunk and copies the data
 * chunk out as floats. The channel count comes from the format chunk, so it stays 0 unless that
 * chunk precedes the data.
 */
#include "Support/FloatWave.h"

#include <gtest/gtest.h>

#include <cstring>

namespace veltrane::test {

std::vector<float> readFloatWave(const std::string& bytes, unsigned int& channels) {
    auto read16 = [&](std::size_t at) {
        return static_cast<unsigned int>(static_cast<unsigned char>(bytes[at]) |
                                         static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    // Two little-endian halves, the low one first.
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
            // The division drops a sample that is cut off: 10 bytes give 2 floats.
            samples.resize(size / sizeof(float));
            std::memcpy(samples.data(), bytes.data() + body, samples.size() * sizeof(float));
            return samples;
        }
        // Chunks start at even offsets, so an odd size is followed by a pad byte: a chunk at 12
        // with size 5 has its body at 20 and the next chunk at 26.
        chunk = body + size + (size & 1);
    }
    ADD_FAILURE() << "no data chunk";
    return samples;
}

}  // namespace veltrane::test
