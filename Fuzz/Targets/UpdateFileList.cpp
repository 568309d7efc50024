// An update file list as the update host serves it.
#include "Veltrane/Shared/Core/UpdateFileList.h"

#include <boost/lexical_cast.hpp>
#include <cstddef>
#include <cstdint>
#include <string>

#include "QuietOutput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    veltrane::fuzz::quietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Read as each of the two lists a program fetches, whose keys may lie in different folders.
    for (const char* listName : {"Generic.4.fl", "Linux-x86_64.4.fl"}) {
        try {
            veltrane::shared::core::UpdateFileList::parse(text, listName);
        } catch (const boost::bad_lexical_cast&) {
            // A port or checksum that is no number is reported to the caller this way.
        }
    }
    return 0;
}
