#pragma once

#include <vector>

#include "Nuvra/Core/Vector.h"
#include "Veltrane/Client/Scene/MapBuilder.h"

namespace veltrane::shared::world {
class Actor;
}

namespace veltrane::client::scene {

// The local player's view of the map, "tFogOfWarMap", which the fog-of-war
// view lays over the world: a soft blot a territory, bright where the player
// sees it this turn and half bright where not, and a bright blot under every
// actor the client knows; edge territories and a margin of four cells around
// the world stay black. A change of sight fades over 500 ms, and the actors
// move, so the world scene draws the map again every frame.
class FogOfWarMapBuilder : public MapBuilder {
public:
    // Cells of black around the world on every side of the map.
    static constexpr float margin = 4;

    FogOfWarMapBuilder();

    // The map's size, and every territory fully fogged with no sight known yet.
    void build() override;
    // The world's grid with the margin on every side.
    nuvra::core::Vector getMapSize() const override;
    // Grid position (column, row) lies where the plain map has (column + 4, row + 4).
    nuvra::core::Vector getMapPosition(const nuvra::core::Vector& grid) const override;
    // Takes the territories the local player sees this turn; without a local
    // player it sees none.
    virtual void updateVisibility();
    // Fades each territory's fog towards its sight by the time passed.
    virtual void update(unsigned int elapsedMilliseconds);
    // Where the camera sees the actor on the fog's plane at height 24: the
    // grid position of its territory plus the offset of that point. It casts
    // the picking ray to find it.
    nuvra::core::Vector getActorGridPosition(const shared::world::Actor& actor) const;

    // By territory identifier: 0 clear, 1 fully fogged.
    const std::vector<float>& getFogLevels() const { return fogLevels; }
    // By territory identifier: seen by the local player this turn.
    const std::vector<bool>& getVisibleTerritories() const { return visibleTerritories; }
    // Two a corner of the blot's quad: the whole mask.
    const std::vector<float>& getTextureCoordinates() const { return textureCoordinates; }
    // Three a corner: a square of two cells centred on the origin.
    const std::vector<float>& getVertices() const { return vertices; }

protected:
    // Without a local player the map keeps what it holds.
    void draw() override;

private:
    // One blot of the bound mask centred there, in texels.
    void drawBlot(const nuvra::core::Vector& mapPosition) const;

    std::vector<float> fogLevels;
    std::vector<float> textureCoordinates;
    std::vector<float> vertices;
    std::vector<bool> visibleTerritories;
};

}  // namespace veltrane::client::scene
