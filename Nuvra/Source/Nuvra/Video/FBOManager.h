#pragma once

#include "Nuvra/Core/ResourceManager.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Video/FBO.h"

namespace nuvra::video {

// Every frame buffer by name. They are made in code only: no directory is ever added, so the empty extension,
// which would take any file, is never used.
class FBOManager : public core::ResourceManager<FBO>, public core::Singleton<FBOManager> {
public:
    FBOManager();
};

}  // namespace nuvra::video
