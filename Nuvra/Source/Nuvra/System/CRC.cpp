#include "Nuvra/System/CRC.h"

#include <zlib.h>

#include <fstream>
#include <vector>

#include "Nuvra/Core/Logger.h"

namespace nuvra::system {

namespace {

constexpr std::size_t BLOCK_SIZE = 256 * 1024;

}  // namespace

uint32_t CRC::computeCRC32(const std::string& file) {
    std::ifstream stream(file.c_str(), std::ios::in | std::ios::binary);
    uLong checksum = crc32(0, Z_NULL, 0);
    // A block costs less than the system call that reads it.
    std::vector<char> block(BLOCK_SIZE);
    while (stream.is_open() && stream) {
        stream.read(block.data(), block.size());
        checksum =
            crc32(checksum, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(stream.gcount()));
    }
    // A file that opens but cannot be read (a directory) counts as unopenable.
    if (!stream.is_open() || stream.bad()) {
        NUVRA_WARNING("Could not open \"" + file + "\".");
        return 0;
    }
    return static_cast<uint32_t>(checksum);
}

}  // namespace nuvra::system
