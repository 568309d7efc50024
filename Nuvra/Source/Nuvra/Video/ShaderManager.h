#pragma once

#include <map>
#include <string>

#include "Nuvra/Core/ResourceManager.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Video/Shader.h"

namespace nuvra::video {

// Every shader by name, from the ".gls" files of the shader directories, and
// the preprocessor definitions that every shader is built with.
class ShaderManager : public core::ResourceManager<Shader>, public core::Singleton<ShaderManager> {
public:
    ShaderManager();

    // Takes effect at each shader's next build. An empty value keeps the name
    // but writes no line, so "#ifdef" sees it undefined.
    void setDefine(const std::string& name, const std::string& value);
    // "#define <name> <value>" and a line feed for each non-empty value, in
    // the names' byte order.
    std::string getDefines() const;

private:
    std::map<std::string, std::string> defines;
};

}  // namespace nuvra::video
