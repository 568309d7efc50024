/*
 * Passes size and lifetime on to the ground emitter and fixes just the rate; the texture is the
 * caller's, as it depends on the ground.
 */
#include "Veltrane/Client/Scene/ChunkEmitter.h"

namespace veltrane::client::scene {

ChunkEmitter::ChunkEmitter(const nuvra::core::Entity& placement, const nuvra::scene::BoxEmission& box,
                           const std::string& texture, float particleSize,
                           unsigned int particleLifetimeMilliseconds)
    : GroundEmitter(placement, box, particleSize, particleLifetimeMilliseconds) {
    setRate(1, 100);
    setTexture(texture);
}

}  // namespace veltrane::client::scene
