#pragma once

#include "Nuvra/Core/Entity.h"
#include "Nuvra/Scene/BoxEmission.h"
#include "Nuvra/Scene/SimpleEmitter.h"

namespace veltrane::client::scene {

// What a walking unit kicks up from the ground, particles of type P made from
// the spawn point with the emitter's particle size and lifetime. It stands
// still while its owner is out of view: its particles neither move nor come.
template <typename P>
class GroundEmitter : public nuvra::scene::SimpleEmitter<P, nuvra::scene::BoxEmission> {
public:
    GroundEmitter(const nuvra::core::Entity& placement, const nuvra::scene::BoxEmission& box,
                  float particleSize, unsigned int particleLifetimeMilliseconds)
        : nuvra::scene::SimpleEmitter<P, nuvra::scene::BoxEmission>(placement, box),
          particleLifetime(particleLifetimeMilliseconds),
          particleSize(particleSize) {
        this->setUpdatedWhenInvisible(false);
    }

    unsigned int getParticleLifetime() const { return particleLifetime; }
    float getParticleSize() const { return particleSize; }

protected:
    P createParticle() override { return P(this->getSpawnEntity(), particleSize, particleLifetime); }

private:
    unsigned int particleLifetime;
    float particleSize;
};

}  // namespace veltrane::client::scene
