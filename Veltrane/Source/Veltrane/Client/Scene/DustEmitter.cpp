/*
 * Fixes the rate and texture of the dust; placement, box, particle size and lifetime go to the
 * ground emitter unchanged.
 */
#include "Veltrane/Client/Scene/DustEmitter.h"

namespace veltrane::client::scene {

DustEmitter::DustEmitter(const nuvra::core::Entity& placement, const nuvra::scene::BoxEmission& box,
                         float particleSize, unsigned int particleLifetimeMilliseconds)
    : GroundEmitter(placement, box, particleSize, particleLifetimeMilliseconds) {
    setRate(8, 1000);
    setTexture("tDust");
}

}  // namespace veltrane::client::scene
