#include "Nuvra/Audio/Music.h"

#include <array>

#include "Nuvra/Audio/Mixer.h"

namespace nuvra::audio {

namespace {

// A decoder that keeps failing would otherwise hold the music thread, and the
// music lock with it, for ever.
constexpr int MAXIMUM_FAILED_READS = 8;

}  // namespace

Music::Music(const std::string& name, const std::string& file) : Resource(name, file), buffers(2, 0) {
    alGenBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
}

// A piece replaced or removed in the registry while it plays goes with it.
Music::~Music() {
    Mixer::getInstance().stopStreaming(*this);
    close();
    alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
}

unsigned int Music::open() {
    ended = false;
    if (!file.open(getFileName())) {
        return 0;
    }
    unsigned int filled = 0;
    while (filled < buffers.size() && stream(buffers[filled])) {
        ++filled;
    }
    return filled;
}

bool Music::stream(ALuint buffer) {
    if (!file.isOpen() || ended) {
        return false;
    }
    std::array<char, BUFFER_SIZE> samples;
    const int capacity = file.getReadableSize(BUFFER_SIZE);
    int held = 0;
    int failedReads = 0;
    while (held < capacity) {
        const long read = decode(samples.data() + held, capacity - held);
        if (read > 0) {
            held += static_cast<int>(read);
            failedReads = 0;
        } else if (read == 0 || ++failedReads == MAXIMUM_FAILED_READS) {
            ended = true;
            break;
        }
    }
    if (held == 0) {
        return false;
    }
    alBufferData(buffer, file.getFormat(), samples.data(), file.getBufferableSize(held), file.getRate());
    return true;
}

void Music::close() {
    file.close();
    ended = false;
}

long Music::decode(char* data, int size) { return file.read(data, size); }

}  // namespace nuvra::audio
