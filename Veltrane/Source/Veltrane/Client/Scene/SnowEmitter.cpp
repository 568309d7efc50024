/*
 * Sets up the snowfall and runs it 12000 milliseconds ahead, the upper limit of a flake's drawn
 * lifetime.
 */
#include "Veltrane/Client/Scene/SnowEmitter.h"

namespace veltrane::client::scene {

SnowEmitter::SnowEmitter(nuvra::scene::Component* owner, const nuvra::core::Entity& placement,
                         const nuvra::core::Box& box)
    : WeatherEmitter(owner, placement, nuvra::scene::BoxEmission(box), "tSnow", 2, 1000) {
    update(12000);
}

}  // namespace veltrane::client::scene
