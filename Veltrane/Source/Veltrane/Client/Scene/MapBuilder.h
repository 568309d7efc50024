#pragma once

#include <string>

#include "Nuvra/Core/Messenger.h"
#include "Nuvra/Core/Vector.h"

namespace veltrane::client::scene {

// Draws a top-down map of the whole world into a texture of its own ("t" and
// the builder's name) through a frame buffer ("fbo" and the name), one map
// unit a texel, which the scene's shaders read. Map y grows downward from the
// top edge, so a map position (x, y) lies at the texture coordinate
// (x / width, 1 - y / height). The texture and the frame buffer belong to
// their managers from the constructor on and are addressed by name. The world
// scene sizes the map for each world it loads and draws it whenever the
// textures were made anew.
class MapBuilder : public nuvra::core::Messenger {
public:
    // Registers an empty 256 x 256 map texture and its frame buffer in place
    // of any of those names.
    MapBuilder(const std::string& name, const nuvra::core::Vector& cellSize);
    ~MapBuilder() override = default;
    MapBuilder(const MapBuilder&) = delete;
    MapBuilder& operator=(const MapBuilder&) = delete;

    // Sizes the map for the current world: the texture is all zero until the next render.
    virtual void build();
    // Draws the map when the world has territories; without, nothing is bound
    // or drawn and the map keeps what it holds. An error of the drawing (a
    // missing shader) leaves the window's frame buffer, viewport and camera
    // as they were and reaches the caller.
    void render();
    // The whole world's columns and rows, with half a cell more for the odd
    // rows, which lie shifted right by half a cell.
    virtual nuvra::core::Vector getMapSize() const;
    // The centre of a grid position (fractional ones too), in texels.
    virtual nuvra::core::Vector getMapPosition(const nuvra::core::Vector& grid) const;

    const nuvra::core::Vector& getSampleSize() const { return sampleSize; }
    const nuvra::core::Vector& getSize() const { return mapSize; }
    const std::string& getName() const { return name; }
    // How often the map was asked for, drawn or not.
    unsigned int getRenderCount() const { return renderCount; }

protected:
    // The frame buffer, its viewport and the projection in texels.
    virtual void bind();
    // Into the bound frame buffer, in map coordinates.
    virtual void draw() = 0;
    // The window's frame buffer and viewport, and the current camera's projection, again.
    virtual void finish();

    // One sample of the ground's height field: 8 samples a cell along each axis.
    nuvra::core::Vector sampleSize;
    nuvra::core::Vector mapSize{0, 0, 0, 1};

private:
    std::string name;
    nuvra::core::Vector cellSize;
    unsigned int renderCount = 0;
};

}  // namespace veltrane::client::scene
