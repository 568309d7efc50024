/*
 * Draws the water by moving one shared square from territory to territory and giving it other
 * texture coordinates each time. build() fills three coordinate lists in the order of the world's
 * territories and render() reads them by the same index, so build() has to run again whenever the
 * world changes. update() only moves the two offsets, which render() hands to the shader as
 * uniforms; the geometry stays as it is. Visibility comes from the cull calculator, which must
 * have been updated for the current camera before render() runs.
 */
#include "Veltrane/Client/Scene/WaterView.h"

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Video/GeometryBuilder.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Veltrane/Client/Scene/CullCalculator.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/Phase.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"
#include "Veltrane/Client/Scene/TheWorld.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
namespace GeometryBuilder = nuvra::video::GeometryBuilder;

// The spacing of the territory grid: with the odd rows shifted by half of
// it, the squares cover the map without gaps.
constexpr float SQUARE_SIDE = 256;
// The time of one whole period of each offset.
constexpr float SKY_PERIOD_MILLISECONDS = 150000;
constexpr float WATER_PERIOD_MILLISECONDS = 75000;
// Units whose texture-coordinate arrays the squares use.
constexpr unsigned int MAP_UNIT = 2;
constexpr unsigned int TILE_UNIT = 1;
constexpr unsigned int CELL_UNIT = 0;

// A value that lands on 1 stays 1.
float advance(float offset, unsigned int elapsedMilliseconds, float periodMilliseconds) {
    return static_cast<float>(
        wrapPhase(offset + elapsedMilliseconds / static_cast<double>(periodMilliseconds)));
}

}  // namespace

WaterView::WaterView()
    : Container(originPlacement()),
      quadVertices(GeometryBuilder::createQuad(Vector(SQUARE_SIDE, SQUARE_SIDE))) {
    setUpdateEnabled(true);
}

// Solves sample * heightScale - heightOffset = -depth for the sample, so heightScale must not be
// 0. With an offset of 20 and a scale of 80, for instance, the level would be (20 - 12) / 80 =
// 0.1.
float WaterView::getRelativeHeight() { return (Ground::heightOffset - depth) / Ground::heightScale; }

void WaterView::update(unsigned int elapsedMilliseconds) {
    // Moving water is one of the environmental effects: without them the
    // world stands still once drawn.
    if (!Singleton<nuvra::core::StringManager>::getInstance().getBool("vEnvironmentalEffects")) {
        return;
    }
    // One call moves the water twice as far as the sky: 1500 milliseconds add 0.01 to the sky's
    // offset and 0.02 to the water's.
    skyOffset = advance(skyOffset, elapsedMilliseconds, SKY_PERIOD_MILLISECONDS);
    waterOffset = advance(waterOffset, elapsedMilliseconds, WATER_PERIOD_MILLISECONDS);
}

void WaterView::build() {
    // Emptied first, or a second build would append and leave the old world's coordinates at the
    // indices render() reads.
    cellCoordinates.clear();
    tileCoordinates.clear();
    mapCoordinates.clear();
    const Vector& dimensions = world().getDimensions();
    // The odd rows stick out by half a square, so the map is half a territory wider than its
    // column count: 10 columns span 10.5.
    const Vector mapGrid(dimensions.getX() + 0.5f, dimensions.getY());
    for (const shared::world::Territory* territory : world().getTerritories()) {
        const Vector& cell = territory->getPosition();
        cellCoordinates.push_back(GeometryBuilder::createCellTextureCoordinates(cell, Vector(1, 1)));
        tileCoordinates.push_back(GeometryBuilder::createCellTextureCoordinates(cell, Vector(4, 4)));
        mapCoordinates.push_back(GeometryBuilder::createCellTextureCoordinates(cell, mapGrid));
    }
}

void WaterView::render() {
    nuvra::video::Shader& shader = Singleton<nuvra::video::ShaderManager>::getInstance().get("glsWater");
    shader.bind();
    // A sampler uniform holds the number of a texture unit, so each number here must match the
    // bind() of its texture below.
    shader.setUniform("heightMapTexture", 5);
    shader.setUniform("skyOffset", skyOffset);
    shader.setUniform("skyTexture", 4);
    shader.setUniform("relativeHeight", getRelativeHeight());
    shader.setUniform("waterOffset", waterOffset);
    shader.setUniform("waterTexture0", 0);
    shader.setUniform("waterTexture1", 1);
    shader.setUniform("waterTexture2", 2);
    shader.setUniform("waterTexture3", 3);

    nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
    renderer.setVertexPointer(quadVertices.data(), 3);
    nuvra::video::TextureManager& textures = Singleton<nuvra::video::TextureManager>::getInstance();
    textures.get("tHeightmap").bind(5);
    textures.get("t" + world().getClimateName() + "Sky").bind(4);
    textures.get("tWater3").bind(3);
    textures.get("tWater2").bind(2);
    textures.get("tWater1").bind(1);
    textures.get("tWater0").bind(0);

    const CullCalculator& culling = Singleton<CullCalculator>::getInstance();
    const auto& territories = world().getTerritories();
    const auto vertexCount = static_cast<unsigned int>(quadVertices.size() / 3);
    // The second limit keeps the index inside the coordinate lists if the world has gained
    // territories since build().
    for (std::size_t index = 0; index < territories.size() && index < cellCoordinates.size(); ++index) {
        if (!culling.isVisible(static_cast<unsigned int>(index))) {
            continue;
        }
        renderer.setClientActiveTexture(MAP_UNIT);
        renderer.setTextureCoordinatePointer(mapCoordinates[index].data());
        renderer.setClientActiveTexture(TILE_UNIT);
        renderer.setTextureCoordinatePointer(tileCoordinates[index].data());
        renderer.setClientActiveTexture(CELL_UNIT);
        renderer.setTextureCoordinatePointer(cellCoordinates[index].data());
        // The matrix is saved and restored around each square, or the translations would add up
        // from territory to territory.
        renderer.pushMatrix();
        renderer.translate(territories[index]->getWorldPosition() - Vector(0, 0, depth));
        renderer.drawArrays(GL_QUADS, vertexCount);
        renderer.popMatrix();
    }

    // The order ends with unit 0, which is thus the client unit left selected for whatever draws
    // next.
    for (unsigned int unit : {MAP_UNIT, TILE_UNIT, CELL_UNIT}) {
        renderer.setClientActiveTexture(unit);
        renderer.setTextureCoordinatePointer(nullptr);
    }
    renderer.setVertexPointer(nullptr, 3);
    nuvra::video::Shader::unbind();
}

}  // namespace veltrane::client::scene
