#pragma once

#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Audio/MusicManager.h"
#include "Nuvra/Audio/SoundManager.h"
#include "Nuvra/Core/Tests/CapturedLog.h"
#include "Support/TemporaryDirectory.h"
#include "ToneEncoder/ToneEncoder.h"

namespace nuvra::audio::test {

veltrane::tone::Tone makeTone(unsigned int channels, long rate, long frames);
// Seconds of a mono tone at 22050 Hz: a long one keeps playing through a test.
veltrane::tone::Tone monoSeconds(double seconds);

ALint getSourceInteger(ALuint source, ALenum parameter);
ALint getBufferInteger(ALuint buffer, ALenum parameter);
std::vector<float> getSourceVector(ALuint source, ALenum parameter);
// The descriptors this process holds open.
std::size_t countOpenFiles();

// Sounds in <temporary>/Sounds, music in <temporary>/Music, the log captured,
// and every singleton (mixer and device included) gone at the end. OpenAL
// Soft's null device mixes in real time, so sources advance and stop.
class AudioFixture : public ::testing::Test {
protected:
    AudioFixture();
    ~AudioFixture() override;

    Mixer& mixer() { return Mixer::getInstance(); }
    // Writes the tone as <folder>/<stem>.ogg and returns its path.
    std::string writeTone(const std::string& folder, const std::string& stem,
                          const veltrane::tone::Tone& tone);
    SoundManager& loadSounds();
    MusicManager& loadMusic();
    // Updates the mixer every 10 ms until the condition holds; false at the deadline.
    bool updateUntil(const std::function<bool()>& condition,
                     std::chrono::milliseconds deadline = std::chrono::seconds(20));
    void updateFor(std::chrono::milliseconds duration);
    // Log entries holding the text, without time stamp and source position.
    std::vector<std::string> entriesWith(const std::string& text) const;
    // OpenAL Soft picks its output once per process. A test that needs a device
    // of its own therefore runs first in its process, as ctest runs every test;
    // false (after a skip) when another test ran before it here.
    bool useDriver(const std::string& driver);

    veltrane::test::TemporaryDirectory directory;
    std::optional<core::test::CapturedLog> log;
};

}  // namespace nuvra::audio::test
