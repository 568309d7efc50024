#pragma once

#include <vector>

#include "Veltrane/Client/Scene/MapBuilder.h"

namespace veltrane::client::scene {

// The grey-level height map of the ground, "tHeightmap", which the water view
// reads: every height-field sample is a vertex whose grey level is its
// height, blended across each quad of four samples, drawn in one call.
class HeightmapBuilder : public MapBuilder {
public:
    HeightmapBuilder();

    // The map's size, then the vertex grid over the ground's height field anew.
    void build() override;

    // Four a vertex: h, h, h, 1.
    const std::vector<float>& getColors() const { return colors; }
    // Four a quad; the last row and column of samples start none.
    const std::vector<unsigned short>& getIndices() const { return indices; }
    // Two a vertex: the sample's map position.
    const std::vector<float>& getVertices() const { return vertices; }

protected:
    void draw() override;

private:
    std::vector<float> colors;
    std::vector<unsigned short> indices;
    std::vector<float> vertices;
};

}  // namespace veltrane::client::scene
