/*
 * Configures an animated emitter for explosion flashes and keeps its particles sorted for
 * blending. The factory builds one for a dying unit, setDying turns it on and refills its burst,
 * and createParticle supplies new flashes at the emitter's spawn point.
 */
#include "Veltrane/Client/Scene/ExplosionEmitter.h"

#include "Nuvra/Core/Box.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

using nuvra::core::Vector;

namespace {

constexpr float DEATH_REACH = 15;

}  // namespace

ExplosionEmitter::ExplosionEmitter(const nuvra::core::Entity& placement, const nuvra::scene::BoxEmission& box)
    : AnimatedEmitter(placement, box) {
    setRate(20, 500);
    setTexture("tGenericExplosion");
}

std::unique_ptr<ExplosionEmitter> ExplosionEmitter::createDeathExplosion() {
    auto explosion = std::make_unique<ExplosionEmitter>(
        originPlacement(),
        nuvra::scene::BoxEmission(nuvra::core::Box(Vector(-DEATH_REACH, -DEATH_REACH, -DEATH_REACH),
                                                   Vector(DEATH_REACH, DEATH_REACH, DEATH_REACH))));
    explosion->setBurstCount(1);
    return explosion;
}

void ExplosionEmitter::setDying(bool dying) {
    setActive(dying);
    if (dying) {
        // Stopping leaves the burst count as it is; only a call with true sets it again.
        setBurstCount(1);
    }
}

void ExplosionEmitter::update(unsigned int elapsedMilliseconds) {
    AnimatedEmitter::update(elapsedMilliseconds);
    // Sorted after the base step, so the order holds for the particles that step leaves.
    orderParticles([](const ExplosionParticle& one, const ExplosionParticle& other) {
        return one.getDepth() > other.getDepth();
    });
}

ExplosionParticle ExplosionEmitter::createParticle() { return ExplosionParticle(getSpawnEntity()); }

}  // namespace veltrane::client::scene
