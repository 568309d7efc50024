#include "Nuvra/Audio/SoundManager.h"

#include "Nuvra/Audio/Mixer.h"

namespace nuvra::audio {

SoundManager::SoundManager() : ResourceManager(".ogg", "s") { Mixer::getInstance().initSound(); }

// The sources go before the sounds whose buffers they may still hold.
SoundManager::~SoundManager() { Mixer::getInstance().quitSound(); }

}  // namespace nuvra::audio
