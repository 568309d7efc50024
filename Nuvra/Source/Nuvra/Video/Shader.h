#pragma once

#include "Nuvra/Core/Resource.h"

namespace nuvra::video {

// A shader program described by a ".gls" file, registered by name ("gls" and the file's stem).
class Shader : public core::Resource {
public:
    using core::Resource::Resource;

    // Releases what lives in the OpenGL context; build makes it again. The
    // display calls both around every mode change, and the resource stays
    // registered under its name throughout.
    virtual void destroy() {}
};

}  // namespace nuvra::video
