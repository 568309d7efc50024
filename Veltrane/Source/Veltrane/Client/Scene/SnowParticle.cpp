/*
 * Draws a flake's random values, packs its motion into the travel vector, and on each update turns
 * that vector and the progress into a point on a descending spiral.
 */
#include "Veltrane/Client/Scene/SnowParticle.h"

#include <cmath>

#include "Nuvra/Core/Random.h"
#include "Veltrane/Client/Scene/FallingWeather.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::getRandomReal;
using nuvra::core::Vector;

constexpr float PI = 3.14159265358979f;

// Its draws come before the engine's own, which picks the texture cell.
nuvra::scene::Particle flake(const nuvra::core::Entity& spawn) {
    const auto lifetime = static_cast<unsigned int>(getRandomReal(8000, 12000));
    const auto radius = static_cast<float>(getRandomReal(75, 125));
    const auto turns = static_cast<float>(getRandomReal(2, 4));
    const auto size = static_cast<float>(getRandomReal(3, 6));
    // A spawn whose up vector is vertical falls the whole FALL_HEIGHT; a tilted one falls less
    // far.
    return fallingParticle(spawn, Vector(size, size),
                           Vector(turns, radius, -FALL_HEIGHT * spawn.getUp().getZ()), lifetime);
}

}  // namespace

SnowParticle::SnowParticle(const nuvra::core::Entity& spawn) : Particle(flake(spawn)) {}

void SnowParticle::update(unsigned int elapsedMilliseconds) {
    advance(elapsedMilliseconds);
    const Vector origin = getOffset();
    const Vector motion = getTravel();
    // Three turns at progress 0.5 give an angle of 3 * PI: the flake is on the -x side, with half
    // its fall done.
    const float angle = 2 * PI * motion.getX() * getProgress();
    place(Vector(origin.getX() + motion.getY() * std::cos(angle),
                 origin.getY() + motion.getY() * std::sin(angle),
                 origin.getZ() + motion.getZ() * getProgress()));
    fade();
}

}  // namespace veltrane::client::scene
