// A ".mdl" model file, as models from ModData/ are read: every part with faces
// becomes a mesh of the mesh registry, bounded and given tangents for bump
// mapping. The meshes' buffers go to stand-ins, as no window exists here.
// The seeds are the game's own model files from Data/, each cut to the 4096
// bytes that Fuzz/run.sh lets an input have.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/Model.h"
#include "OpenGLStandIns.h"
#include "QuietOutput.h"
#include "ScratchFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    veltrane::fuzz::quietOutput();
    veltrane::fuzz::standInForOpenGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = veltrane::fuzz::scratchDirectory() + "/Fuzz.mdl";
    veltrane::fuzz::writeFile(path, data, size);
    nuvra::video::MeshManager& meshes = nuvra::core::Singleton<nuvra::video::MeshManager>::getInstance();
    meshes.setBumpMapping(true);
    try {
        const nuvra::video::Model model("mdlFuzz", path);
        for (const auto& [name, placement] : model.getMeshes()) {
            meshes.get(name).getBoundingSphere();
        }
    } catch (const nuvra::core::Exception&) {
        // A malformed number: no model is made.
    }
    // The registry keeps the meshes, and would grow with every part name seen.
    nuvra::core::SingletonManager::getInstance().destroyAll();
    return 0;
}
