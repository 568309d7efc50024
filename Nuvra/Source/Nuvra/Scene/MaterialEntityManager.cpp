/*
 * Keeps entity pointers in a hash set, so a repeated add or the removal of an unknown entity
 * changes nothing, and walks it to refresh shaders or textures.
 */
#include "Nuvra/Scene/MaterialEntityManager.h"

#include "Nuvra/Scene/MaterialEntity.h"

namespace nuvra::scene {

void MaterialEntityManager::add(MaterialEntity* entity) { entities.insert(entity); }

void MaterialEntityManager::remove(MaterialEntity* entity) { entities.erase(entity); }

void MaterialEntityManager::updateShaders() {
    for (MaterialEntity* entity : entities) {
        entity->updateShader();
    }
}

void MaterialEntityManager::updateTextures() {
    for (MaterialEntity* entity : entities) {
        entity->updateTextures();
    }
}

}  // namespace nuvra::scene
