#pragma once

#include <vector>

#include "Nuvra/Scene/Component.h"

namespace veltrane::client::scene {

// The fog of war laid over the world: a flat tile at height 24 for every cell
// of the grid and the margin of four cells around it, each showing its cell
// of the fog-of-war map through "glsFogOfWar". Only the cells in view are
// drawn, within the render state the world scene leaves its direct children.
class FogOfWarView : public nuvra::scene::Component {
public:
    FogOfWarView();

    // The map's rectangle of every cell of the current world's grid and margin.
    void build();
    void render() override;

    // Row by row from row -4, each row from column -4: four corners of two floats.
    const std::vector<std::vector<float>>& getCellTextureCoordinates() const {
        return cellTextureCoordinates;
    }
    // One tile of a territory's size centred on the origin, three floats a corner.
    const std::vector<float>& getVertices() const { return vertices; }

private:
    std::vector<std::vector<float>> cellTextureCoordinates;
    std::vector<float> vertices;
};

}  // namespace veltrane::client::scene
