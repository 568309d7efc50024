#pragma once

#include <unordered_set>

#include "Nuvra/Core/Singleton.h"

namespace nuvra::scene {

class MaterialEntity;

// Knows every live material entity, so that a changed video setting (bump
// mapping, shadows) reaches all of them, and holds the two switches with
// which a pass that brings its own shader and textures, such as the shadow
// map drawing its casters, stops every material from binding its own. It
// links the entities only; they must be gone before it is.
class MaterialEntityManager : public core::Singleton<MaterialEntityManager> {
public:
    // Material entities register themselves from their constructor to their destructor.
    void add(MaterialEntity* entity);
    void remove(MaterialEntity* entity);

    // Each registered entity once, in no particular order. The entities'
    // updates must neither make nor destroy material entities.
    void updateShaders();
    void updateTextures();

    bool isShaderEnabled() const { return shaderEnabled; }
    bool isTextureEnabled() const { return textureEnabled; }
    // While off, materials leave the bound program (and its uniforms) as they
    // find it, respectively the textures bound on every unit.
    void setShaderEnabled(bool enabled) { shaderEnabled = enabled; }
    void setTextureEnabled(bool enabled) { textureEnabled = enabled; }

private:
    std::unordered_set<MaterialEntity*> entities;
    bool shaderEnabled = true;
    bool textureEnabled = true;
};

}  // namespace nuvra::scene
