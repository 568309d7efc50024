/*
 * Sets up the frame buffer registry with the name prefix "fbo".
 */
#include "Nuvra/Video/FBOManager.h"

namespace nuvra::video {

FBOManager::FBOManager() : core::ResourceManager<FBO>("", "fbo") {}

}  // namespace nuvra::video
