#include "Veltrane/Client/Scene/GroundView.h"

#include "Veltrane/Client/Scene/GroundMesh.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

GroundView::GroundView() : Container(originPlacement()) {}

GroundView::~GroundView() { clearMeshes(); }

void GroundView::build() {
    buildMeshes();
    updateEnvironmentalEffects();
}

void GroundView::buildMeshes() {
    clearMeshes();
    for (shared::world::Territory* territory :
         nuvra::core::Singleton<shared::world::World>::getInstance().getTerritories()) {
        meshes.push_back(new GroundMesh(territory));
        add(meshes.back());
    }
}

void GroundView::clearMeshes() {
    children.clear();
    for (GroundMesh* mesh : meshes) {
        delete mesh;
    }
    meshes.clear();
}

bool GroundView::handleInput() { return false; }

void GroundView::updateEnvironmentalEffects() { ++environmentalEffectsUpdateCount; }

}  // namespace veltrane::client::scene
