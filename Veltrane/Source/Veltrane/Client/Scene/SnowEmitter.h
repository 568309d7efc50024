#pragma once

#include "Nuvra/Core/Box.h"
#include "Nuvra/Scene/BoxEmission.h"
#include "Veltrane/Client/Scene/SnowParticle.h"
#include "Veltrane/Client/Scene/WeatherEmitter.h"

namespace veltrane::client::scene {

// Snowfall in an arctic world: two flakes a second from random points of the
// box, placed by the emitter and its owner, drawn with "tSnow"; it starts
// with 12 seconds of snowfall in the air.
class SnowEmitter : public WeatherEmitter<SnowParticle, nuvra::scene::BoxEmission> {
public:
    SnowEmitter(nuvra::scene::Component* owner, const nuvra::core::Entity& placement,
                const nuvra::core::Box& box);

protected:
    SnowParticle createParticle() override { return SnowParticle(getSpawnEntity()); }
};

}  // namespace veltrane::client::scene
