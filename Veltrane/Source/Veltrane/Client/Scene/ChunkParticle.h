#pragma once

#include "Nuvra/Core/Entity.h"
#include "Veltrane/Client/Scene/ThrownParticle.h"

namespace veltrane::client::scene {

// A clod of snow, earth or grass thrown up by a walking unit: it flies
// forward and up, falls (age / 300 ms) squared below its straight way, grows
// by half over its life and fades in over its first fifth and out over its
// last.
class ChunkParticle : public ThrownParticle {
public:
    ChunkParticle(const nuvra::core::Entity& spawn, float size, unsigned int lifetimeMilliseconds);

    void update(unsigned int elapsedMilliseconds);
};

}  // namespace veltrane::client::scene
