/*
 * Draws the grid as one entity per territory, every entity naming the same registered mesh, so
 * only positions differ. The constructor registers that mesh, build() fixes the positions of the
 * world's territories at that moment and so has to run again for another world, and render()
 * strokes the same list twice with changed renderer state.
 */
#include "Veltrane/Client/Scene/GridView.h"

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/Renderer.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"
#include "Veltrane/Client/Scene/TheWorld.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Color;
using nuvra::core::Singleton;

const std::string GRID_MESH = "mshGrid";
// From the corner at -y past the two negative-x corners to the corner at +y
// of a hexagon 256 wide (the columns' spacing) and 352 long.
const std::vector<float> OUTLINE_HALF = {0, -176, 24, -128, -80, 24, -128, 80, 24, 0, 176, 24};

}  // namespace

GridView::GridView() : Container(originPlacement()) {
    // Only positions are given, without texture coordinates, normals or indices, so the strip can
    // only be drawn in a flat colour.
    Singleton<nuvra::video::MeshManager>::getInstance().add(
        GRID_MESH, new nuvra::video::Mesh(GRID_MESH, GL_LINE_STRIP, OUTLINE_HALF, {}, {}, {}, {}));
}

GridView::~GridView() { clear(); }

// Emptying the list after the deletes keeps the destructor or a second build() from deleting the
// same entities again.
void GridView::clear() {
    for (nuvra::scene::MeshEntity* mesh : gridMeshes) {
        delete mesh;
    }
    gridMeshes.clear();
}

void GridView::build() {
    clear();
    for (const shared::world::Territory* territory : world().getTerritories()) {
        gridMeshes.push_back(new nuvra::scene::MeshEntity(territory->getWorldPosition(), GRID_MESH));
    }
}

void GridView::render() {
    // Leaves before any renderer state is touched, so a hidden grid has nothing to restore.
    if (!Singleton<nuvra::core::StringManager>::getInstance().getBool("gGrid")) {
        return;
    }
    const CullCalculator& culling = Singleton<CullCalculator>::getInstance();
    nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
    renderer.setTexturing(false);
    renderer.setLineSmoothing(true);
    renderer.setLineWidth(2);
    renderer.setColor(Color(0, 0, 0, 0.05f));
    culling.renderVisible(gridMeshes);
    renderer.setLineWidth(1);
    renderer.setColor(Color(0, 0, 0, 0.25f));
    culling.renderVisible(gridMeshes);
    // The earlier state is not saved but set to fixed values: white, width 1, no smoothing,
    // texturing on. Without this, whatever is drawn next would come out faint, black and
    // untextured.
    renderer.setColor(Color(1, 1, 1, 1));
    renderer.setLineWidth(1);
    renderer.setLineSmoothing(false);
    renderer.setTexturing(true);
}

}  // namespace veltrane::client::scene
