/*
 * Ties a plasma and an explosion emitter to the body of the bomber's mesh and switches them as the
 * unit's state changes. The base model does the rest; this class adds the idle loop.
 */
#include "Veltrane/Client/Scene/BomberModel.h"

#include "Nuvra/Core/Box.h"

namespace veltrane::client::scene {

using nuvra::core::Vector;

namespace {

constexpr float BOMBER_SPEED = 7.0f;
constexpr float PLASMA_HALF_WIDTH = 5;

}  // namespace

BomberModel::BomberModel(unsigned int id)
    : UnitModel(id),
      explosionEmitter(ExplosionEmitter::createDeathExplosion()),
      bodyTransformer("mshUnit2", this) {
    setSpeed(BOMBER_SPEED);
    // From the tail, streaming backwards.
    const nuvra::core::Entity tail(Vector(-8, 0, 0), Vector(-1, 0, 0), Vector(0, -1, 0), Vector(0, 0, 1),
                                   Vector(1, 1, 1));
    plasmaEmitter = std::make_unique<PlasmaEmitter>(
        tail, nuvra::scene::BoxEmission(
                  nuvra::core::Box(Vector(0, -PLASMA_HALF_WIDTH, 0), Vector(0, PLASMA_HALF_WIDTH, 0))));
    adoptEmitter(*plasmaEmitter, &bodyTransformer);
    adoptEmitter(*explosionEmitter, &bodyTransformer);
}

// Both emitters were adopted with bodyTransformer, which as the last member is destroyed first;
// dropping them here lets them go while it still exists.
BomberModel::~BomberModel() {
    dropEmitter(explosionEmitter);
    dropEmitter(plasmaEmitter);
}

void BomberModel::update(unsigned int elapsedMilliseconds) {
    UnitModel::update(elapsedMilliseconds);
    // Asked after the base update, so that a queue found empty then is refilled in the same call.
    if (getUnit() != nullptr && !hasAnimations()) {
        queueIdleAnimation();
    }
}

void BomberModel::onStateChanged(unsigned int previousState) {
    UnitModel::onStateChanged(previousState);
    // Without a unit both emitters stay as they were.
    if (getUnit() != nullptr) {
        plasmaEmitter->setActive(isWalking());
        explosionEmitter->setDying(isState(DYING));
    }
}

}  // namespace veltrane::client::scene
