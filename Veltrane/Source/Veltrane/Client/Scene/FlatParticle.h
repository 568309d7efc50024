#pragma once

#include "Nuvra/Core/Vector.h"
#include "Nuvra/Scene/Particle.h"

namespace veltrane::client::scene {

// What the battle particles of the simple emitter share: a quad lying flat,
// facing up and turned about the vertical by its angle, whose centre goes
// from its origin to origin + velocity over its life (the record's offset
// and travel), growing as it goes. It adds no field to the base record.
class FlatParticle : public nuvra::scene::Particle {
protected:
    // Of size.x by size.y world units, at the origin; one cell at random of a
    // texture of frames x frames cells.
    FlatParticle(const nuvra::core::Vector& size, const nuvra::core::Vector& origin,
                 const nuvra::core::Vector& velocity, unsigned int lifetimeMilliseconds, float angle,
                 unsigned int frames);

    // Ages it, scales it to 1 + growth x progress, moves it along its way and
    // fades it as the base step does; with a fall time above 0 it then drops
    // (age / fall time) squared below its straight way.
    void advance(unsigned int elapsedMilliseconds, float growth, float fallMilliseconds);
    // Of all four corners; the alpha stays.
    void setColor(float red, float green, float blue);
};

}  // namespace veltrane::client::scene
