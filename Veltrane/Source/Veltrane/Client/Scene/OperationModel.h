#pragma once

#include <array>

#include "Nuvra/Core/Vector.h"

namespace veltrane::client::scene {

// The scene model of an operation. So far only how high each operation
// type's model stands over the ground, which the movement tool's pointer
// also needs.
class OperationModel {
public:
    // By operation type: satellite, explosion, drop pod.
    static const std::array<nuvra::core::Vector, 3> offsets;
};

}  // namespace veltrane::client::scene
