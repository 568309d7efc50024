/*
 * Builds the whole streak in a helper and hands it to the base as a finished particle.
 */
#include "Veltrane/Client/Scene/RainParticle.h"

#include "Nuvra/Core/Random.h"
#include "Veltrane/Client/Scene/FallingWeather.h"

namespace veltrane::client::scene {

namespace {

constexpr float LENGTH_PER_WIDTH = 16;

nuvra::scene::Particle drop(const nuvra::core::Entity& spawn) {
    // Each draw has its own statement: C++ leaves the order of evaluating function arguments open,
    // and the lifetime must be drawn before the width.
    const auto lifetime = static_cast<unsigned int>(nuvra::core::getRandomReal(1900, 2100));
    const auto width = static_cast<float>(nuvra::core::getRandomReal(3, 6));
    return fallingParticle(spawn, nuvra::core::Vector(width, LENGTH_PER_WIDTH * width),
                           spawn.getUp() * -FALL_HEIGHT, lifetime);
}

}  // namespace

RainParticle::RainParticle(const nuvra::core::Entity& spawn) : Particle(drop(spawn)) {}

}  // namespace veltrane::client::scene
