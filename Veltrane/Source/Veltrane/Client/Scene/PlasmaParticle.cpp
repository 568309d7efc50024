/*
 * Builds a particle from a spawn entity and one set of random draws, then leaves its movement and
 * growth to the base's step. The public constructor makes the draws and delegates, so lifetime and
 * angle come from the same set.
 */
#include "Veltrane/Client/Scene/PlasmaParticle.h"

namespace veltrane::client::scene {

using nuvra::core::Vector;

namespace {

const Vector PLASMA_SIZE(10, 20, 0);
constexpr float PLASMA_SPEED = 40;
constexpr float PLASMA_GROWTH = 0.25f;

}  // namespace

PlasmaParticle::PlasmaParticle(const nuvra::core::Entity& spawn)
    : PlasmaParticle(spawn, ParticleDraws::draw(1900, 2100)) {}

// The lifetime loses its fraction: 1999.7 becomes 1999 ms.
PlasmaParticle::PlasmaParticle(const nuvra::core::Entity& spawn, const ParticleDraws& drawn)
    : FlatParticle(PLASMA_SIZE, spawn.getPosition(), spawn.getDirection() * PLASMA_SPEED,
                   static_cast<unsigned int>(drawn.lifetime), static_cast<float>(drawn.angle), 1) {
    setColor(0.4f, 0.9f, 0.8f);
    setFadeIn(0.2f);
    setFadeOut(0.2f);
}

void PlasmaParticle::update(unsigned int elapsedMilliseconds) {
    advance(elapsedMilliseconds, PLASMA_GROWTH, 0);
}

}  // namespace veltrane::client::scene
