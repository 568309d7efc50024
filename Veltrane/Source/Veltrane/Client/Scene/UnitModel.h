#pragma once

#include <array>
#include <memory>
#include <string>

#include "Nuvra/Core/StateMachine.h"
#include "Nuvra/Core/Vector.h"
#include "Nuvra/Scene/GenericEmitter.h"
#include "Nuvra/Scene/Transformer.h"
#include "Veltrane/Client/Scene/ActorModel.h"

namespace veltrane::shared::world {
class Unit;
}

namespace veltrane::client::scene {

// The model of a unit, which replays the turn just played: a new unit rises
// out of the ground, a unit that moved walks from where it stood, a
// destroyed one dies on the spot or on its way and sinks, and a living unit
// then rests, idle or marching in place towards its order.
class UnitModel : public ActorModel, public nuvra::core::StateMachine {
public:
    // What a unit model shows.
    enum UnitModelState : unsigned int {
        // Standing at its position, facing its target.
        IDLE = 0,
        // Marching in place towards the target the unit was ordered to.
        ORDERED = 1,
        // Replay: the unit did not move this turn.
        STAYED = 2,
        // Replay: a new unit rises out of the ground.
        APPEARING = 3,
        // A dead unit sinks into the ground.
        SINKING = 4,
        // Replay: the unit walks from its last position to its current one.
        MOVING = 5,
        // A death animation, then the "Death" textures.
        DYING = 6,
    };

    // By unit type: trooper, tank, bomber.
    static const std::array<nuvra::core::Vector, 3> offsets;
    static const std::array<float, 3> normalWeights;
    // The type's offset, (0, 0, 0, 1) for a type the tables lack.
    static nuvra::core::Vector offsetOf(unsigned int type);

    // With the unit's model and material when the World has the unit.
    explicit UnitModel(unsigned int id);

    shared::world::Unit* getUnit() const;
    shared::world::Actor* getActor() const override;
    float getProgress() const { return progress; }

    // The owner's colour; an active unit also takes its rest state anew.
    void synchronize() override;
    // By the unit's world state: rising, walking or standing.
    void replay() override;
    void update(unsigned int elapsedMilliseconds) override;
    float getNormalWeight() const override;
    nuvra::core::Vector getOffset() const override;

protected:
    // Height-field samples per second.
    void setSpeed(float value) { speed = value; }
    void onStateChanged(unsigned int previousState) override;

    // While the walking effects run: the model walks or marches in place.
    bool isWalking() const { return isState(MOVING) || isState(ORDERED); }
    // "anm" + the type name + "Idle" + 0 to 2, played once; nothing without unit.
    void queueIdleAnimation();
    // Makes the emitter one of this model's effects, inactive: a child of the
    // effect view that follows this model's visibility and spawns relative to
    // the transformer when one is given, else to this model.
    void adoptEmitter(nuvra::scene::GenericEmitter& emitter, nuvra::scene::Transformer* transformer);
    // Takes the emitter out of the effect view, its particles in flight with
    // it, and deletes it.
    template <typename E>
    static void dropEmitter(std::unique_ptr<E>& emitter) {
        withdrawEmitter(*emitter);
        emitter.reset();
    }

private:
    static void withdrawEmitter(nuvra::scene::GenericEmitter& emitter);
    // Ordered while the target territory is another.
    unsigned int getRestState() const;
    // Starts the walk from the last position, or, on a path of length 0,
    // leaves the rate at 0 so that the next update ends the walk.
    void startWalk();
    void updateAppearing(unsigned int elapsedMilliseconds);
    void updateMoving(unsigned int elapsedMilliseconds);
    void updateStayed(unsigned int elapsedMilliseconds);
    void updateDying(unsigned int elapsedMilliseconds);
    void updateSinking(unsigned int elapsedMilliseconds);
    void lower(float distance);
    void queueNamedAnimation(const std::string& name, unsigned int mode);

    // Progress per second of the walk; 0 for a walk of no length.
    float rate = 0;
    float progress = 0;
    float speed = 3.0f;
};

}  // namespace veltrane::client::scene
