/*
 * Shows a world unit as a state machine that plays back what happened to it. synchronize puts an
 * active unit straight to rest, while replay enters APPEARING, MOVING or STAYED according to the
 * unit's state. onStateChanged then sets up position and animation and restarts progress at 0, and
 * update carries progress towards 1 frame by frame. Survivors end in IDLE or ORDERED; destroyed
 * units pass through DYING to SINKING. The unit is looked up by ID each time, so the entry points
 * check for null before the helpers use it.
 */
#include "Veltrane/Client/Scene/UnitModel.h"

#include <algorithm>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Random.h"
#include "Veltrane/Client/Scene/EffectView.h"
#include "Veltrane/Client/Scene/Ground.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;
using nuvra::core::Vector;

namespace {

// The world's unit states: new, moved and stayed, each active and destroyed.
constexpr unsigned int UNIT_NEW = 0;
constexpr unsigned int UNIT_NEW_DESTROYED = 1;
constexpr unsigned int UNIT_MOVED = 2;
constexpr unsigned int UNIT_MOVED_DESTROYED = 3;
constexpr unsigned int UNIT_STAYED = 4;
constexpr unsigned int UNIT_STAYED_DESTROYED = 5;

// Progress per millisecond of the timed states.
constexpr float APPEARING_RATE = 0.002f;
// At this rate the 0.75 at which a destroyed unit dies is reached after 1500 ms.
constexpr float STAYED_RATE = 0.0005f;
// Dying takes 2000 ms, with the texture change at about 660 ms; sinking then takes 4000 ms.
constexpr float DYING_RATE = 0.0005f;
constexpr float SINKING_RATE = 0.00025f;
// How deep a new unit starts and a dead one ends under its placement.
constexpr float BURIAL_DEPTH = 100;
// A destroyed unit dies this far along its way, or after this much of its wait.
constexpr float DEATH_PROGRESS = 0.75f;
// When a dying unit takes its "Death" textures.
constexpr float DEATH_TEXTURE_PROGRESS = 0.33f;
constexpr unsigned int LAST_DEATH_ANIMATION = 2;
constexpr unsigned int LAST_IDLE_ANIMATION = 2;

Ground& unitGround() { return Singleton<Ground>::getInstance(); }

}  // namespace

// Indexed by unit type, as are the weights below; a new type needs an entry in both.
const std::array<Vector, 3> UnitModel::offsets = {Vector(0, 0, 18), Vector(0, 0, 9), Vector(0, 0, 18)};
const std::array<float, 3> UnitModel::normalWeights = {0.25f, 0.75f, 0.25f};

UnitModel::UnitModel(unsigned int id) : ActorModel(id), StateMachine(IDLE) { showActor(); }

shared::world::Unit* UnitModel::getUnit() const {
    return Singleton<shared::world::World>::getInstance().getUnit(getID());
}

shared::world::Actor* UnitModel::getActor() const { return getUnit(); }

Vector UnitModel::offsetOf(unsigned int type) { return byType(offsets, type, Vector(0, 0, 0, 1)); }

float UnitModel::getNormalWeight() const {
    const shared::world::Unit* unit = getUnit();
    return unit != nullptr ? byType(normalWeights, unit->getType(), 0.0f) : 0;
}

Vector UnitModel::getOffset() const {
    const shared::world::Unit* unit = getUnit();
    return unit != nullptr ? offsetOf(unit->getType()) : Vector(0, 0, 0, 1);
}

void UnitModel::synchronize() {
    const shared::world::Unit* unit = getUnit();
    if (unit == nullptr) {
        return;
    }
    ActorModel::synchronize();
    // A destroyed unit is not put to rest here, so it keeps the state it is in.
    if (unit->isActive()) {
        setState(getRestState(), true);
    }
}

