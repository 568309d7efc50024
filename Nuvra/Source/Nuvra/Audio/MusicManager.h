#pragma once

#include "Nuvra/Audio/Music.h"
#include "Nuvra/Core/ResourceManager.h"
#include "Nuvra/Core/Singleton.h"

namespace nuvra::audio {

// The music pieces by name: "m" and the stem of their ".ogg" file. The
// mixer's music source and music thread live as long as this manager.
class MusicManager : public core::ResourceManager<Music>, public core::Singleton<MusicManager> {
public:
    MusicManager();
    ~MusicManager() override;
};

}  // namespace nuvra::audio
