/*
 * Gives a ground unit a blood emitter that is tied to the torso's transformer and switched by the
 * unit's state changes, with an extra burst on entering DYING.
 */
#include "Veltrane/Client/Scene/TrooperModel.h"

namespace veltrane::client::scene {

using nuvra::core::Vector;

namespace {

const GroundUnitModel::GroundEffect TROOPER_GROUND{"tSnowChunks", "tGrassChunks", 20, 2, 14, 5};
constexpr unsigned int BLEEDING_DROPS = 150;
constexpr unsigned int BLEEDING_MILLISECONDS = 300;

}  // namespace

TrooperModel::TrooperModel(unsigned int id)
    : GroundUnitModel(id, TROOPER_GROUND), torsoTransformer("mshunit0torso", this) {
    // Above the torso's pivot, on the chest.
    const nuvra::core::Entity chest(Vector(0, 0, 7.5f), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1),
                                    Vector(1, 1, 1));
    bloodEmitter = std::make_unique<BloodEmitter>(chest, nuvra::core::Sphere(Vector(0, 0, 0), 5));
    adoptEmitter(*bloodEmitter, &torsoTransformer);
}

// This body runs before the members are destroyed, so the emitter is dropped while the torso
// transformer it was given still exists.
TrooperModel::~TrooperModel() { dropEmitter(bloodEmitter); }

void TrooperModel::onStateChanged(unsigned int previousState) {
    GroundUnitModel::onStateChanged(previousState);
    if (getUnit() == nullptr) {
        return;
    }
    // Set on each change while the unit exists, so that going from DYING to SINKING or into a
    // replay also stops the blood.
    bloodEmitter->setActive(isState(DYING));
    if (isState(DYING)) {
        bloodEmitter->scheduleBurst(BLEEDING_DROPS, BLEEDING_MILLISECONDS);
    }
}

}  // namespace veltrane::client::scene
