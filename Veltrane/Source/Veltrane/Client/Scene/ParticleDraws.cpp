/*
 * Fills the draws in a fixed order. The longer overload calls the shorter one before it adds the
 * size, so both take angle and lifetime from the generator in the same sequence.
 */
#include "Veltrane/Client/Scene/ParticleDraws.h"

#include "Nuvra/Core/Random.h"

namespace veltrane::client::scene {

ParticleDraws ParticleDraws::draw(float shortestLife, float longestLife) {
    ParticleDraws drawn{};
    drawn.angle = nuvra::core::getRandomInteger(360);
    drawn.lifetime = nuvra::core::getRandomReal(shortestLife, longestLife);
    return drawn;
}

ParticleDraws ParticleDraws::draw(float shortestLife, float longestLife, float smallest, float largest) {
    ParticleDraws drawn = draw(shortestLife, longestLife);
    drawn.size = nuvra::core::getRandomReal(smallest, largest);
    return drawn;
}

}  // namespace veltrane::client::scene
