#include "Veltrane/Client/Scene/PlainsGroundMapBuilder.h"

#include <algorithm>

#include "Nuvra/Core/Random.h"

namespace veltrane::client::scene {

namespace {

constexpr float SHORE_WEIGHT_BASE = 0.75f;
// The shore's full weight lies at height 0.1 and fades out by 0.175, where shores end.
constexpr float SHORE_FULL_HEIGHT = 0.1f;
constexpr float SHORE_FADE = 40.0f / 3;
constexpr float SHORE_WEIGHT_RANGE = 0.25f;

}  // namespace

PlainsGroundMapBuilder::PlainsGroundMapBuilder()
    : GroundMapBuilder("PlainsGroundMap",
                       {GroundCell::PLAINS, GroundCell::PLAINS_SECOND, GroundCell::SHORE}) {}

float PlainsGroundMapBuilder::drawWeight(const GroundCell& cell) const {
    if (cell.getType() == GroundCell::SHORE) {
        // Below height 0.1 the weight passes 1; the channel keeps at most 1.
        const float nearness = std::max(1 + (SHORE_FULL_HEIGHT - cell.getHeight()) * SHORE_FADE, 0.0f);
        return SHORE_WEIGHT_BASE +
               SHORE_WEIGHT_RANGE * nearness * static_cast<float>(nuvra::core::getRandomFraction());
    }
    return drawBaseWeight();
}

}  // namespace veltrane::client::scene
