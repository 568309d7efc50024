#include "Nuvra/Video/ShaderManager.h"

namespace nuvra::video {

ShaderManager::ShaderManager() : core::ResourceManager<Shader>(".gls", "gls") {}

}  // namespace nuvra::video
