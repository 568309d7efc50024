#pragma once

namespace veltrane::client::scene {

// The random values of a spinning battle particle, drawn in this order before
// anything else of the particle is: a whole angle of 0 to 360 degrees, its
// lifetime and, for a kind with a size of its own, its size.
struct ParticleDraws {
    unsigned int angle;
    double lifetime;
    double size;

    // Without a size: it stays 0.
    static ParticleDraws draw(float shortestLife, float longestLife);
    static ParticleDraws draw(float shortestLife, float longestLife, float smallest, float largest);
};

}  // namespace veltrane::client::scene
