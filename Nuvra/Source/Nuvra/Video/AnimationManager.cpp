/*
 * Makes the animation manager for ".anm" files and the prefix "anm".
 */
#include "Nuvra/Video/AnimationManager.h"

namespace nuvra::video {

AnimationManager::AnimationManager() : core::ResourceManager<Animation>(".anm", "anm") {}

}  // namespace nuvra::video
