#pragma once

#include <list>

#include "Nuvra/Core/Messenger.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/Vector.h"

namespace veltrane::shared::world {
class Actor;
class Operation;
class Territory;
class Unit;
}  // namespace veltrane::shared::world

namespace veltrane::client::scene {

// The tool with which the local player gives one actor a movement order: it
// holds the actor picked up, applies the finished order to the client's world
// at once, pushes the neighbours aside in the target territory and plays the
// unit's acknowledgement. It tells its listeners "MovementStarted",
// "MovementReset" and "MovementCompleted", the actor still readable while
// each is delivered; sending the order to the game server is theirs.
class MovementManager : public nuvra::core::Messenger, public nuvra::core::Singleton<MovementManager> {
public:
    ~MovementManager() override;

    // Null while no movement is in progress.
    shared::world::Actor* getActor() const { return actor; }
    // The actors the movement being completed pushed aside; read them while
    // "MovementCompleted" is delivered, it is empty otherwise.
    const std::list<shared::world::Actor*>& getDisplacedActors() const { return displacedActors; }
    bool isEnabled() const { return enabled; }
    bool isActive() const { return actor != nullptr; }

    // Drops the movement in progress, if any.
    void reset();
    // Disabling drops the movement in progress; only start asks for the flag.
    void setEnabled(bool value);
    // Drops any movement in progress and picks up the actor, when enabled.
    void start(shared::world::Actor* value);
    // Picks up the selected actor, when there is one that may act this turn.
    void startForSelection();
    // Applies the order and ends the movement, also when the order is
    // refused. A null target takes the local player's operation back into
    // his reserve.
    void complete(shared::world::Territory* target, const nuvra::core::Vector& offset);
    // Puts the actor down in the hovered territory, where the pointer meets
    // its terrain at the height the actor's model stands; without a hovered
    // territory the actor stays picked up.
    void completeAtPointer();

private:
    // Another player's actor: it may only be moved about inside its own territory.
    void completeForeign(shared::world::Territory* target, const nuvra::core::Vector& offset);
    void completeUnit(shared::world::Unit& unit, shared::world::Territory* target,
                      const nuvra::core::Vector& offset);
    void completeOperation(shared::world::Operation& operation, shared::world::Territory* target,
                           const nuvra::core::Vector& offset);
    void playAcknowledgement(const shared::world::Unit& unit) const;

    bool enabled = true;
    shared::world::Actor* actor = nullptr;
    std::list<shared::world::Actor*> displacedActors;
};

}  // namespace veltrane::client::scene
