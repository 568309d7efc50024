/*
 * Turns a kind's throw ranges into one particle's starting values in two steps: the protected
 * constructor has draw take all the random numbers, then hands them to the private constructor,
 * which works out what FlatParticle is given.
 */
#include "Veltrane/Client/Scene/ThrownParticle.h"

#include "Nuvra/Core/Random.h"

namespace veltrane::client::scene {

using nuvra::core::getRandomReal;
using nuvra::core::Vector;

namespace {

constexpr unsigned int FULL_TURN = 360;
constexpr float SHORTEST_LIFE = 0.9f;
constexpr float LONGEST_LIFE = 1.1f;
constexpr float SMALLEST_SIZE = 0.75f;
constexpr float LARGEST_SIZE = 1.25f;
constexpr unsigned int FRAMES = 2;

}  // namespace

ThrownParticle::ThrownParticle(const nuvra::core::Entity& spawn, float size,
                               unsigned int lifetimeMilliseconds, const Throw& throwing)
    : ThrownParticle(spawn, size, lifetimeMilliseconds, draw(throwing)) {}

ThrownParticle::Draws ThrownParticle::draw(const Throw& throwing) {
    // One statement per draw fixes the order, which the arguments of a single call would leave
    // open; reordering them gives other particles from the same random sequence.
    Draws drawn{};
    drawn.angle = nuvra::core::getRandomInteger(FULL_TURN);
    drawn.lifeFactor = getRandomReal(SHORTEST_LIFE, LONGEST_LIFE);
    drawn.speed = getRandomReal(throwing.lowestSpeed, throwing.highestSpeed);
    drawn.lift = getRandomReal(throwing.lowestLift, throwing.highestLift);
    drawn.sideways = getRandomReal(-throwing.spread, throwing.spread);
    drawn.sizeFactor = getRandomReal(SMALLEST_SIZE, LARGEST_SIZE);
    return drawn;
}

// The speed multiplies the whole sum, so sideways and lift are shares of it: 0.5 sideways at speed
// 10 adds 5 times the side vector. The cast drops any fraction of a millisecond from the lifetime.
ThrownParticle::ThrownParticle(const nuvra::core::Entity& spawn, float size,
                               unsigned int lifetimeMilliseconds, const Draws& drawn)
    : FlatParticle(Vector(1, 1, 0) * static_cast<float>(size * drawn.sizeFactor), spawn.getPosition(),
                   (spawn.getDirection() + spawn.getSide() * static_cast<float>(drawn.sideways) +
                    spawn.getUp() * static_cast<float>(drawn.lift)) *
                       static_cast<float>(drawn.speed),
                   static_cast<unsigned int>(lifetimeMilliseconds * drawn.lifeFactor),
                   static_cast<float>(drawn.angle), FRAMES) {}

}  // namespace veltrane::client::scene
