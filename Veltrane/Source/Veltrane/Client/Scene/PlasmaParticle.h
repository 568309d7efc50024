#pragma once

#include "Nuvra/Core/Entity.h"
#include "Veltrane/Client/Scene/FlatParticle.h"
#include "Veltrane/Client/Scene/ParticleDraws.h"

namespace veltrane::client::scene {

// A streak of a bomber's glowing plasma trail, 10 wide and 20 long: it flies
// 40 units along the spawn's direction over its life of 1.9 to 2.1 s, grows
// by a quarter and fades in over its first fifth and out over the rest.
class PlasmaParticle : public FlatParticle {
public:
    explicit PlasmaParticle(const nuvra::core::Entity& spawn);

    void update(unsigned int elapsedMilliseconds);

private:
    PlasmaParticle(const nuvra::core::Entity& spawn, const ParticleDraws& drawn);
};

}  // namespace veltrane::client::scene
