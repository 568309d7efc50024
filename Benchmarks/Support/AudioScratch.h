#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/SingletonManager.h"
#include "ToneEncoder/ToneEncoder.h"

namespace veltrane::benchmarks {

// A folder for generated tones and an open audio device: OpenAL Soft's null
// one unless ALSOFT_DRIVERS names another. Folder and singletons go with the object.
class AudioScratch {
public:
    explicit AudioScratch(const std::string& name)
        : directory(std::filesystem::temp_directory_path() /
                    ("veltrane-" + name + "-benchmark-" + std::to_string(getpid()))) {
        setenv("ALSOFT_DRIVERS", "null", 0);
        std::filesystem::create_directories(directory);
        nuvra::audio::Mixer::getInstance();
    }
    ~AudioScratch() {
        nuvra::core::SingletonManager::getInstance().destroyAll();
        std::filesystem::remove_all(directory);
    }
    AudioScratch(const AudioScratch&) = delete;
    AudioScratch& operator=(const AudioScratch&) = delete;

    const std::filesystem::path& getDirectory() const { return directory; }

    // Encodes the tone once under the file name and returns its path.
    std::string getTone(const std::string& file, const veltrane::tone::Tone& tone) const {
        const std::string path = (directory / file).string();
        if (!std::filesystem::exists(path)) {
            veltrane::tone::ToneEncoder::write(path, tone);
        }
        return path;
    }

private:
    std::filesystem::path directory;
};

}  // namespace veltrane::benchmarks
