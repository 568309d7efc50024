#pragma once

#include "Nuvra/Core/Box.h"
#include "Nuvra/Scene/BoxEmission.h"
#include "Veltrane/Client/Scene/RainParticle.h"
#include "Veltrane/Client/Scene/WeatherEmitter.h"

namespace veltrane::client::scene {

// Rain in a tropical world: three drops a second from random points of the
// box, placed by the emitter and its owner, drawn with "tRain"; it starts
// with 2.1 seconds of rain in the air.
class RainEmitter : public WeatherEmitter<RainParticle, nuvra::scene::BoxEmission> {
public:
    RainEmitter(nuvra::scene::Component* owner, const nuvra::core::Entity& placement,
                const nuvra::core::Box& box);

protected:
    RainParticle createParticle() override { return RainParticle(getSpawnEntity()); }
};

}  // namespace veltrane::client::scene
