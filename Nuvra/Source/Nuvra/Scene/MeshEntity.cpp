/*
 * Draws a registry mesh by name inside its material's begin and end, and looks the mesh up again
 * for each radius, so setMeshName affects the next call.
 */
#include "Nuvra/Scene/MeshEntity.h"

#include "Nuvra/Scene/PlacedDrawing.h"
#include "Nuvra/Video/MeshManager.h"

namespace nuvra::scene {

using core::Singleton;
using core::Vector;

MeshEntity::MeshEntity(const Vector& position, const std::string& mesh)
    : MaterialEntity(position, Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)), mesh(mesh) {}

void MeshEntity::render() {
    if (!isDrawEnabled()) {
        return;
    }
    beginMaterial();
    // The temporary ends with this statement, so its destructor runs before the material is
    // released.
    PlacedDrawing(getTransformation()).drawMesh(mesh);
    endMaterial();
}

float MeshEntity::getBoundingRadius() const {
    return Singleton<video::MeshManager>::getInstance().get(mesh).getBoundingSphere().getRadius();
}

core::Matrix MeshEntity::getPartTransformation(const std::string& part) const {
    return part == mesh ? getTransformation() : core::Matrix();
}

}  // namespace nuvra::scene
