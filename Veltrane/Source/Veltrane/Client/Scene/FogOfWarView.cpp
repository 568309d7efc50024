#include "Veltrane/Client/Scene/FogOfWarView.h"

#include "Nuvra/Video/GeometryBuilder.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/FogOfWarMapBuilder.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"
#include "Veltrane/Client/Scene/TheWorld.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;
using nuvra::core::Vector;

namespace {

// A territory's cell, in world units.
const Vector TILE_SIZE(256, 256, 0);
// The fog lies over the territories' plane.
const Vector FOG_HEIGHT(0, 0, 24);

// Calls the visitor with every cell of the grid and its margin, rows first,
// and the cell's index among them.
template <typename Visitor>
void forEachCell(Visitor visit) {
    constexpr float margin = FogOfWarMapBuilder::margin;
    const Vector& dimensions = world().getDimensions();
    std::size_t index = 0;
    for (float y = -margin; y < dimensions.getY() + margin; ++y) {
        for (float x = -margin; x < dimensions.getX() + margin; ++x) {
            visit(Vector(x, y, 0, 1), index++);
        }
    }
}

}  // namespace

FogOfWarView::FogOfWarView()
    : Component(originPlacement()), vertices(nuvra::video::GeometryBuilder::createQuad(TILE_SIZE)) {}

void FogOfWarView::build() {
    cellTextureCoordinates.clear();
    constexpr float margin = FogOfWarMapBuilder::margin;
    const Vector& dimensions = world().getDimensions();
    // The map's cells, with its half cell for the odd rows.
    const Vector mapCells(dimensions.getX() + 2 * margin + 0.5f, dimensions.getY() + 2 * margin, 0, 1);
    forEachCell([&](const Vector& cell, std::size_t) {
        cellTextureCoordinates.push_back(nuvra::video::GeometryBuilder::createCellTextureCoordinates(
            cell + Vector(margin, margin, 0), mapCells));
    });
}

void FogOfWarView::render() {
    nuvra::video::Shader& shader = Singleton<nuvra::video::ShaderManager>::getInstance().get("glsFogOfWar");
    nuvra::video::Texture& map = Singleton<nuvra::video::TextureManager>::getInstance().get("tFogOfWarMap");
    nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
    shader.bind();
    shader.setUniform("texture", 0);
    renderer.setClientActiveTexture(0);
    renderer.setVertexPointer(vertices.data(), 3);
    map.bind(0);
    const CullCalculator& culling = Singleton<CullCalculator>::getInstance();
    forEachCell([&](const Vector& cell, std::size_t index) {
        // Cells the last build did not know have no rectangle of the map.
        if (index >= cellTextureCoordinates.size() || !culling.isInView(cell)) {
            return;
        }
        renderer.setTextureCoordinatePointer(cellTextureCoordinates[index].data());
        renderer.pushMatrix();
        renderer.translate(world().getWorldPosition(cell) + FOG_HEIGHT);
        renderer.drawArrays(GL_QUADS, static_cast<unsigned int>(vertices.size() / 3));
        renderer.popMatrix();
    });
    renderer.setTextureCoordinatePointer(nullptr);
    renderer.setVertexPointer(nullptr, 3);
    nuvra::video::Shader::unbind();
}

}  // namespace veltrane::client::scene
