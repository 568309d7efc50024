// A language or settings file read into the string table.
#include <cstddef>
#include <cstdint>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/StringManager.h"
#include "QuietOutput.h"
#include "ScratchFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    veltrane::fuzz::quietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = veltrane::fuzz::scratchDirectory() + "/Strings.lng";
    veltrane::fuzz::writeFile(path, data, size);
    nuvra::core::Singleton<nuvra::core::StringManager>::getInstance().setFromFile(path, nullptr);
    // Takes the singletons down after the read, so that strings from one input cannot carry over
    // into the next and a failure depends on its own input alone; nothing is caught here, so an
    // escaping exception ends the run.
    nuvra::core::SingletonManager::getInstance().destroyAll();
    return 0;
}
