/*
 * Checks the WAVE reader and the determinism of the Ogg encoder. The reader's tests build a file
 * in memory byte by byte, write it to a temporary directory and read it back, comparing either the
 * samples or the exact failure text. The encoder's test needs no file: it compares the bytes of
 * repeated encodings.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Support/TemporaryDirectory.h"
#include "ToneEncoder/ToneEncoder.h"
#include "ToneEncoder/WaveFile.h"

namespace veltrane::tone {
namespace {

// The lowest byte comes first: little(0x4000, 2) gives the bytes 00 40.
std::string little(std::uint32_t value, int bytes) {
    std::string out;
    for (int byte = 0; byte < bytes; ++byte) {
        out += static_cast<char>(value >> (8 * byte) & 0xFF);
    }
    return out;
}

// A RIFF WAVE file as Python's wave module writes it, with an extra chunk of odd length before the samples.
std::string waveBytes(std::uint16_t format, std::uint16_t channels, std::uint16_t bits,
                      const std::string& samples) {
    // The derived fields follow from the others: two channels of 16 bits give 22050 * 2 * 16 / 8 =
    // 88200 bytes a second and 4 bytes a frame.
    const std::string fmt = little(format, 2) + little(channels, 2) + little(22050, 4) +
                            little(22050 * channels * bits / 8, 4) + little(channels * bits / 8, 2) +
                            little(bits, 2);
    // The LIST chunk states length 3 but takes 4 bytes, as the padding byte is not counted. A
    // reader that forgot the padding would look for the next chunk one byte early.
    const std::string body = "WAVEfmt " + little(16, 4) + fmt + "LIST" + little(3, 4) + "abc" +
                             std::string(1, '\0') + "data" +
                             little(static_cast<std::uint32_t>(samples.size()), 4) + samples;
    return "RIFF" + little(static_cast<std::uint32_t>(body.size()), 4) + body;
}

class WaveFileTest : public ::testing::Test {
protected:
    std::string write(const std::string& bytes) const {
        const std::string path = folder / "signal.wav";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is returned. Each call replaces the file of the one before.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // An empty result means that the read succeeded, which no expected message equals.
    static std::string failureOf(const std::string& path) {
        try {
            WaveFile::read(path);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "";
    }

    veltrane::test::TemporaryDirectory folder;
};

TEST_F(WaveFileTest, ReadsSixteenBitSamplesAsFractionsOfFullScale) {
    // 0x4000 is 16384, and 16384 / 32768 = 0.5; 0x8000 is -32768 as a signed value, which gives
    // -1.
    const Signal signal = WaveFile::read(write(waveBytes(1, 2, 16, little(0x4000, 2) + little(0x8000, 2))));
    EXPECT_EQ(signal.channels, 2u);
    EXPECT_EQ(signal.rate, 22050);
    ASSERT_EQ(signal.samples.size(), 2u);
    EXPECT_FLOAT_EQ(signal.samples[0], 0.5f);
    EXPECT_FLOAT_EQ(signal.samples[1], -1.0f);
}

TEST_F(WaveFileTest, RefusesFilesItCannotReadNamingThem) {
    const std::string samples = little(0x1234, 2);
    const std::string full = waveBytes(1, 1, 16, samples);
    // The data chunk here takes 10 bytes, so cutting 8 leaves only "da" of its name and the file
    // ends early. The first 12 bytes are a whole header with no chunk after it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"RIFX" + full.substr(4), "is no RIFF WAVE file"},
        {waveBytes(3, 1, 16, samples), "holds no 16-bit PCM"},
        {waveBytes(1, 1, 8, samples), "holds no 16-bit PCM"},
        {full.substr(0, full.size() - 8), "ends early"},
        {full.substr(0, 12), "holds no samples"},
    };
    for (const auto& [bytes, reason] : cases) {
        const std::string path = write(bytes);
        EXPECT_EQ(failureOf(path), "\"" + path + "\" " + reason + ".") << reason;
    }
    EXPECT_EQ(failureOf(folder / "none.wav"), "Could not read \"" + (folder / "none.wav") + "\".");
}

TEST_F(WaveFileTest, TheSameSignalEncodesToTheSameBytes) {
    Signal signal;
    for (int frame = 0; frame < 4000; ++frame) {
        // A sawtooth that repeats every 50 frames, from -25 / 30 to 24 / 30, so it stays within
        // full scale.
        signal.samples.push_back(static_cast<float>((frame % 50) - 25) / 30.0f);
    }
    const std::string first = ToneEncoder::encode(signal, 0.2f, 7);
    EXPECT_EQ(first.substr(0, 4), "OggS");
    EXPECT_EQ(ToneEncoder::encode(signal, 0.2f, 7), first);
    // Every Ogg page carries the stream's serial number, so another serial must change the bytes.
    EXPECT_NE(ToneEncoder::encode(signal, 0.2f, 8), first);
    signal.channels = 0;
    EXPECT_THROW(ToneEncoder::encode(signal, 0.2f, 7), std::runtime_error);
}

}  // namespace
}  // namespace veltrane::tone