void UnitModel::replay() {
    const shared::world::Unit* unit = getUnit();
    if (unit == nullptr) {
        return;
    }
    // Destroyed units start with the same state as survivors; their death comes later, from the
    // update of that state.
    switch (unit->getState()) {
        case UNIT_NEW:
        case UNIT_NEW_DESTROYED:
            setState(APPEARING, true);
            break;
        case UNIT_MOVED:
        case UNIT_MOVED_DESTROYED:
            setState(MOVING, true);
            break;
        case UNIT_STAYED:
        case UNIT_STAYED_DESTROYED:
            setState(STAYED, true);
            break;
        default:
            break;
    }
    if (!unit->isActive()) {
        // An earlier replay may have left the "Death" textures on.
        setSurfaceTextures("");
    }
}

// Needs an existing unit: callers check for null first. A unit whose target territory differs from
// its own rests as ORDERED.
unsigned int UnitModel::getRestState() const {
    const shared::world::Unit* unit = getUnit();
    return unit->getTerritory() != unit->getTargetTerritory() ? ORDERED : IDLE;
}

void UnitModel::onStateChanged(unsigned int previousState) {
    shared::world::Unit* unit = getUnit();
    // Comes before the null check, so that no state starts with the progress of the one before.
    progress = 0;
    if (unit == nullptr) {
        return;
    }
    const bool changed = previousState != getState();
    switch (getState()) {
        case IDLE:
        case ORDERED:
            unit->updateDirection();
            setGroundPosition(unit->getPosition());
            // Entering the same state again refreshes only direction and position; the running
            // animation goes on instead of starting over.
            if (changed) {
                clearAnimations();
                if (isState(ORDERED)) {
                    queueNamedAnimation("Move", LOOP);
                }
            }
            break;
        case STAYED:
            setGroundPosition(unit->getPosition());
            clearAnimations();
            break;
        case APPEARING:
            unit->updateDirection();
            setGroundPosition(unit->getPosition());
            clearAnimations();
            // Once on entering, so the rise takes its 500 ms however the frames divide them.
            lower(BURIAL_DEPTH);
            break;
        case MOVING:
            unit->updateDirectionFromLast();
            // The walk starts where the unit last stood, as its current position is already the
            // destination.
            setGroundPosition(unit->getLastPosition());
            clearAnimations();
            queueNamedAnimation("Move", LOOP);
            startWalk();
            break;
        // The position is left alone, so a unit destroyed on its way falls where it is, not at its
        // destination.
        case DYING:
            clearAnimations();
            queueNamedAnimation(
                "Death" + nuvra::core::toString(nuvra::core::getRandomInteger(LAST_DEATH_ANIMATION)), HOLD);
            break;
        // SINKING lands here: the body keeps its place and its held death pose, and only progress
        // starts again.
        default:
            break;
    }
}

void UnitModel::startWalk() {
    const shared::world::Unit* unit = getUnit();
    const Vector from = unitGround().toHeightfieldPosition(unit->getLastPosition());
    const Vector to = unitGround().toHeightfieldPosition(unit->getPosition());
    const float length = (to - from).length();
    // The share of the way covered per second: 12 samples at a speed of 3 give 0.25, a walk of 4
    // seconds. Equal start and end give 0, which updateMoving takes as already arrived.
    rate = length > 0 ? speed / length : 0;
}

void UnitModel::update(unsigned int elapsedMilliseconds) {
    ModelEntity::update(elapsedMilliseconds);
    if (getUnit() == nullptr) {
        return;
    }
    switch (getState()) {
        case APPEARING:
            updateAppearing(elapsedMilliseconds);
            break;
        case MOVING:
            updateMoving(elapsedMilliseconds);
            break;
        case STAYED:
            updateStayed(elapsedMilliseconds);
            break;
        case DYING:
            updateDying(elapsedMilliseconds);
            break;
        case SINKING:
            updateSinking(elapsedMilliseconds);
            break;
        default:
            break;
    }
}

void UnitModel::updateAppearing(unsigned int elapsedMilliseconds) {
    // Tested before advancing, so the state is left one update after the rise is complete. A unit
    // destroyed as it appeared still rises fully before it dies.
    if (progress == 1) {
        setState(getUnit()->isActive() ? getRestState() : DYING, false);
        return;
    }
    const float next = std::min(progress + elapsedMilliseconds * APPEARING_RATE, 1.0f);
    // Raises by this frame's share only: 16 ms add 0.032, or 3.2 units. The shares add up to the
    // depth taken off on entering, so anything else that moved the model meanwhile would shift
    // where it ends.
    lower(-BURIAL_DEPTH * (next - progress));
    progress = next;
}

