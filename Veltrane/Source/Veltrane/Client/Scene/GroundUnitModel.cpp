/*
 * Gives a ground unit its dust or clods and its idle fidgeting. The constructor picks one emitter
 * by the world's climate and hands it to the base class, state changes switch it with walking, and
 * update() counts a random delay down to the next idle animation. The climate is read only at
 * construction, so a model keeps its kind of emitter for life.
 */
#include "Veltrane/Client/Scene/GroundUnitModel.h"

#include "Nuvra/Core/Box.h"
#include "Nuvra/Core/Random.h"
#include "Veltrane/Client/Scene/ChunkEmitter.h"
#include "Veltrane/Client/Scene/DustEmitter.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

using nuvra::core::Vector;

namespace {

constexpr unsigned int ARCTIC = 0;
constexpr unsigned int DESERT = 1;
constexpr unsigned int CHUNK_LIFETIME = 1800;
constexpr unsigned int DUST_LIFETIME = 3600;
constexpr unsigned int LONGEST_IDLE_DELAY = 12000;

// Thrown backwards from behind the unit, along the ground.
std::unique_ptr<nuvra::scene::GenericEmitter> createGroundEmitter(
    const GroundUnitModel::GroundEffect& effect) {
    // Half a turn about the up axis: x and y are both flipped, which keeps the frame right-handed.
    const nuvra::core::Entity placement(Vector(-effect.back, 0, -effect.down), Vector(-1, 0, 0),
                                        Vector(0, -1, 0), Vector(0, 0, 1), Vector(1, 1, 1));
    // Without depth or height: a line across the unit, 2 * halfWidth long.
    const nuvra::scene::BoxEmission box(
        nuvra::core::Box(Vector(0, -effect.halfWidth, 0), Vector(0, effect.halfWidth, 0)));
    // The resolved climate is always one of the three.
    switch (nuvra::core::Singleton<shared::world::World>::getInstance().getClimate(true)) {
        case ARCTIC:
            return std::make_unique<ChunkEmitter>(placement, box, effect.arcticTexture, effect.particleSize,
                                                  CHUNK_LIFETIME);
        case DESERT:
            return std::make_unique<DustEmitter>(placement, box, effect.particleSize, DUST_LIFETIME);
        default:
            return std::make_unique<ChunkEmitter>(placement, box, effect.tropicalTexture, effect.particleSize,
                                                  CHUNK_LIFETIME);
    }
}

}  // namespace

GroundUnitModel::GroundUnitModel(unsigned int id, const GroundEffect& effect)
    : UnitModel(id), idleDelay(nuvra::core::getRandomInteger(LONGEST_IDLE_DELAY)) {
    groundEmitter = createGroundEmitter(effect);
    adoptEmitter(*groundEmitter, nullptr);
}

GroundUnitModel::~GroundUnitModel() { dropEmitter(groundEmitter); }

void GroundUnitModel::update(unsigned int elapsedMilliseconds) {
    UnitModel::update(elapsedMilliseconds);
    if (getUnit() == nullptr) {
        return;
    }
    // Compared before subtracting, as the unsigned delay would wrap below zero. A delay of 100
    // falls to 84 after 16 ms; once it is exactly 0, the next update with time elapsed queues the
    // animation.
    if (elapsedMilliseconds <= idleDelay) {
        idleDelay -= elapsedMilliseconds;
    } else {
        queueIdleAnimation();
        idleDelay = nuvra::core::getRandomInteger(LONGEST_IDLE_DELAY);
    }
}

void GroundUnitModel::onStateChanged(unsigned int previousState) {
    UnitModel::onStateChanged(previousState);
    // Without a unit the emitter keeps its last setting.
    if (getUnit() != nullptr) {
        groundEmitter->setActive(isWalking());
    }
}

}  // namespace veltrane::client::scene
