#pragma once

#include "Veltrane/Client/Scene/GroundMapBuilder.h"

namespace veltrane::client::scene {

// The weights of the plains' ground textures, "tPlainsGroundMap", which the
// ground meshes read: plains in red, the second plains in green and the shore
// in blue, the shore the stronger the nearer it lies to the water. The third
// plains get no blot of their own.
class PlainsGroundMapBuilder : public GroundMapBuilder {
public:
    PlainsGroundMapBuilder();

protected:
    float drawWeight(const GroundCell& cell) const override;
};

}  // namespace veltrane::client::scene
