/*
 * Checks the buffers that Sound fills from Ogg Vorbis files, and what Sound and Music do with
 * files that are missing or hold no Vorbis data. Decoded sizes are compared byte for byte with
 * what OpenAL reports, and failures are checked through warnings, empty buffers and open
 * descriptors.
 */
#include <AL/al.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "AudioFixture.h"

namespace nuvra::audio::test {
namespace {

class SoundTest : public AudioFixture {};

struct DecodingCase {
    unsigned int channels;
    long rate;
    long frames;
    ALint bufferChannels;
    // In bytes. 1001 frames of three 16-bit channels are 6006 bytes; whole stereo frames of 4
    // bytes make that 6004.
    ALint size;
};

TEST_F(SoundTest, DecodesToSixteenBitMonoOrStereo) {
    mixer();
    // Three channels go over as stereo, cut to whole stereo frames.
    const DecodingCase cases[] = {
        {1, 22050, 11025, 1, 2 * 11025},
        {2, 44100, 4410, 2, 4 * 4410},
        {3, 22050, 1001, 2, 6 * 1001 - 2},
    };
    for (const DecodingCase& decoding : cases) {
        SCOPED_TRACE(decoding.channels);
        // Clears an error left from before, so the check below concerns this case alone.
        alGetError();
        Sound sound("sTone",
                    writeTone("Sounds", "Tone", makeTone(decoding.channels, decoding.rate, decoding.frames)));
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        EXPECT_EQ(getBufferInteger(sound.getBuffer(), AL_FREQUENCY), decoding.rate);
        EXPECT_EQ(getBufferInteger(sound.getBuffer(), AL_CHANNELS), decoding.bufferChannels);
        EXPECT_EQ(getBufferInteger(sound.getBuffer(), AL_BITS), 16);
        EXPECT_EQ(getBufferInteger(sound.getBuffer(), AL_SIZE), decoding.size);
    }
}

TEST_F(SoundTest, AMissingFileWarnsOnceAtLoadingAndPlaysSilently) {
    SoundManager& sounds = loadSounds();
    const std::string path = directory / "Sounds/Missing.ogg";
    sounds.add("sMissing", new Sound("sMissing", path));
    EXPECT_EQ(entriesWith("Warning: Could not load from file \"" + path + "\".").size(), 1u);

    mixer().playSound("sMissing", "", false, "");
    mixer().update();
    EXPECT_TRUE(updateUntil([this] { return !mixer().isSoundPlaying(); }));
    // Playing the sound does not try the file again, so the warning from loading stays the only
    // one.
    EXPECT_EQ(entriesWith("Could not load").size(), 1u);
}

TEST_F(SoundTest, BytesThatAreNoOggVorbisWarnAndLeaveNoFileOpen) {
    mixer();
    std::string noise(4096, '\0');
    // The fixed seed gives the same bytes on every run.
    std::mt19937 random(43);
    for (char& byte : noise) {
        byte = static_cast<char>(random());
    }
    directory.writeFile("Noise.ogg", noise);
    const std::string path = directory / "Noise.ogg";
    const std::size_t openFiles = countOpenFiles();

    Sound sound("sNoise", path);
    Music music("mNoise", path);
    // Opening fills no buffer, and streaming afterwards reports false instead of touching a
    // decoder that was never set up.
    EXPECT_EQ(music.open(), 0u);
    EXPECT_FALSE(music.stream(music.getBuffers().front()));
    EXPECT_EQ(countOpenFiles(), openFiles);
    // One warning comes from the Sound and one from the Music.
    EXPECT_EQ(entriesWith("Warning: Could not load from file \"" + path + "\".").size(), 2u);
    EXPECT_EQ(getBufferInteger(sound.getBuffer(), AL_SIZE), 0);
}

}  // namespace
}  // namespace nuvra::audio::test
