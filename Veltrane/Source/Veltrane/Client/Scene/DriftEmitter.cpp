/*
 * Builds the emission first and takes the rate from it.
 */
#include "Veltrane/Client/Scene/DriftEmitter.h"

namespace veltrane::client::scene {

namespace {

constexpr unsigned int DRIFT_INTERVAL = 4000;

}  // namespace

DriftEmitter::DriftEmitter(nuvra::scene::Component* owner, const nuvra::core::Entity& placement,
                           const shared::world::Territory* territory)
    : WeatherEmitter(owner, placement, DriftEmission(territory), "tDust", 0, DRIFT_INTERVAL) {
    // The base got a rate of 0 because the number of spawn points is known only now; 20 points
    // give 20 grains every 4000 ms.
    setRate(static_cast<unsigned int>(getEmission().getSpawnPoints().size()), DRIFT_INTERVAL);
    // Runs one whole interval ahead, so it has to follow setRate().
    update(DRIFT_INTERVAL);
}

}  // namespace veltrane::client::scene
