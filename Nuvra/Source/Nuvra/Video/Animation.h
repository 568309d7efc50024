#pragma once

#include "Nuvra/Core/Resource.h"

namespace nuvra::video {

// Key frames of a model's meshes, registered by name ("anm" and the file's stem).
class Animation : public core::Resource {
public:
    using core::Resource::Resource;
};

}  // namespace nuvra::video
