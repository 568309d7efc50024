/*
 * Sets up the font registry for ".fnt" files, prefix "fnt".
 */
#include "Nuvra/Video/FontManager.h"

namespace nuvra::video {

FontManager::FontManager() : core::ResourceManager<Font>(".fnt", "fnt") {}

}  // namespace nuvra::video
