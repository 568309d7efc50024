#pragma once

#include <AL/al.h>

#include <string>

#include "Nuvra/Core/Vector.h"

namespace nuvra::audio {

// One queued or playing sound or music piece of the mixer.
struct Playback {
    // From the listener, in scene units; 0 for a record without a position.
    float distance = 0;
    bool stopRequested = false;
    // The audio-library source that plays it; -1 while it has none.
    ALint source = -1;
    // The caller's own; the mixer only keeps them.
    bool flag = false;
    std::string tag;
    core::Vector position;
    // The sound or music resource.
    std::string name;
    bool positional = false;
    std::string group;

    // Nearer records rank first.
    bool operator<(const Playback& other) const { return distance < other.distance; }
};

}  // namespace nuvra::audio
