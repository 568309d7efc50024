#pragma once

#include "Nuvra/Core/Resource.h"

namespace nuvra::video {

// A bitmap font, registered by name ("fnt" and the file's stem).
class Font : public core::Resource {
public:
    using core::Resource::Resource;
};

}  // namespace nuvra::video
