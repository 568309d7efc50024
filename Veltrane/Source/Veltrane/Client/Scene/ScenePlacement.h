#pragma once

#include "Nuvra/Core/Entity.h"

namespace veltrane::client::scene {

// Where the world's views and singletons stand: at the origin with the
// default axes, unscaled. What they draw is placed in world coordinates.
inline nuvra::core::Entity originPlacement() {
    using nuvra::core::Vector;
    return nuvra::core::Entity(Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1),
                               Vector(1, 1, 1));
}

}  // namespace veltrane::client::scene
