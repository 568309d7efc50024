#pragma once

#include <array>

#include "Nuvra/Core/Vector.h"

namespace veltrane::client::scene {

// The scene model of a unit. So far only how high each unit type's model
// stands over the ground, which the movement tool's pointer also needs.
class UnitModel {
public:
    // By unit type: trooper, tank, bomber.
    static const std::array<nuvra::core::Vector, 3> offsets;
};

}  // namespace veltrane::client::scene
