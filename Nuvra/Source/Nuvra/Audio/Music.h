#pragma once

#include <AL/al.h>

#include <string>
#include <vector>

#include "Nuvra/Audio/VorbisFile.h"
#include "Nuvra/Core/Resource.h"

namespace nuvra::audio {

// A music piece, streamed from its Ogg Vorbis file through two buffers of
// 32768 bytes that are refilled in place, so memory does not grow with the
// length of the piece. It is opened from the start of its file each time it
// plays. While it plays, only the holder of the mixer's music lock may touch
// it; deleting it stops it first.
class Music : public core::Resource {
public:
    static constexpr int BUFFER_SIZE = 32768;

    Music(const std::string& name, const std::string& file);
    ~Music() override;
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Opens the file from its start and fills the buffers in their order;
    // returns how many of them received data (0 when the file cannot be read,
    // 1 for a piece shorter than one buffer).
    unsigned int open();
    // Refills the buffer with the next part of the piece; false, the buffer
    // left as it was, once the piece has nothing more to give.
    bool stream(ALuint buffer);
    void close();

    const std::vector<ALuint>& getBuffers() const { return buffers; }

protected:
    // One decoder call, as VorbisFile::read; virtual so that a failing
    // decoder can stand in for the real one.
    virtual long decode(char* data, int size);

private:
    std::vector<ALuint> buffers;
    VorbisFile file;
    // Set at the end of the stream, and after a run of failed reads that
    // ends it as if it were the end.
    bool ended = false;
};

}  // namespace nuvra::audio
