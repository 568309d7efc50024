#pragma once

#include "Nuvra/Core/Resource.h"

namespace nuvra::video {

// A frame buffer that renders into textures, made in code and registered by name ("fbo" and its own name).
class FBO : public core::Resource {
public:
    using core::Resource::Resource;

    // Releases what lives in the OpenGL context; build makes it again. The
    // display calls both around every mode change, and the resource stays
    // registered under its name throughout.
    virtual void destroy() {}
};

}  // namespace nuvra::video
