#pragma once

#include <array>
#include <vector>

#include "Veltrane/Client/Scene/GroundCell.h"
#include "Veltrane/Client/Scene/MapBuilder.h"

namespace veltrane::client::scene {

// A weight map of three ground types, one a colour channel, with which the
// ground meshes blend their ground textures: every cell of the ground
// topography of one of the types adds a blot of a mask texture to its type's
// channel, turned, scaled and weighted at random; where blots overlap, the
// larger value stays. The drawing seeds the random numbers with the world's
// seed, so the blots depend only on it and on the cells' types, and leaves
// the generator seeded from the clock.
class GroundMapBuilder : public MapBuilder {
public:
    // The map's size, then the blot's quad for its sample size.
    void build() override;

    // Two a corner of the blot's quad: the whole mask.
    const std::vector<float>& getTextureCoordinates() const { return textureCoordinates; }
    // Three a corner: a square of two samples centred on the origin; empty until the first build.
    const std::vector<float>& getVertices() const { return vertices; }

protected:
    // The ground types of the red, green and blue channel.
    GroundMapBuilder(const std::string& name, const std::array<GroundCell::GroundType, 3>& channelTypes);

    void draw() override;
    // A blot's weight for a cell of one of the map's types, drawing its
    // random numbers in the order the map's formula names them.
    virtual float drawWeight(const GroundCell& cell) const = 0;
    // 0.75 to 1.0 in steps of 0.01: one random number.
    static float drawBaseWeight();

private:
    // One blot of the bound mask on the middle of a height-field sample, turned at random.
    void drawPatch(const nuvra::core::Vector& sample, float scale);

    std::array<GroundCell::GroundType, 3> channelTypes;
    std::vector<float> textureCoordinates;
    std::vector<float> vertices;
};

}  // namespace veltrane::client::scene
