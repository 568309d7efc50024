#pragma once

#include "Veltrane/Client/Scene/DriftEmission.h"
#include "Veltrane/Client/Scene/DriftParticle.h"
#include "Veltrane/Client/Scene/WeatherEmitter.h"

namespace veltrane::shared::world {
class Territory;
}

namespace veltrane::client::scene {

// Sand blowing off the ridges of a territory in a desert world: every four
// seconds as many grains as the territory has spawn points, drawn with
// "tDust"; it starts with 4 seconds of drift in the air. The grains start in
// world space where the emission puts them: neither the emitter's placement
// nor its owner moves them. A territory without spawn points never drifts.
class DriftEmitter : public WeatherEmitter<DriftParticle, DriftEmission> {
public:
    DriftEmitter(nuvra::scene::Component* owner, const nuvra::core::Entity& placement,
                 const shared::world::Territory* territory);

protected:
    DriftParticle createParticle() override { return DriftParticle(emit()); }
};

}  // namespace veltrane::client::scene
