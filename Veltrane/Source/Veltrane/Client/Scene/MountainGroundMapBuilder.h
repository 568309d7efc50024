#pragma once

#include "Veltrane/Client/Scene/GroundMapBuilder.h"

namespace veltrane::client::scene {

// The weights of the mountains' ground textures, "tMountainGroundMap", which
// the ground meshes read: mountains in red, the second mountains in green and
// cliffs in blue, the mountains fading in from height 0.4 to full at 0.65.
class MountainGroundMapBuilder : public GroundMapBuilder {
public:
    MountainGroundMapBuilder();

protected:
    float drawWeight(const GroundCell& cell) const override;
};

}  // namespace veltrane::client::scene
