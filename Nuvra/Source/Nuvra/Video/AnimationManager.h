#pragma once

#include "Nuvra/Core/ResourceManager.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Video/Animation.h"

namespace nuvra::video {

// Every animation by name, from the ".anm" files of the animation directories.
class AnimationManager : public core::ResourceManager<Animation>, public core::Singleton<AnimationManager> {
public:
    AnimationManager();
};

}  // namespace nuvra::video
