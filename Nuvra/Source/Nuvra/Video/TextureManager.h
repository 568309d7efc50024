#pragma once

#include "Nuvra/Core/ResourceManager.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Video/Texture.h"

namespace nuvra::video {

// Every texture by name: ".png" files of the texture directories and textures made in code.
class TextureManager : public core::ResourceManager<Texture>, public core::Singleton<TextureManager> {
public:
    TextureManager();
};

}  // namespace nuvra::video
