// A ".anm" animation file, as animations from ModData/ are read, over the
// parts of every model of the game's data: its key frames made relative to
// the parts' rest poses, then the frames of moments across its duration. The
// seeds are the game's own animation files from Data/, each cut to the 4096
// bytes that Fuzz/run.sh lets an input have.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Video/Animation.h"
#include "Nuvra/Video/ModelManager.h"
#include "OpenGLStandIns.h"
#include "QuietOutput.h"
#include "ScratchFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    veltrane::fuzz::quietOutput();
    veltrane::fuzz::standInForOpenGL();
    nuvra::core::Singleton<nuvra::video::ModelManager>::getInstance().addDirectory(VELTRANE_DATA_DIRECTORY
                                                                                   "Models/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = veltrane::fuzz::scratchDirectory() + "/Fuzz.anm";
    veltrane::fuzz::writeFile(path, data, size);
    try {
        const nuvra::video::Animation animation("anmFuzz", path);
        const unsigned int duration = animation.getDuration();
        for (unsigned int time :
             {0u, duration / 3, duration, duration + 1, static_cast<unsigned int>(UINT_MAX)}) {
            animation.getFrame(time);
        }
    } catch (const nuvra::core::Exception&) {
        // A part no model has or a malformed number: no animation is made.
    }
    return 0;
}
