#include "Nuvra/Audio/MusicManager.h"

#include "Nuvra/Audio/Mixer.h"

namespace nuvra::audio {

MusicManager::MusicManager() : ResourceManager(".ogg", "m") { Mixer::getInstance().initMusic(); }

// The thread is joined before any piece it may stream is deleted.
MusicManager::~MusicManager() { Mixer::getInstance().quitMusic(); }

}  // namespace nuvra::audio
