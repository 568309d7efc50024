/*
 * Owns the routine of drawing a map into a texture, while a derived class supplies the drawing
 * itself. The constructor registers the texture and its frame buffer, build sizes the texture for
 * the current world, and render puts draw between bind and finish. build has to run before the
 * first real drawing, because bind takes viewport and projection from mapSize, which is zero until
 * then.
 */
#include "Veltrane/Client/Scene/MapBuilder.h"

#include <cmath>

#include "Nuvra/Scene/Camera.h"
#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/FBOManager.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/TextureManager.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;

// What a map holds before the first world.
const Vector FIRST_MAP_SIZE(256, 256, 0, 1);
// The map's projection reaches this far in front of and behind z = 0.
constexpr float MAP_DEPTH = 1000;

shared::world::World& mappedWorld() { return Singleton<shared::world::World>::getInstance(); }

}  // namespace

// A cell of 32 x 32 texels with 8 samples along each axis gives samples of 4 x 4; w is passed on
// undivided.
MapBuilder::MapBuilder(const std::string& name, const Vector& cellSize)
    : sampleSize(cellSize.getX() / Ground::samplesPerCell, cellSize.getY() / Ground::samplesPerCell,
                 cellSize.getZ() / Ground::samplesPerCell, cellSize.getW()),
      name(name),
      cellSize(cellSize) {
    using nuvra::video::Texture;
    // The frame buffer below refers to this texture by name, so the texture is registered first.
    Singleton<nuvra::video::TextureManager>::getInstance().add(
        "t" + name, new Texture("t" + name, FIRST_MAP_SIZE, Texture::RGBA, Texture::LINEAR));
    Singleton<nuvra::video::FBOManager>::getInstance().add(
        "fbo" + name, new nuvra::video::FBO("fbo" + name, "t" + name, ""));
}

void MapBuilder::build() {
    mapSize = getMapSize();
    Singleton<nuvra::video::TextureManager>::getInstance().get("t" + name).allocate(mapSize);
}

void MapBuilder::render() {
    ++renderCount;
    if (mappedWorld().getTerritories().empty()) {
        return;
    }
    bind();
    try {
        draw();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

Vector MapBuilder::getMapSize() const {
    const Vector& dimensions = mappedWorld().getDimensions();
    // Cells of 32 x 32 and a world of 10 x 6 give 320 + 16 = 336 by 192.
    return Vector(cellSize.getX() * dimensions.getX() + cellSize.getX() * 0.5f,
                  cellSize.getY() * dimensions.getY(), 0, 1);
}

Vector MapBuilder::getMapPosition(const Vector& grid) const {
    Vector position((grid.getX() + 0.5f) * cellSize.getX(), (grid.getY() + 0.5f) * cellSize.getY(), 0, 1);
    // The row is the whole part of y + 0.5, so fractional positions take the shift of the row they
    // fall in. With cells of 32, grid (2, 1) starts at (80, 48) and, its row being odd, moves to
    // (96, 48).
    if (static_cast<long>(std::trunc(grid.getY() + 0.5f)) % 2 != 0) {
        position += Vector(0.5f * cellSize.getX(), 0, 0);
    }
    return position;
}

void MapBuilder::bind() {
    Singleton<nuvra::video::FBOManager>::getInstance().get("fbo" + name).bind();
    nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
    renderer.setViewport(Vector(0, 0, 0, 1), mapSize);
    // The bottom edge is the map's height and the top edge 0, which makes y grow downward.
    renderer.setOrthographicProjection(0, mapSize.getX(), mapSize.getY(), 0, -MAP_DEPTH, MAP_DEPTH);
}

void MapBuilder::finish() {
    Singleton<nuvra::video::Renderer>::getInstance().setViewport(
        Vector(0, 0, 0, 1), Singleton<nuvra::video::Display>::getInstance().getResolution());
    // Making the current camera current once more brings back its projection, which bind replaced.
    nuvra::scene::Camera::setCurrent(nuvra::scene::Camera::getCurrent());
    nuvra::video::FBO::unbind();
}

}  // namespace veltrane::client::scene