void UnitModel::updateMoving(unsigned int elapsedMilliseconds) {
    const shared::world::Unit* unit = getUnit();
    // A walk of no length has no rate to divide by: it is over at once.
    progress = rate > 0 ? std::min(progress + elapsedMilliseconds * 0.001f * rate, 1.0f) : 1.0f;
    // Tested before arrival, since a long frame can jump from 0.7 to 1 and a destroyed unit would
    // otherwise go to rest.
    if (!unit->isActive() && progress >= DEATH_PROGRESS) {
        setState(DYING, false);
    } else if (progress == 1) {
        // Entering the rest state also places the unit exactly on its destination.
        setState(getRestState(), false);
    } else {
        // Blended in height-field samples, where startWalk measured the length, and only then
        // turned back into a grid position. At progress 0.25 it is three quarters start and one
        // quarter end.
        const Vector from = unitGround().toHeightfieldPosition(unit->getLastPosition());
        const Vector to = unitGround().toHeightfieldPosition(unit->getPosition());
        setGroundPosition(unitGround().toGridPosition(to * progress + from * (1 - progress)));
    }
}

void UnitModel::updateStayed(unsigned int elapsedMilliseconds) {
    // A survivor has nothing to wait for and rests at the first update.
    if (getUnit()->getState() != UNIT_STAYED_DESTROYED) {
        setState(getRestState(), false);
        return;
    }
    const float next = progress + elapsedMilliseconds * STAYED_RATE;
    progress = std::min(next, 1.0f);
    if (next >= DEATH_PROGRESS) {
        setState(DYING, false);
    }
}

void UnitModel::updateDying(unsigned int elapsedMilliseconds) {
    const float next = std::min(progress + elapsedMilliseconds * DYING_RATE, 1.0f);
    // True only in the one update that crosses the mark, so the textures are set once per death.
    // If that update also reaches 1, the next one starts the sinking.
    const bool passesDeathTexture = progress < DEATH_TEXTURE_PROGRESS && DEATH_TEXTURE_PROGRESS <= next;
    progress = next;
    if (passesDeathTexture) {
        setSurfaceTextures("Death");
    } else if (progress == 1) {
        setState(SINKING, false);
    }
}

void UnitModel::updateSinking(unsigned int elapsedMilliseconds) {
    // Once fully sunk the body stays down in this state, with no further state to follow.
    if (progress == 1) {
        return;
    }
    const float next = std::min(progress + elapsedMilliseconds * SINKING_RATE, 1.0f);
    lower(BURIAL_DEPTH * (next - progress));
    progress = next;
}

void UnitModel::queueIdleAnimation() {
    // queueNamedAnimation reads the unit's type name without a check of its own.
    if (getUnit() != nullptr) {
        queueNamedAnimation(
            "Idle" + nuvra::core::toString(nuvra::core::getRandomInteger(LAST_IDLE_ANIMATION)), ONCE);
    }
}

// The effect view is handed the emitter's address while the caller keeps ownership, so
// withdrawEmitter must come before the emitter is destroyed. It starts inactive until a state
// turns it on.
void UnitModel::adoptEmitter(nuvra::scene::GenericEmitter& emitter, nuvra::scene::Transformer* transformer) {
    emitter.setOwner(this);
    emitter.setTransformer(transformer);
    emitter.setActive(false);
    Singleton<EffectView>::getInstance().add(&emitter);
}

void UnitModel::withdrawEmitter(nuvra::scene::GenericEmitter& emitter) {
    Singleton<EffectView>::getInstance().remove(&emitter);
}

// Relative to the current height: a negative distance raises the model.
void UnitModel::lower(float distance) { setPosition(getPosition() - Vector(0, 0, distance)); }

void UnitModel::queueNamedAnimation(const std::string& name, unsigned int mode) {
    queueAnimation("anm" + getUnit()->getTypeName() + name, mode);
}

}  // namespace veltrane::client::scene
