#pragma once

#include "Nuvra/Core/Entity.h"
#include "Nuvra/Scene/Particle.h"

namespace veltrane::client::scene {

// A raindrop: a long thin streak that falls straight down a thousand units
// below its spawn point over its life, fading out over the second half. It
// moves by the engine's own step.
class RainParticle : public nuvra::scene::Particle {
public:
    // Draws its lifetime (1.9 to 2.1 s), then its width s (3 to 6; it is 16 s long).
    explicit RainParticle(const nuvra::core::Entity& spawn);
};

}  // namespace veltrane::client::scene
