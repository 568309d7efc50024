/*
 * Decodes a Vorbis file chunk by chunk into one growing list and uploads it in a single call; the
 * constructor makes the buffer first because load() fills it.
 */
#include "Nuvra/Audio/Sound.h"

#include <vector>

#include "Nuvra/Audio/VorbisFile.h"

namespace nuvra::audio {

namespace {

constexpr int READ_SIZE = 32768;

}  // namespace

Sound::Sound(const std::string& name, const std::string& file) : Resource(name, file) {
    alGenBuffers(1, &buffer);
    load();
}

Sound::~Sound() { alDeleteBuffers(1, &buffer); }

void Sound::load() {
    VorbisFile file;
    if (!file.open(getFileName())) {
        return;
    }
    // Decoding stops at the first damaged part and keeps what came before it.
    std::vector<char> samples;
    std::vector<char> scratch(READ_SIZE);
    long read = 0;
    while ((read = file.read(scratch.data(), READ_SIZE)) > 0) {
        // Appends just the bytes this read returned, as it may deliver fewer than READ_SIZE and
        // leave old data behind them.
        samples.insert(samples.end(), scratch.begin(), scratch.begin() + read);
    }
    alBufferData(buffer, file.getFormat(), samples.data(), file.getBufferableSize(samples.size()),
                 file.getRate());
}

}  // namespace nuvra::audio
