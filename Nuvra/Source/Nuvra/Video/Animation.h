#pragma once

#include <string>
#include <vector>

#include "Nuvra/Core/Resource.h"
#include "Nuvra/Video/FrameMap.h"

namespace nuvra::video {

// Key frames of model parts from a ".anm" file, registered by name ("anm" and
// the file's stem). The "Header" section gives "Frames" and "FrameRate"; every
// other section is a part named as in its model file, whose entries (any name
// followed by the key frame's number) pose it. Each pose is stored relative
// to the part's rest pose, the transformation its model gave the part's mesh,
// so a frame's matrices apply where the model's rest frame would: models are
// loaded before animations. An animation is read once, when it is made.
class Animation : public core::Resource {
public:
    // A part whose mesh is not registered, a header number that does not read
    // and a pose key without its number throw; the animation is then not made.
    // A "Frames" count above 10000 is skipped with a warning, like a pose
    // whose key frame lies beyond the count.
    Animation(const std::string& name, const std::string& file);

    void load() override;

    // Milliseconds: the key frames' count over the frame rate; 0 at the frame rate 0.
    unsigned int getDuration() const { return duration; }
    // The frame of the moment, repeating every duration + 1 milliseconds: key
    // frames lie evenly from 0 to the duration and the parts move linearly
    // between one and the next (after the last comes the first). A part the
    // next key frame does not name holds still; one only the next names is
    // left out. Without key frames the map is empty; with the duration 0 it is
    // key frame 0.
    FrameMap getFrame(unsigned int time) const;

private:
    unsigned int duration = 0;
    unsigned int frameRate = 0;
    std::vector<FrameMap> frames;
};

}  // namespace nuvra::video
