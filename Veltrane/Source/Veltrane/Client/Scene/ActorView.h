#pragma once

#include <list>

#include "Nuvra/Core/Messenger.h"
#include "Nuvra/Scene/Container.h"

namespace veltrane::client::scene {

// The models of the world's units and operations, and the picking of them by
// the pointer. So far it shows none and takes no input.
class ActorView : public nuvra::scene::Container, public nuvra::core::Messenger {
public:
    ActorView();

    // Replaces the models by those of the current world.
    void build();
    // Brings the models of those operations or units up to date with the world.
    void updateOperations(const std::list<unsigned int>& ids);
    void updateUnits(const std::list<unsigned int>& ids);
    // Plays the last turn's movements again in that territory, in all for -1.
    void replay(int territoryID);

    // True when the pointer picked an actor.
    bool handleInput() override;
};

}  // namespace veltrane::client::scene
