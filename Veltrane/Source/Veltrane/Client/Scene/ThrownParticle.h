#pragma once

#include "Nuvra/Core/Entity.h"
#include "Veltrane/Client/Scene/FlatParticle.h"

namespace veltrane::client::scene {

// A clod or a puff kicked up by a walking unit: thrown from the spawn point
// forward along the spawn's direction, to one side by up to the spread and
// upward by a lift drawn from its range, at a speed drawn from its range; a
// square of the emitter's particle size within a quarter, living its
// emitter's particle lifetime within a tenth, showing one of 2 x 2 frames.
class ThrownParticle : public FlatParticle {
public:
    // The ways a kind of particle is thrown.
    struct Throw {
        float spread;
        float lowestLift;
        float highestLift;
        float lowestSpeed;
        float highestSpeed;
    };

protected:
    ThrownParticle(const nuvra::core::Entity& spawn, float size, unsigned int lifetimeMilliseconds,
                   const Throw& throwing);

private:
    // Drawn before the base record draws its texture cell, in this order.
    struct Draws {
        unsigned int angle;
        double lifeFactor;
        double speed;
        double lift;
        double sideways;
        double sizeFactor;
    };

    static Draws draw(const Throw& throwing);
    ThrownParticle(const nuvra::core::Entity& spawn, float size, unsigned int lifetimeMilliseconds,
                   const Draws& drawn);
};

}  // namespace veltrane::client::scene
