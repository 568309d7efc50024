/*
 * Configures rain and runs it 2100 ms ahead, the longest life a drop can draw, so that it starts
 * already falling.
 */
#include "Veltrane/Client/Scene/RainEmitter.h"

namespace veltrane::client::scene {

RainEmitter::RainEmitter(nuvra::scene::Component* owner, const nuvra::core::Entity& placement,
                         const nuvra::core::Box& box)
    : WeatherEmitter(owner, placement, nuvra::scene::BoxEmission(box), "tRain", 3, 1000) {
    // Called from this constructor's body because createParticle does not reach this class's
    // override while the base is being constructed.
    update(2100);
}

}  // namespace veltrane::client::scene
