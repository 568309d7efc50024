#pragma once

#include "Nuvra/Core/Singleton.h"

namespace veltrane::client::scene {

// What kind of ground lies at every sample of the ground's height field:
// low or high, ridge, and the ground type that the ground maps paint. So far
// it classifies nothing.
class GroundTopography : public nuvra::core::Singleton<GroundTopography> {
public:
    // After the ground was built for the current world.
    void build();
};

}  // namespace veltrane::client::scene
