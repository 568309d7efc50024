#pragma once

#include "Nuvra/Core/Resource.h"

namespace nuvra::video {

// A model of meshes in its rest frame, registered by name ("mdl" and the file's stem).
class Model : public core::Resource {
public:
    using core::Resource::Resource;
};

}  // namespace nuvra::video
