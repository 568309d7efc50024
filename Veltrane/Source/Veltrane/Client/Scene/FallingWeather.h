#pragma once

#include "Nuvra/Core/Entity.h"
#include "Nuvra/Core/Vector.h"
#include "Nuvra/Scene/Particle.h"

namespace veltrane::client::scene {

// How far snow and rain fall over their life, from the clouds onto the
// territory below.
constexpr float FALL_HEIGHT = 1000;

// A flake or drop of the size with its centre at the spawn point, the travel
// kept for its law of motion: an upright quad across the x axis that faces the
// map's lower edge, where the camera looks from, one texture cell, opaque
// through the first half of its life and fading out over the second.
inline nuvra::scene::Particle fallingParticle(const nuvra::core::Entity& spawn,
                                              const nuvra::core::Vector& size,
                                              const nuvra::core::Vector& travel, unsigned int lifetime) {
    using nuvra::core::Vector;
    const nuvra::core::Entity upright(Vector(0, 0, 0), Vector(0, -1, 0), Vector(1, 0, 0), Vector(0, 0, 1),
                                      Vector(1, 1, 1));
    nuvra::scene::Particle particle(upright, size, spawn.getPosition(), travel, lifetime, 0, 1, 1);
    particle.setFadeOut(0.5f);
    return particle;
}

}  // namespace veltrane::client::scene
