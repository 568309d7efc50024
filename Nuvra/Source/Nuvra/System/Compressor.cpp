#include "Nuvra/System/Compressor.h"

#include <filesystem>
#include <system_error>

#include "Nuvra/Core/Logger.h"

namespace nuvra::system {

namespace {

// A 32 KB window with the gzip wrapper, and nothing else accepted on reading.
constexpr int GZIP_WINDOW_BITS = 31;
constexpr int MEMORY_LEVEL = 8;

}  // namespace

Compressor::Compressor() : inputBuffer(BUFFER_SIZE), outputBuffer(BUFFER_SIZE), stream() {
    // zlib uses its own allocator when these are null.
    stream.zalloc = Z_NULL;
    stream.zfree = Z_NULL;
    stream.opaque = Z_NULL;
}

void Compressor::compressFile(const std::string& source, const std::string& destination, COMPRESSION level) {
    int initialisation =
        deflateInit2(&stream, level, Z_DEFLATED, GZIP_WINDOW_BITS, MEMORY_LEVEL, Z_DEFAULT_STRATEGY);
    if (!process(source, destination, initialisation, &deflate, &deflateEnd)) {
        NUVRA_WARNING("Could not compress \"" + source + "\" to \"" + destination + "\".");
    }
}

void Compressor::uncompressFile(const std::string& source, const std::string& destination) {
    int initialisation = inflateInit2(&stream, GZIP_WINDOW_BITS);
    if (!process(source, destination, initialisation, &inflate, &inflateEnd)) {
        NUVRA_WARNING("Could not uncompress \"" + source + "\" to \"" + destination + "\".");
    }
}

unsigned int Compressor::getProgress() const {
    if (sourceSize == 0) {
        return 100;
    }
    // Large files divide first, so the product cannot overflow.
    if (sourceSize > 10000000) {
        return static_cast<unsigned int>(stream.total_in / (sourceSize / 100));
    }
    return static_cast<unsigned int>(stream.total_in * 100 / sourceSize);
}

bool Compressor::process(const std::string& sourcePath, const std::string& destinationPath,
                         int initialisation, Step step, End end) {
    stream.next_out = outputBuffer.data();
    stream.avail_out = BUFFER_SIZE;
    stream.next_in = Z_NULL;
    stream.avail_in = 0;
    status = initialisation;

    source.open(sourcePath.c_str(), std::ios::in | std::ios::binary);
    destination.open(destinationPath.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
    std::error_code sizeError;
    sourceSize = std::filesystem::file_size(sourcePath, sizeError);
    if (sizeError) {
        sourceSize = 0;
    }

    if (status == Z_OK) {
        // A source that cannot be read must not pass as an empty one.
        if (sizeError || !source.is_open()) {
            status = Z_ERRNO;
        } else {
            runSteps(step);
            if (source.bad()) {
                status = Z_ERRNO;
            }
        }
        end(&stream);
    }
    source.close();
    // Closing writes what the stream still buffers; a full disk shows here.
    destination.close();
    if (destination.fail()) {
        status = Z_ERRNO;
    }
    bool succeeded = status == Z_OK || status == Z_STREAM_END;
    if (succeeded) {
        status = Z_OK;
    }
    return succeeded;
}

void Compressor::runSteps(Step step) {
    while (fillInput() != 0) {
        status = step(&stream, Z_NO_FLUSH);
        flushOutput();
        if (status != Z_OK) {
            return;
        }
    }
    // With Z_FINISH, inflate reports a full output buffer as Z_BUF_ERROR; it
    // goes on as long as output keeps coming.
    do {
        status = step(&stream, Z_FINISH);
    } while (flushOutput() != 0 && (status == Z_OK || status == Z_BUF_ERROR));
}

std::size_t Compressor::fillInput() {
    if (stream.avail_in == 0) {
        source.read(reinterpret_cast<char*>(inputBuffer.data()), BUFFER_SIZE);
        stream.next_in = inputBuffer.data();
        stream.avail_in = static_cast<uInt>(source.gcount());
    }
    return stream.avail_in;
}

std::size_t Compressor::flushOutput() {
    std::size_t used = BUFFER_SIZE - stream.avail_out;
    if (used == 0) {
        return 0;
    }
    destination.write(reinterpret_cast<const char*>(outputBuffer.data()), static_cast<std::streamsize>(used));
    if (!destination) {
        status = Z_ERRNO;
        return 0;
    }
    stream.next_out = outputBuffer.data();
    stream.avail_out = BUFFER_SIZE;
    return used;
}

}  // namespace nuvra::system
