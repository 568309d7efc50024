#pragma once

#include "Nuvra/Core/ResourceManager.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Video/Shader.h"

namespace nuvra::video {

// Every shader by name, from the ".gls" files of the shader directories.
class ShaderManager : public core::ResourceManager<Shader>, public core::Singleton<ShaderManager> {
public:
    ShaderManager();
};

}  // namespace nuvra::video
