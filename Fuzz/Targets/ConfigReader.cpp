// Every entry of a settings text read from memory.
#include "Nuvra/Core/ConfigReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "QuietOutput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    veltrane::fuzz::quietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nuvra::core::ConfigReader reader(data, static_cast<unsigned int>(size));
    std::string key;
    std::string value;
    std::string section;
    std::string name;
    std::string index;
    // A generous bound: a reader that stops advancing shows as a hang.
    for (std::size_t entries = 0; reader.isGood() && entries <= size + 1; ++entries) {
        reader.getNextEntry(key, value, section, name, index);
    }
    return 0;
}
