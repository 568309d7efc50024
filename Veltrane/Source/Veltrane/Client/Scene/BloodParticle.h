#pragma once

#include "Nuvra/Core/Entity.h"
#include "Veltrane/Client/Scene/FlatParticle.h"
#include "Veltrane/Client/Scene/ParticleDraws.h"

namespace veltrane::client::scene {

// A drop of a dying trooper's blood: it flies 75 units along the spawn's
// direction over its life of 1.5 to 1.75 s, falls (age / 100 ms) squared
// below that way, doubles in size and fades in over its first fifth and out
// over its last.
class BloodParticle : public FlatParticle {
public:
    explicit BloodParticle(const nuvra::core::Entity& spawn);

    void update(unsigned int elapsedMilliseconds);

private:
    BloodParticle(const nuvra::core::Entity& spawn, const ParticleDraws& drawn);
};

}  // namespace veltrane::client::scene
