/*
 * Decodes Ogg Vorbis files through libvorbisfile, with stdio doing the file access. A successful
 * open sets both the file and the stream information, and close clears both; the format, rate,
 * size and read methods rely on them, so they may only be called in between.
 */
#include "Nuvra/Audio/VorbisFile.h"

#include "Nuvra/Core/Logger.h"

namespace nuvra::audio {

namespace {

constexpr int BYTES_PER_SAMPLE = 2;

std::size_t readFile(void* data, std::size_t size, std::size_t count, void* file) {
    return std::fread(data, size, count, static_cast<FILE*>(file));
}

int seekFile(void* file, ogg_int64_t offset, int origin) {
    return std::fseek(static_cast<FILE*>(file), static_cast<long>(offset), origin);
}

int closeFile(void* file) { return std::fclose(static_cast<FILE*>(file)); }

long tellFile(void* file) { return std::ftell(static_cast<FILE*>(file)); }

// The decoder expects exactly this order: read, seek, close, tell.
const ov_callbacks STDIO_CALLBACKS = {readFile, seekFile, closeFile, tellFile};

}  // namespace

VorbisFile::~VorbisFile() { close(); }

bool VorbisFile::open(const std::string& fileName) {
    close();
    FILE* opened = std::fopen(fileName.c_str(), "rb");
    // On failure the decoder releases its own state but leaves the file open.
    if (opened != nullptr && ov_open_callbacks(opened, &stream, nullptr, 0, STDIO_CALLBACKS) != 0) {
        std::fclose(opened);
        opened = nullptr;
    }
    if (opened == nullptr) {
        NUVRA_WARNING("Could not load from file \"" + fileName + "\".");
        return false;
    }
    file = opened;
    // The -1 asks for the current logical stream. The result belongs to the decoder, so close
    // drops it together with the stream.
    info = ov_info(&stream, -1);
    return true;
}

void VorbisFile::close() {
    if (file != nullptr) {
        // Closes the file through the callbacks as well.
        ov_clear(&stream);
        file = nullptr;
        info = nullptr;
    }
}

ALenum VorbisFile::getFormat() const { return info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

ALsizei VorbisFile::getRate() const { return static_cast<ALsizei>(info->rate); }

int VorbisFile::getReadableSize(int bytes) const {
    // With three channels a frame is 6 bytes, so 32768 bytes become 32766.
    const int frame = info->channels * BYTES_PER_SAMPLE;
    return bytes - bytes % frame;
}

ALsizei VorbisFile::getBufferableSize(std::size_t bytes) const {
    // With three channels 32766 bytes are cut to 32764, a multiple of the 4-byte stereo frame.
    const std::size_t frame = (info->channels == 1 ? 1 : 2) * BYTES_PER_SAMPLE;
    return static_cast<ALsizei>(bytes - bytes % frame);
}

long VorbisFile::read(char* data, int size) {
    int section = 0;
    // The constants ask for little-endian order, two bytes per sample and signed values.
    return ov_read(&stream, data, size, 0, BYTES_PER_SAMPLE, 1, &section);
}

}  // namespace nuvra::audio
