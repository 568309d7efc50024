// A ".gls" shader description, as shaders from ModData/ are read, beside
// copies of the game's GLSL sources: both sources read and built with the
// definitions the client sets, bound, then rebuilt as after a mode change.
// OpenGL's calls go to stand-ins, as no window exists here. The seeds are
// the game's own description files from Data/, each cut to the 4096 bytes
// that Fuzz/run.sh lets an input have.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Video/Shader.h"
#include "Nuvra/Video/ShaderManager.h"
#include "OpenGLStandIns.h"
#include "QuietOutput.h"
#include "ScratchFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    veltrane::fuzz::quietOutput();
    veltrane::fuzz::standInForOpenGL();
    for (const auto& entry : std::filesystem::directory_iterator(VELTRANE_DATA_DIRECTORY "Shaders/")) {
        const std::filesystem::path& source = entry.path();
        if (source.extension() == ".vert" || source.extension() == ".frag") {
            std::filesystem::copy_file(
                source, std::filesystem::path(veltrane::fuzz::scratchDirectory()) / source.filename(),
                std::filesystem::copy_options::overwrite_existing);
        }
    }
    nuvra::video::ShaderManager& shaders = nuvra::core::Singleton<nuvra::video::ShaderManager>::getInstance();
    shaders.setDefine("BUMPMAPPING", "1");
    shaders.setDefine("SHADOWS", "1");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = veltrane::fuzz::scratchDirectory() + "/Fuzz.gls";
    veltrane::fuzz::writeFile(path, data, size);
    nuvra::video::Shader shader("glsFuzz", path);
    shader.bind();
    shader.destroy();
    shader.build();
    nuvra::video::Shader::unbind();
    return 0;
}
