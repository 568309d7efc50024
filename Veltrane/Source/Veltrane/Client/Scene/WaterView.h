#pragma once

#include <vector>

#include "Nuvra/Scene/Container.h"

namespace veltrane::client::scene {

// The water of the map: one flat square per territory in view, 12 units below
// the territories' plane, where the ground above the water hides it. The
// shader "glsWater" takes the height map on unit 5, the climate's sky on
// unit 4 and the four water textures on units 3 to 0, with the water level
// on the height map's scale and two offsets that drift with time while
// "vEnvironmentalEffects" is on: the water runs through its period once in 75
// seconds, the sky once in 150. The offsets keep their values across loads.
class WaterView : public nuvra::scene::Container {
public:
    // Where the water lies below the territories' plane.
    static constexpr float depth = 12;

    // It updates itself: the offsets drift while the scene is active.
    WaterView();

    // The texture coordinates of every territory of the current world.
    void build();
    void render() override;
    // Both offsets advance and stay within [0, 1]; without the environmental
    // effects they hold.
    void update(unsigned int elapsedMilliseconds) override;

    float getSkyOffset() const { return skyOffset; }
    float getWaterOffset() const { return waterOffset; }
    // The water level on the 0 to 1 scale of the ground's height samples.
    static float getRelativeHeight();

private:
    using Coordinates = std::vector<float>;

    float skyOffset = 0;
    // By territory index: one texture period a territory.
    std::vector<Coordinates> cellCoordinates;
    // One period every 4 x 4 territories.
    std::vector<Coordinates> tileCoordinates;
    // The whole map, where the height map lies.
    std::vector<Coordinates> mapCoordinates;
    std::vector<float> quadVertices;
    float waterOffset = 0;
};

}  // namespace veltrane::client::scene
