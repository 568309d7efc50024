/*
 * Weighs each ground cell for the mountain map: cliffs keep the base weight, while both mountain
 * types have it scaled by their height.
 */
#include "Veltrane/Client/Scene/MountainGroundMapBuilder.h"

#include <algorithm>

namespace veltrane::client::scene {

namespace {

constexpr float MOUNTAIN_FOOT_HEIGHT = 0.4f;
constexpr float MOUNTAIN_FADE = 4;

}  // namespace

MountainGroundMapBuilder::MountainGroundMapBuilder()
    : GroundMapBuilder("MountainGroundMap",
                       {GroundCell::MOUNTAIN, GroundCell::MOUNTAIN_SECOND, GroundCell::CLIFF}) {}

float MountainGroundMapBuilder::drawWeight(const GroundCell& cell) const {
    const float weight = drawBaseWeight();
    if (cell.getType() == GroundCell::CLIFF) {
        return weight;
    }
    // At height 0.5 the factor is (0.5 - 0.4) * 4 = 0.4; from 0.65 upwards it is capped at 1.
    return weight * std::min((cell.getHeight() - MOUNTAIN_FOOT_HEIGHT) * MOUNTAIN_FADE, 1.0f);
}

}  // namespace veltrane::client::scene
