/*
 * Draws a drop's random values once at its birth and hands them to the flat particle, whose
 * advance then does all the moving, growing and falling.
 */
#include "Veltrane/Client/Scene/BloodParticle.h"

namespace veltrane::client::scene {

using nuvra::core::Vector;

namespace {

constexpr float BLOOD_SPEED = 75;
constexpr float BLOOD_GROWTH = 1;
constexpr float BLOOD_FALL = 100;
constexpr unsigned int BLOOD_FRAMES = 2;

}  // namespace

// Drawn into one object first, since the size, lifetime and angle go to separate base arguments,
// whose order of evaluation C++ leaves open.
BloodParticle::BloodParticle(const nuvra::core::Entity& spawn)
    : BloodParticle(spawn, ParticleDraws::draw(1500, 1750, 16, 24)) {}

BloodParticle::BloodParticle(const nuvra::core::Entity& spawn, const ParticleDraws& drawn)
    : FlatParticle(Vector(1, 1, 0) * static_cast<float>(drawn.size), spawn.getPosition(),
                   spawn.getDirection() * BLOOD_SPEED, static_cast<unsigned int>(drawn.lifetime),
                   static_cast<float>(drawn.angle), BLOOD_FRAMES) {
    // Both are fractions of the life.
    setFadeIn(0.2f);
    setFadeOut(0.8f);
}

void BloodParticle::update(unsigned int elapsedMilliseconds) {
    advance(elapsedMilliseconds, BLOOD_GROWTH, BLOOD_FALL);
}

}  // namespace veltrane::client::scene
