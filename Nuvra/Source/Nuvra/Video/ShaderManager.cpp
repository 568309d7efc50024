/*
 * Collects the definitions placed ahead of shader sources: setting a name again replaces its
 * value, and an empty value leaves its line out of the prelude.
 */
#include "Nuvra/Video/ShaderManager.h"

namespace nuvra::video {

ShaderManager::ShaderManager() : core::ResourceManager<Shader>(".gls", "gls") {}

void ShaderManager::setDefine(const std::string& name, const std::string& value) { defines[name] = value; }

std::string ShaderManager::getDefines() const {
    std::string prelude;
    for (const auto& [name, value] : defines) {
        if (!value.empty()) {
            prelude += "#define " + name + " " + value + "\n";
        }
    }
    return prelude;
}

}  // namespace nuvra::video
