#pragma once

#include <AL/al.h>

#include <string>

#include "Nuvra/Core/Resource.h"

namespace nuvra::audio {

// A short sound, decoded whole from its Ogg Vorbis file once, when it is made,
// into one audio-library buffer that the mixer attaches to a pooled source
// each time the sound plays. A file that cannot be read leaves the buffer
// empty: the sound is silent and ends at once.
class Sound : public core::Resource {
public:
    Sound(const std::string& name, const std::string& file);
    ~Sound() override;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    void load() override;

    ALuint getBuffer() const { return buffer; }

private:
    ALuint buffer = 0;
};

}  // namespace nuvra::audio
