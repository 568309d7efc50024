/*
 * Carries one actor from being picked up to being put down: start stores it, complete chooses one
 * of three paths by its owner and type, and reset drops it without an order. The pointer and
 * selection variants only find the arguments and then call complete or start. Neighbours pushed
 * aside on any path are gathered in one list, which is emptied once the completion message has
 * been delivered.
 */
#include "Veltrane/Client/Scene/MovementManager.h"

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Random.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Client/Scene/IntersectionCalculator.h"
#include "Veltrane/Client/Scene/OperationModel.h"
#include "Veltrane/Client/Scene/SelectionManager.h"
#include "Veltrane/Client/Scene/UnitModel.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::Actor;
using shared::world::Operation;
using shared::world::Territory;
using shared::world::Unit;

// The actor type of a unit; any other type is cast to an operation.
constexpr unsigned int UNIT = 0;
// Each unit type has acknowledgements 0 to 2.
constexpr unsigned int LAST_ACKNOWLEDGEMENT = 2;

SelectionManager& movementSelection() { return Singleton<SelectionManager>::getInstance(); }

// How high the actor's model stands over the ground.
float modelHeight(const Actor& actor) {
    if (actor.getActorType() == UNIT) {
        return UnitModel::offsetOf(static_cast<const Unit&>(actor).getType()).getZ();
    }
    return OperationModel::offsetOf(static_cast<const Operation&>(actor).getType()).getZ();
}

}  // namespace

MovementManager::~MovementManager() { displacedActors.clear(); }

void MovementManager::reset() {
    // With nothing picked up no message goes out, so a repeated reset is silent.
    if (actor == nullptr) {
        return;
    }
    send("MovementReset");
    actor = nullptr;
}

void MovementManager::setEnabled(bool value) {
    // The flag is set before the reset, so a listener that calls start on "MovementReset" is
    // already refused.
    enabled = value;
    if (!enabled) {
        reset();
    }
}

void MovementManager::start(Actor* value) {
    if (!enabled) {
        return;
    }
    // Listeners hear "MovementReset" for the old actor before "MovementStarted" for the new one,
    // also when the same actor is picked up again.
    reset();
    actor = value;
    send("MovementStarted");
}

void MovementManager::startForSelection() {
    Actor* selected = movementSelection().getSelectedActor();
    if (selected != nullptr && selected->isActive()) {
        start(selected);
    }
}

void MovementManager::completeAtPointer() {
    Territory* hovered = movementSelection().getHoveredTerritory();
    if (actor == nullptr || hovered == nullptr) {
        return;
    }
    IntersectionCalculator& picking = Singleton<IntersectionCalculator>::getInstance();
    // The ray has to be set first, as the intersection below works on it. The point found is then
    // turned into an offset from the hovered territory's position.
    picking.setRayFromMouse();
    const Vector point = picking.intersectGround(modelHeight(*actor));
    complete(hovered, Ground::getCellOffset(point, hovered->getWorldPosition()));
}

void MovementManager::complete(Territory* target, const Vector& offset) {
    if (actor == nullptr) {
        return;
    }
    // The null test comes first: without it an actor with no owner would match a missing local
    // player and be treated as his own.
    if (actor->getOwner() == nullptr ||
        actor->getOwner() != Singleton<shared::world::World>::getInstance().getLocalPlayer()) {
        completeForeign(target, offset);
    } else if (actor->getActorType() == UNIT) {
        completeUnit(static_cast<Unit&>(*actor), target, offset);
    } else {
        completeOperation(static_cast<Operation&>(*actor), target, offset);
    }
    // A refused order ends the movement too, so every listener goes back to rest.
    send("MovementCompleted");
    actor = nullptr;
    displacedActors.clear();
}

void MovementManager::completeForeign(Territory* target, const Vector& offset) {
    if (target == nullptr || target != actor->getTerritory()) {
        return;
    }
    // Moves the actor about at once and records no target, so this is no order for the turn.
    actor->setOffset(offset);
    target->separateActor(actor, &displacedActors);
}

void MovementManager::completeUnit(Unit& unit, Territory* target, const Vector& offset) {
    if (!unit.canEnter(target)) {
        return;
    }
    // The order is only noted here: the unit's own territory is not changed, and it goes on
    // standing where it is until something else moves it.
    unit.setTargetTerritory(target);
    unit.setTargetOffset(offset);
    if (unit.getTerritory() == target) {
        // An order to stay only moves the unit about inside its territory.
        unit.setOffset(offset);
        target->separateActor(&unit, &displacedActors);
    } else {
        // Only an order that leads out of the territory is answered with a sound.
        playAcknowledgement(unit);
    }
}

void MovementManager::completeOperation(Operation& operation, Territory* target, const Vector& offset) {
    if (!operation.canTarget(target)) {
        return;
    }
    // Unlike a unit, an operation changes territory at once, so the old one is remembered before
    // it is overwritten.
    Territory* old = operation.getTerritory();
    operation.setTerritory(target);
    operation.setOffset(offset);
    // From A to B it leaves A's list and joins B's; from A to A it stays listed and only the
    // neighbours are separated; from the reserve to B it only joins; from A to null it only
    // leaves.
    if (old != nullptr && old != target) {
        old->removeOperation(&operation);
    }
    if (target == nullptr) {
        return;
    }
    if (target == old) {
        target->separateActor(&operation, &displacedActors);
    } else {
        target->addOperation(&operation, true, &displacedActors);
    }
}

void MovementManager::playAcknowledgement(const Unit& unit) const {
    const Territory* standing = unit.getTerritory();
    if (standing == nullptr) {
        return;
    }
    // The type name is both the key under which the last answer is remembered and part of the
    // sound's name: answer 2 of a type "X" plays "sXAck2". The sound comes from where the unit
    // stands, not from its target.
    const std::string typeName = unit.getTypeName();
    // Never the same answer twice in a row from units of one type.
    const unsigned int answer = nuvra::core::getDifferentRandomInteger(typeName, LAST_ACKNOWLEDGEMENT);
    Singleton<nuvra::audio::Mixer>::getInstance().playSoundAt(
        "s" + typeName + "Ack" + nuvra::core::toString(answer), standing->getWorldPosition(), "Effects",
        false, "");
}

}  // namespace veltrane::client::scene
