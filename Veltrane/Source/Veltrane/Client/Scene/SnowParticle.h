#pragma once

#include "Nuvra/Core/Entity.h"
#include "Nuvra/Scene/Particle.h"

namespace veltrane::client::scene {

// A snowflake that circles the point where it was spawned while it falls a
// thousand units below it over its life, opaque through the first half and
// fading out over the second. Its travel holds its motion: x the turns, y the
// radius of its circle, z how far it falls.
class SnowParticle : public nuvra::scene::Particle {
public:
    // Draws, in this order, its lifetime (8 to 12 s), its radius (75 to 125),
    // its turns (2 to 4) and its size (3 to 6, square).
    explicit SnowParticle(const nuvra::core::Entity& spawn);

    // Starts on the +x side of the spawn point and turns counter-clockwise.
    void update(unsigned int elapsedMilliseconds);

    float getTurns() const { return getTravel().getX(); }
    float getRadius() const { return getTravel().getY(); }
};

}  // namespace veltrane::client::scene
