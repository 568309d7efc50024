/*
 * Owns the vegetation meshes of all territories and draws the visible ones. A build deletes the
 * old meshes and creates new ones in the order of the world's territories, and rendering relies on
 * that order when it asks the culling by index. The meshes read the vegetation topography while
 * they are built, so it has to be built for the same world first.
 */
#include "Veltrane/Client/Scene/VegetationView.h"

#include "Nuvra/Core/Random.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Video/Shader.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"
#include "Veltrane/Client/Scene/ShadowMap.h"
#include "Veltrane/Client/Scene/VegetationMesh.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;

VegetationView::VegetationView() : Component(originPlacement()) {}

VegetationView::~VegetationView() { clear(); }

void VegetationView::build() {
    shared::world::World& world = Singleton<shared::world::World>::getInstance();
    nuvra::core::seedRandom(world.getSeed());
    // The old meshes go before any new one is made, since they leave the registry by name and
    // would otherwise take their successors with them.
    clear();
    // With the room reserved, push_back does not reallocate, so a mesh just created cannot be lost
    // to a failed allocation there.
    vegetationMeshes.reserve(world.getTerritories().size());
    for (shared::world::Territory* territory : world.getTerritories()) {
        vegetationMeshes.push_back(new VegetationMesh(territory));
    }
    nuvra::core::seedRandom(0);
}

void VegetationView::clear() {
    for (VegetationMesh* mesh : vegetationMeshes) {
        delete mesh;
    }
    vegetationMeshes.clear();
}

void VegetationView::render() {
    // Before the first load the world may have no climate to name a texture by.
    if (vegetationMeshes.empty() ||
        !Singleton<nuvra::core::StringManager>::getInstance().getBool("vVegetation")) {
        return;
    }
    // In the shadow pass the shader pointer stays null, which also tells the end of the method
    // that there is nothing to unbind.
    const bool ownMaterial = !Singleton<ShadowMap>::getInstance().isRendering();
    nuvra::video::Shader* shader = nullptr;
    if (ownMaterial) {
        shader = &Singleton<nuvra::video::ShaderManager>::getInstance().get("glsDefault");
        shader->bind();
        shader->setUniform("texture", 0);
        Singleton<nuvra::video::TextureManager>::getInstance()
            .get("t" + Singleton<shared::world::World>::getInstance().getClimateName() + "Vegetation")
            .bind(0);
    }
    const CullCalculator& culling = Singleton<CullCalculator>::getInstance();
    // The index is unsigned, so it is tested before it is lowered: three meshes are visited as 2,
    // 1, 0, and an index below 0 is never used.
    for (auto index = vegetationMeshes.size(); index-- > 0;) {
        if (culling.isVisible(static_cast<unsigned int>(index))) {
            vegetationMeshes[index]->render();
        }
    }
    if (shader != nullptr) {
        shader->unbind();
    }
}

}  // namespace veltrane::client::scene
