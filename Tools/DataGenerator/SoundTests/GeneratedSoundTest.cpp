// The committed sounds and music, decoded by the mixer's resources and, for
// their samples, by libvorbisfile.
#include <AL/al.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Nuvra/Audio/MusicManager.h"
#include "Nuvra/Audio/Sound.h"
#include "Nuvra/Audio/SoundManager.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/Tests/CapturedLog.h"
#include "Support/BuildPaths.h"

namespace nuvra::audio::test {
namespace {

// The samples of an Ogg Vorbis file as 16-bit values, all channels interleaved.
std::vector<std::int16_t> decode(const std::string& path) {
    OggVorbis_File file;
    // ADD_FAILURE marks the test as failed but lets it go on, so the caller gets an empty list.
    if (ov_fopen(path.c_str(), &file) != 0) {
        ADD_FAILURE() << "cannot decode " << path;
        return {};
    }
    std::vector<std::int16_t> samples;
    char buffer[4096];
    int section = 0;
    // Asks for little-endian (0), 2-byte, signed (1) samples. The result is a number of bytes, so
    // a full buffer of 4096 adds 2048 values. It is 0 at the end and negative on an error, and
    // either ends the loop.
    for (long read; (read = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) > 0;) {
        const auto* values = reinterpret_cast<const std::int16_t*>(buffer);
        samples.insert(samples.end(), values, values + read / 2);
    }
    ov_clear(&file);
    return samples;
}

// Captures the log from before a test first uses a manager, and destroys all singletons after each
// test, so that no test sees directories or sounds another one loaded.
class GeneratedSoundTest : public ::testing::Test {
protected:
    GeneratedSoundTest() { log.emplace(); }
    ~GeneratedSoundTest() override {
        log.reset();
        core::SingletonManager::getInstance().destroyAll();
    }

    // The names without the prefix the manager wants: 7 single sounds, 9 acknowledgements and 10
    // battle sounds, 26 in all.
    static std::vector<std::string> soundNames() {
        std::vector<std::string> names = {
            "MegaExplosion", "Beep", "Click", "Error", "WelcomeCommander", "10SecondsRemaining", "Screams"};
        for (const std::string& name : acknowledgements()) {
            names.push_back(name);
        }
        for (int n = 0; n < 10; ++n) {
            names.push_back("Battle" + std::to_string(n));
        }
        return names;
    }

    static std::vector<std::string> acknowledgements() {
        std::vector<std::string> names;
        for (int unit = 0; unit < 3; ++unit) {
            for (int n = 0; n < 3; ++n) {
                names.push_back("Unit" + std::to_string(unit) + "Ack" + std::to_string(n));
            }
        }
        return names;
    }

    static ALint bufferInteger(ALuint buffer, ALenum parameter) {
        // OpenAL leaves the value alone when the query fails, so a failure shows as -1.
        ALint value = -1;
        alGetBufferi(buffer, parameter, &value);
        return value;
    }

    // Looks for the words anywhere in an entry, so an entry that merely names the sound "Error"
    // fails too.
    void expectNoWarnings() const {
        for (const std::string& entry : log->getEntries()) {
            EXPECT_EQ(entry.find("Warning"), std::string::npos) << entry;
            EXPECT_EQ(entry.find("Error"), std::string::npos) << entry;
        }
    }

    // Optional so that the destructor can end the capture before it destroys the singletons.
    std::optional<core::test::CapturedLog> log;
};

TEST_F(GeneratedSoundTest, SoundsAreShortLoudMonoSignals) {
    SoundManager& sounds = core::Singleton<SoundManager>::getInstance();
    sounds.addDirectory(veltrane::test::sourcePath("Data/Sounds/"));
    std::set<std::vector<std::int16_t>> acknowledgementSignals;
    for (const std::string& name : soundNames()) {
        SCOPED_TRACE(name);
        // The manager knows each sound by its file name with an "s" in front, "sBeep" for
        // Beep.ogg.
        const Sound& sound = sounds.get("s" + name);
        // Ends the test at once, because the measurements below need a real buffer.
        ASSERT_NE(sound.getBuffer(), 0u);
        EXPECT_EQ(bufferInteger(sound.getBuffer(), AL_CHANNELS), 1);
        // Bytes over bytes a sample over samples a second, which is right for one channel, as
        // expected above. 44100 bytes of 16 bits at 22050 Hz last 1 second.
        const double seconds = static_cast<double>(bufferInteger(sound.getBuffer(), AL_SIZE)) /
                               (bufferInteger(sound.getBuffer(), AL_BITS) / 8) /
                               bufferInteger(sound.getBuffer(), AL_FREQUENCY);
        EXPECT_GE(seconds, 0.1);
        EXPECT_LE(seconds, 3.0);

        const std::vector<std::int16_t> samples =
            decode(veltrane::test::sourcePath("Data/Sounds/" + name + ".ogg"));
        int peak = 0;
        for (const std::int16_t sample : samples) {
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        // Loudness in decibels below full scale: -20 is a tenth of 32768, so the peak must be at
        // least 3277. Without samples the logarithm is minus infinity and the check fails as well.
        EXPECT_GT(20 * std::log10(peak / 32768.0), -20.0);
        if (name.find("Ack") != std::string::npos) {
            EXPECT_LT(seconds, 1.0);
            acknowledgementSignals.insert(samples);
        }
    }
    // The set keeps equal signals once, so two acknowledgements with the same samples would leave
    // fewer than nine.
    EXPECT_EQ(acknowledgementSignals.size(), acknowledgements().size());
    expectNoWarnings();
}

TEST_F(GeneratedSoundTest, MusicPiecesDecode) {
    std::vector<std::string> pieces = {"Menu", "Victory", "Defeat"};
    for (int n = 0; n < 12; ++n) {
        pieces.push_back("World" + std::to_string(n));
    }
    core::Singleton<MusicManager>::getInstance().addDirectory(veltrane::test::sourcePath("Data/Music/"));
    for (const std::string& piece : pieces) {
        EXPECT_NE(core::Singleton<MusicManager>::getInstance().find("m" + piece), nullptr) << piece;
        // Counts the values of all channels together, so for a stereo piece the limit is 11025
        // samples a channel.
        EXPECT_GT(decode(veltrane::test::sourcePath("Data/Music/" + piece + ".ogg")).size(), 22050u) << piece;
    }
    expectNoWarnings();
}

}  // namespace
}  // namespace nuvra::audio::test
