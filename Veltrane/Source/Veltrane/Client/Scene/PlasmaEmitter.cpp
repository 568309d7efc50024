/*
 * Gives the base emitter its rate and texture; each new particle takes its start from the spawn
 * entity the base supplies.
 */
#include "Veltrane/Client/Scene/PlasmaEmitter.h"

namespace veltrane::client::scene {

PlasmaEmitter::PlasmaEmitter(const nuvra::core::Entity& placement, const nuvra::scene::BoxEmission& box)
    : SimpleEmitter(placement, box) {
    setRate(40, 1000);
    setTexture("tPlasma");
}

PlasmaParticle PlasmaEmitter::createParticle() { return PlasmaParticle(getSpawnEntity()); }

}  // namespace veltrane::client::scene
