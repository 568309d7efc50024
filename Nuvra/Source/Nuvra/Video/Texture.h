#pragma once

#include "Nuvra/Core/Resource.h"

namespace nuvra::video {

// An image for drawing, registered by name ("t" and the file's stem).
class Texture : public core::Resource {
public:
    using core::Resource::Resource;

    // Releases what lives in the OpenGL context; build makes it again. The
    // display calls both around every mode change, and the resource stays
    // registered under its name throughout.
    virtual void destroy() {}
};

}  // namespace nuvra::video
