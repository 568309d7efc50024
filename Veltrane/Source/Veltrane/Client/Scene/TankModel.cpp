/*
 * Adds the tank's ground effect, speed and death explosion to the ground unit model, and passes
 * its dying state on to the explosion.
 */
#include "Veltrane/Client/Scene/TankModel.h"

namespace veltrane::client::scene {

namespace {

const GroundUnitModel::GroundEffect TANK_GROUND{"tDirtChunks", "tMudChunks", 30, 18, 6, 10};
constexpr float TANK_SPEED = 3.5f;

}  // namespace

TankModel::TankModel(unsigned int id)
    : GroundUnitModel(id, TANK_GROUND), explosionEmitter(ExplosionEmitter::createDeathExplosion()) {
    setSpeed(TANK_SPEED);
    adoptEmitter(*explosionEmitter, nullptr);
}

TankModel::~TankModel() { dropEmitter(explosionEmitter); }

void TankModel::onStateChanged(unsigned int previousState) {
    GroundUnitModel::onStateChanged(previousState);
    // With no unit attached, the emitter keeps the dying flag it was last given.
    if (getUnit() != nullptr) {
        explosionEmitter->setDying(isState(DYING));
    }
}

}  // namespace veltrane::client::scene
