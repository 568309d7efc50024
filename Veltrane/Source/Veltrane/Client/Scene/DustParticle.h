#pragma once

#include "Nuvra/Core/Entity.h"
#include "Veltrane/Client/Scene/ThrownParticle.h"

namespace veltrane::client::scene {

// A puff of sandy dust raised by a walking unit in the desert: it drifts
// forward and a little up without falling, grows by half over its life, and
// fades in over its first fifth and out over the rest.
class DustParticle : public ThrownParticle {
public:
    DustParticle(const nuvra::core::Entity& spawn, float size, unsigned int lifetimeMilliseconds);

    void update(unsigned int elapsedMilliseconds);
};

}  // namespace veltrane::client::scene
