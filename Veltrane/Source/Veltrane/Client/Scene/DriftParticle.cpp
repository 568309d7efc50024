/*
 * Draws a grain's values into a plain particle, which the constructor copies as its base and then
 * colours. Each update derives size and place afresh from the progress through the life, so no
 * error adds up from frame to frame.
 */
#include "Veltrane/Client/Scene/DriftParticle.h"

#include "Nuvra/Core/Random.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::getRandomInteger;
using nuvra::core::getRandomReal;
using nuvra::core::Vector;

constexpr float FADE = 0.2f;
constexpr float SAND[3] = {1, 0.8f, 0.6f};

// Lying face up, so that its turn about its direction spins it about the vertical.
nuvra::core::Entity flatFrame() {
    return nuvra::core::Entity(Vector(0, 0, 0), Vector(0, 0, 1), Vector(0, 1, 0), Vector(-1, 0, 0),
                               Vector(1, 1, 1));
}

// Each value is drawn in a statement of its own, which fixes the order of the draws.
nuvra::scene::Particle grain(const nuvra::core::Entity& spawn) {
    const auto angle = static_cast<float>(getRandomInteger(360));
    const auto lifetime = static_cast<unsigned int>(getRandomReal(3750, 4250));
    const auto speed = static_cast<float>(getRandomReal(75, 100));
    const auto rise = static_cast<float>(getRandomReal(0.25f, 0.75f));
    const auto veer = static_cast<float>(getRandomReal(-0.25f, 0.25f));
    const auto size = static_cast<float>(getRandomReal(75, 100));
    // Speed scales the forward part alone to its own length; rise and veer come on top. At speed
    // 100, rise 0.75 and veer 0.25 the grain travels about 127 units in its life.
    const Vector velocity = (spawn.getDirection() + spawn.getSide() * veer + spawn.getUp() * rise) * speed;
    return nuvra::scene::Particle(flatFrame(), Vector(size, size), spawn.getPosition(), velocity, lifetime,
                                  angle, 2, 2);
}

}  // namespace

DriftParticle::DriftParticle(const nuvra::core::Entity& spawn) : Particle(grain(spawn)) {
    setFadeIn(FADE);
    setFadeOut(FADE);
    for (unsigned int corner = 0; corner < 4; ++corner) {
        float* color = getVertex(corner).color;
        color[0] = SAND[0];
        color[1] = SAND[1];
        color[2] = SAND[2];
    }
}

void DriftParticle::update(unsigned int elapsedMilliseconds) {
    // Has to come first, as the lines below read the progress it moves on. Halfway through, a
    // grain of size 80 is drawn 120 wide and has covered half its travel.
    advance(elapsedMilliseconds);
    setScale(1 + getProgress());
    place(getOffset() + getTravel() * getProgress());
    fade();
}

}  // namespace veltrane::client::scene
