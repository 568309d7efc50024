/*
 * Gives the thrown particle a sand colour and the throw and growth of a puff of dust.
 */
#include "Veltrane/Client/Scene/DustParticle.h"

namespace veltrane::client::scene {

namespace {

constexpr ThrownParticle::Throw DUST_THROW{0.25f, 0.25f, 0.5f, 20, 40};
constexpr float DUST_GROWTH = 0.5f;

}  // namespace

DustParticle::DustParticle(const nuvra::core::Entity& spawn, float size, unsigned int lifetimeMilliseconds)
    : ThrownParticle(spawn, size, lifetimeMilliseconds, DUST_THROW) {
    setColor(1, 0.8f, 0.6f);
    // Unseen until its first update fades it in.
    setAlpha(0);
    setFadeIn(0.2f);
    // Fading out begins where fading in ends: a puff living 1000 ms is densest at 200 ms and thins
    // from then on.
    setFadeOut(0.2f);
}

void DustParticle::update(unsigned int elapsedMilliseconds) { advance(elapsedMilliseconds, DUST_GROWTH, 0); }

}  // namespace veltrane::client::scene
