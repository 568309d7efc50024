/*
 * Gives the thrown particle the throw, growth and fall of a clod.
 */
#include "Veltrane/Client/Scene/ChunkParticle.h"

namespace veltrane::client::scene {

namespace {

constexpr ThrownParticle::Throw CHUNK_THROW{0.5f, 0.5f, 1.0f, 15, 30};
constexpr float CHUNK_GROWTH = 0.5f;
// A divisor of the age in ms, so a larger value falls more slowly: after 900 ms a clod is 3
// squared, 9 units, below its straight way.
constexpr float CHUNK_FALL = 300;

}  // namespace

ChunkParticle::ChunkParticle(const nuvra::core::Entity& spawn, float size, unsigned int lifetimeMilliseconds)
    : ThrownParticle(spawn, size, lifetimeMilliseconds, CHUNK_THROW) {
    setFadeIn(0.2f);
    setFadeOut(0.8f);
}

void ChunkParticle::update(unsigned int elapsedMilliseconds) {
    advance(elapsedMilliseconds, CHUNK_GROWTH, CHUNK_FALL);
}

}  // namespace veltrane::client::scene
