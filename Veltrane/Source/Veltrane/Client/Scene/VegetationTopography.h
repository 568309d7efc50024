#pragma once

#include "Nuvra/Core/Singleton.h"

namespace veltrane::client::scene {

// Which plants and trees grow at every sample of the ground's height field.
// So far none grow.
class VegetationTopography : public nuvra::core::Singleton<VegetationTopography> {
public:
    // After the ground topography was built for the current world.
    void build();
};

}  // namespace veltrane::client::scene
