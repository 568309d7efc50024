/*
 * Gives audio tests tone files in a temporary directory, readings of OpenAL state, a captured log
 * and a mixer advanced by hand. A typical test writes its tones, has a manager take in their
 * folder, queues playback and lets updateUntil or updateFor run the mixer. The singletons live
 * only as long as one fixture, while the count of fixtures spans the whole process and decides
 * whether a test may still choose its driver.
 */
#include "AudioFixture.h"

#include <filesystem>
#include <thread>

#include "Nuvra/Core/SingletonManager.h"

namespace nuvra::audio::test {

namespace {

// Goes up with each fixture and never down, so it is 1 only during the first test of the process.
int fixturesInProcess = 0;

}  // namespace

veltrane::tone::Tone makeTone(unsigned int channels, long rate, long frames) {
    veltrane::tone::Tone tone;
    tone.channels = channels;
    tone.rate = rate;
    tone.frames = frames;
    return tone;
}

veltrane::tone::Tone monoSeconds(double seconds) {
    return makeTone(1, 22050, static_cast<long>(seconds * 22050));
}

ALint getSourceInteger(ALuint source, ALenum parameter) {
    // OpenAL leaves the value alone when a query fails, so a failed query shows up as -12345 and
    // not as a plausible state.
    ALint value = -12345;
    alGetSourcei(source, parameter, &value);
    return value;
}

ALint getBufferInteger(ALuint buffer, ALenum parameter) {
    ALint value = -12345;
    alGetBufferi(buffer, parameter, &value);
    return value;
}

std::vector<float> getSourceVector(ALuint source, ALenum parameter) {
    std::vector<float> value(3, -12345.0f);
    alGetSourcefv(source, parameter, value.data());
    return value;
}

std::size_t countOpenFiles() {
    // The listing itself holds a descriptor open and counts it, so only the difference between two
    // counts means something.
    auto entries = std::filesystem::directory_iterator("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

AudioFixture::AudioFixture() {
    ++fixturesInProcess;
    log.emplace();
}

AudioFixture::~AudioFixture() {
    // The directory member outlives this body, so the files still exist while the singletons are
    // destroyed.
    log.reset();
    core::SingletonManager::getInstance().destroyAll();
}

std::string AudioFixture::writeTone(const std::string& folder, const std::string& stem,
                                    const veltrane::tone::Tone& tone) {
    std::filesystem::create_directories(directory / folder);
    const std::string path = directory / (folder + "/" + stem + ".ogg");
    veltrane::tone::ToneEncoder::write(path, tone);
    return path;
}

SoundManager& AudioFixture::loadSounds() {
    SoundManager& manager = SoundManager::getInstance();
    manager.addDirectory(directory / "Sounds");
    return manager;
}

MusicManager& AudioFixture::loadMusic() {
    MusicManager& manager = MusicManager::getInstance();
    manager.addDirectory(directory / "Music");
    return manager;
}

bool AudioFixture::updateUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    // A condition that already holds returns true without any update, even with a deadline of
    // zero.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        mixer().update();
    }
    return true;
}

void AudioFixture::updateFor(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    // For 300 ms the condition turns true at 300 ms, well before the 600 ms deadline, so the
    // result needs no check.
    updateUntil([end] { return std::chrono::steady_clock::now() >= end; }, duration * 2);
}

std::vector<std::string> AudioFixture::entriesWith(const std::string& text) const {
    std::vector<std::string> found;
    for (const std::string& entry : log->getEntries()) {
        if (entry.find(text) != std::string::npos) {
            found.push_back(entry);
        }
    }
    return found;
}

bool AudioFixture::useDriver(const std::string& driver) {
    if (fixturesInProcess > 1) {
        return false;
    }
    // Has to happen before the mixer is first used, because the variable no longer counts once
    // OpenAL Soft has chosen its output.
    setenv("ALSOFT_DRIVERS", driver.c_str(), 1);
    return true;
}

}  // namespace nuvra::audio::test
