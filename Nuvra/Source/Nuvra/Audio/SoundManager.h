#pragma once

#include "Nuvra/Audio/Sound.h"
#include "Nuvra/Core/ResourceManager.h"
#include "Nuvra/Core/Singleton.h"

namespace nuvra::audio {

// The sounds by name: "s" and the stem of their ".ogg" file. The mixer's pool
// of sound sources lives as long as this manager.
class SoundManager : public core::ResourceManager<Sound>, public core::Singleton<SoundManager> {
public:
    SoundManager();
    ~SoundManager() override;
};

}  // namespace nuvra::audio
