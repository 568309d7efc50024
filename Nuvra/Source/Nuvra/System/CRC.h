#pragma once

#include <cstdint>
#include <string>

namespace nuvra::system {

// Checksums of whole files.
class CRC {
public:
    // The CRC-32 of zlib, gzip and PNG over the file's contents; 0 with a
    // warning when the file cannot be opened.
    static uint32_t computeCRC32(const std::string& file);
};

}  // namespace nuvra::system
