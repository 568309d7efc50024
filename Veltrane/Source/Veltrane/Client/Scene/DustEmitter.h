#pragma once

#include "Veltrane/Client/Scene/DustParticle.h"
#include "Veltrane/Client/Scene/GroundEmitter.h"

namespace veltrane::client::scene {

// The dust a unit walking in the desert raises, "tDust": eight puffs a second.
class DustEmitter : public GroundEmitter<DustParticle> {
public:
    DustEmitter(const nuvra::core::Entity& placement, const nuvra::scene::BoxEmission& box,
                float particleSize, unsigned int particleLifetimeMilliseconds);
};

}  // namespace veltrane::client::scene
