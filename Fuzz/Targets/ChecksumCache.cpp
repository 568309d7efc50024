// The checksum cache file left by an earlier start.
#include "Veltrane/Shared/Core/ChecksumCache.h"

#include <sys/stat.h>

#include <boost/lexical_cast.hpp>
#include <cstddef>
#include <cstdint>

#include "QuietOutput.h"
#include "ScratchFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    veltrane::fuzz::quietOutput();
    const std::string& root = veltrane::fuzz::scratchDirectory();
    mkdir((root + "/Bin").c_str(), 0700);
    mkdir((root + "/Logs").c_str(), 0700);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& root = veltrane::fuzz::scratchDirectory();
    veltrane::fuzz::writeFile(root + "/Logs/Checksums.cache", data, size);
    veltrane::shared::core::ChecksumCache cache;
    try {
        cache.read(root + "/Bin/");
    } catch (const boost::bad_lexical_cast&) {
        // A number that does not convert is reported to the caller this way.
    }
    return 0;
}
