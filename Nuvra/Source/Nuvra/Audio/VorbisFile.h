#pragma once

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <AL/al.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <string>

namespace nuvra::audio {

// An Ogg Vorbis file open for decoding to 16-bit signed little-endian samples,
// the form the audio library takes. Mono streams are handed over as mono,
// every other channel count as stereo.
class VorbisFile {
public:
    VorbisFile() = default;
    ~VorbisFile();
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;

    // Closes a file open before. A file that cannot be opened or holds no
    // Ogg Vorbis stream is warned about; the object then stays closed.
    bool open(const std::string& fileName);
    void close();
    bool isOpen() const { return file != nullptr; }

    ALenum getFormat() const;
    ALsizei getRate() const;
    // The largest whole number of the stream's frames that fits the bytes, so
    // that a read never asks for less than one frame (the decoder refuses that).
    int getReadableSize(int bytes) const;
    // The bytes cut to whole frames of the audio library's format, which
    // refuses anything else; only a stream of more than two channels loses some.
    ALsizei getBufferableSize(std::size_t bytes) const;

    // One decoder call: the bytes written, 0 at the end of the stream, or a
    // negative libvorbisfile error for a gap or damage in the data.
    long read(char* data, int size);

private:
    FILE* file = nullptr;
    OggVorbis_File stream;
    vorbis_info* info = nullptr;
};

}  // namespace nuvra::audio
