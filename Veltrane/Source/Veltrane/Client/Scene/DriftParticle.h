#pragma once

#include "Nuvra/Core/Entity.h"
#include "Nuvra/Scene/Particle.h"

namespace veltrane::client::scene {

// A grain of drifting sand: a flat, sand-coloured quad lying face up that
// blows along its spawn direction, rising a little and veering to either
// side, and grows to twice its size over its life. It fades in over the first
// fifth and out over the rest, so it is most opaque at a fifth of its life.
class DriftParticle : public nuvra::scene::Particle {
public:
    // Draws, in this order, its turn about the vertical (0 to 360 degrees),
    // its lifetime (3.75 to 4.25 s), its speed (75 to 100 units over its
    // life), how much it rises (0.25 to 0.75) and veers (-0.25 to 0.25) per
    // unit forward, and its size (75 to 100, square); one cell of a 2 x 2 sheet.
    explicit DriftParticle(const nuvra::core::Entity& spawn);

    void update(unsigned int elapsedMilliseconds);
};

}  // namespace veltrane::client::scene
