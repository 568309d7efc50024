// A ".fnt" font file, as fonts from ModData/ are read: made from memory, then
// measured with. Its "Texture" line may name the one glyph sheet registered,
// "tSheet", which is registered from memory without being built, as no
// window exists here.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Video/Font.h"
#include "Nuvra/Video/Texture.h"
#include "Nuvra/Video/TextureManager.h"
#include "QuietOutput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    veltrane::fuzz::quietOutput();
    // Bytes that decode to no image: the texture stays without an OpenGL object.
    static const char notAnImage[] = "sheet";
    nuvra::core::Singleton<nuvra::video::TextureManager>::getInstance().add(
        "tSheet", new nuvra::video::Texture("tSheet", notAnImage, sizeof(notAnImage)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const nuvra::video::Font font("fntFuzz", data, static_cast<unsigned int>(size));
        const std::string sample = "Veltrane \xe9\xff...";
        for (float drawingSize : {0.0f, 8.0f, 16.0f, 24.0f}) {
            font.getWidth(sample, drawingSize);
            font.getWidth(sample.back(), drawingSize);
        }
    } catch (const nuvra::core::Exception&) {
        // A malformed number or a texture that is not registered: no font is made.
    }
    return 0;
}
