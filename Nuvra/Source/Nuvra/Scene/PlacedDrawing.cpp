/*
 * Ties a matrix push to construction and the pop to destruction, so nested objects combine their
 * placements and undo them in reverse order. drawMesh looks the mesh up before it binds anything.
 */
#include "Nuvra/Scene/PlacedDrawing.h"

#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/Renderer.h"

namespace nuvra::scene {

PlacedDrawing::PlacedDrawing(const core::Matrix& placement) {
    video::Renderer& renderer = core::Singleton<video::Renderer>::getInstance();
    renderer.pushMatrix();
    renderer.multiplyMatrix(placement);
}

PlacedDrawing::~PlacedDrawing() { core::Singleton<video::Renderer>::getInstance().popMatrix(); }

void PlacedDrawing::drawMesh(const std::string& name) const {
    video::Mesh& mesh = core::Singleton<video::MeshManager>::getInstance().get(name);
    mesh.bind();
    mesh.draw();
    mesh.unbind();
}

}  // namespace nuvra::scene
