#pragma once

#include <string>

#include "Veltrane/Client/Scene/ChunkParticle.h"
#include "Veltrane/Client/Scene/GroundEmitter.h"

namespace veltrane::client::scene {

// The clods of snow, earth or grass, by its texture, that a walking unit
// throws up: one every 100 ms at a random moment.
class ChunkEmitter : public GroundEmitter<ChunkParticle> {
public:
    ChunkEmitter(const nuvra::core::Entity& placement, const nuvra::scene::BoxEmission& box,
                 const std::string& texture, float particleSize, unsigned int particleLifetimeMilliseconds);
};

}  // namespace veltrane::client::scene
