/*
 * Sets the file extension and the name prefix of the texture registry.
 */
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::video {

TextureManager::TextureManager() : core::ResourceManager<Texture>(".png", "t") {}

}  // namespace nuvra::video
