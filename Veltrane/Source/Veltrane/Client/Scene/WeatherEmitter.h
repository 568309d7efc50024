#pragma once

#include <string>

#include "Nuvra/Core/Entity.h"
#include "Nuvra/Scene/Component.h"
#include "Nuvra/Scene/SimpleEmitter.h"

namespace veltrane::client::scene {

// What the weather's emitters share: they follow the territory's ground mesh
// that owns them, standing still with it out of view (no update, no emission,
// no drawing) and going on where they stopped when it comes back. Each
// emitter's constructor warms it up, once it can make its particles, so that
// the weather is in full flow when it is first drawn.
template <typename P, typename E>
class WeatherEmitter : public nuvra::scene::SimpleEmitter<P, E> {
protected:
    WeatherEmitter(nuvra::scene::Component* owner, const nuvra::core::Entity& placement, const E& emission,
                   const std::string& texture, unsigned int particlesPerBurst, unsigned int interval)
        : nuvra::scene::SimpleEmitter<P, E>(placement, emission) {
        this->setUpdatedWhenInvisible(false);
        this->setOwner(owner);
        this->setRate(particlesPerBurst, interval);
        this->setTexture(texture);
    }
};

}  // namespace veltrane::client::scene
